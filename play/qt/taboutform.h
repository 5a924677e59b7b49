#ifndef TABOUTFORM_H
#define TABOUTFORM_H

// The about dialog: the product picture, name, version, web site link, rights notice and
// the JPEG library's acknowledgement. Created for one showing (exec) and then destroyed.

#include "play/qt/tdialogform.h"

class QFrame;
class QLabel;
class QPushButton;
class TLinkLabel;

class TAboutForm : public TDialogForm
{
public:
  explicit TAboutForm(QWidget* owner);

  // The link: turns purple at once, then opens the product's site.
  void Label8Click(QObject* sender);

  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Label1;   // "Tesmaro"
  QLabel* Label2;   // "(TM)"
  QLabel* Label4;   // the version
  TLinkLabel* Label8;
  QLabel* Label15;  // the JPEG acknowledgement
  QLabel* Label16;  // the rights notice
  QLabel* Label17;  // the legal notice
  QFrame* Bevel1;
  QPushButton* Button1;
};

#endif
