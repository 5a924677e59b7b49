/*
 * Common base of the fixed-size dialogs: it sets the title, size, colours and font, centres the
 * window whenever it goes from hidden to shown, and offers helpers for labels and the OK button.
 * Derived forms call the helpers while building their contents.
 */
#include "play/qt/tdialogform.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "play/qt/tfonts.h"

TDialogForm::TDialogForm(QWidget* owner, const QString& caption, int clientWidth, int clientHeight,
                         Qt::WindowFlags extraFlags)
  : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint | extraFlags)
{
  setWindowTitle(caption);
  setFixedSize(clientWidth, clientHeight);
  setSizeGripEnabled(false);
  QPalette face = palette();
  // Paints the window in the palette's button colour instead of its window colour.
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);
  setFont(TFonts::Make("Verdana", -12));
}

void TDialogForm::setVisible(bool visible)
{
  // Centring happens before the base call, so the dialog appears in its final place. Showing a
  // visible dialog again does not move it.
  if (visible && !isVisible())
    CentreOnOwner();
  QDialog::setVisible(visible);
}

void TDialogForm::CentreOnOwner()
{
  // The owner may be a control inside a window; its top-level window is the one to centre on.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QRect area;
  if (owner)
    area = owner->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  else
    return;
  // The frame's size is known once the native window exists.
  if (!testAttribute(Qt::WA_WState_Created))
    create();
  const QSize size = frameGeometry().size();
  // An owner at x = 100, 800 wide, and a dialog 445 wide give 100 + 355 / 2 = 277.
  int x = area.x() + (area.width() - size.width()) / 2;
  int y = area.y() + (area.height() - size.height()) / 2;
  // An owner near the screen's edge must not push the dialog off it.
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen)
  {
    const QRect desk = screen->availableGeometry();
    // The left and top limits are applied last, so a dialog larger than the screen keeps its
    // top-left corner visible and runs off at the right or bottom.
    x = std::max(desk.left(), std::min(x, desk.left() + desk.width() - size.width()));
    y = std::max(desk.top(), std::min(y, desk.top() + desk.height() - size.height()));
  }
  move(x, y);
}

QLabel* TDialogForm::PlaceLabel(QLabel* label, const QFont& font, int left, int top, int width, int height,
                                LabelSize size, bool wordWrap)
{
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setWordWrap(wordWrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setContentsMargins(0, 0, 0, 0);
  label->setMargin(0);
  // With margins and indent at zero the text starts exactly at left, top.
  label->setIndent(0);
  switch (size)
  {
  case FIXED_SIZE:
    label->setGeometry(left, top, width, height);
    break;
  case AUTO_SIZE:
    label->move(left, top);
    // The size hint depends on the font, wrapping and margins, so those are set first; width and
    // height are ignored here.
    label->resize(label->sizeHint());
    break;
  case AUTO_HEIGHT:
    label->setGeometry(left, top, width, label->heightForWidth(width));
    break;
  }
  return label;
}

QPushButton* TDialogForm::AddOkButton(const QFont& font, int left, int top, int width, int height)
{
  QPushButton* button = new QPushButton(QStringLiteral("&OK"), this);
  button->setObjectName(QStringLiteral("Button1"));
  button->setFont(font);
  button->setGeometry(left, top, width, height);
  button->setDefault(true);
  // Accepting hides the dialog and ends a running exec with the Accepted result.
  connect(button, &QPushButton::clicked, this, &QDialog::accept);
  return button;
}
