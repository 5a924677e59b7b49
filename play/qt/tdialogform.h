#ifndef TDIALOGFORM_H
#define TDIALOGFORM_H

// What the about and version dialogs share: a fixed-size dialog of the given client size
// in the button-face colour, Verdana -12 (TFonts) as its font, centred on its owner when
// shown (on the screen without one) but kept on the screen, and the helpers that put
// its controls at their bounds.

#include <QDialog>

class QLabel;
class QPushButton;

class TDialogForm : public QDialog
{
public:
  // Sizing of a label put at its bounds.
  enum LabelSize
  {
    FIXED_SIZE,      // keeps its bounds
    AUTO_SIZE,       // one line, as wide and high as its text
    AUTO_HEIGHT      // wraps at words within its width, as high as its lines
  };

  TDialogForm(QWidget* owner, const QString& caption, int clientWidth, int clientHeight,
              Qt::WindowFlags extraFlags = Qt::WindowFlags());

  void setVisible(bool visible) override;
  // Moves the dialog to the centre of its owner's window (of the screen without one),
  // kept on the screen.
  void CentreOnOwner();

protected:
  // label (a child of the dialog) with its font, put with its top-left at (left, top).
  // Plain text only: what a label shows is never read as markup.
  QLabel* PlaceLabel(QLabel* label, const QFont& font, int left, int top, int width, int height,
                     LabelSize size, bool wordWrap);
  // The default button "&OK" (Enter presses it), closing the dialog with Accepted.
  QPushButton* AddOkButton(const QFont& font, int left, int top, int width, int height);
};

#endif
