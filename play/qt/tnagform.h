#ifndef TNAGFORM_H
#define TNAGFORM_H

// The version dialog, shown when a scene file needs a newer player: which file, and where
// the latest version is; above all other windows. Created for one showing (exec) and then
// destroyed.

#include "play/qt/tdialogform.h"

class QLabel;
class QPushButton;
class TLinkLabel;

class TNagForm : public TDialogForm
{
public:
  // fileName: the scene file's path as the program got it (8-bit, as on the command line).
  TNagForm(QWidget* owner, const char* fileName);

  // The link: opens the download page, then turns purple at once.
  void Label2Click(QObject* sender);

  QLabel* Label1;  // "The file <path> requires a newer version ..."
  QLabel* Label3;
  TLinkLabel* Label2;
  QPushButton* Button1;
};

#endif
