/*
 * Builds the about dialog once, in the constructor, from fixed pixel positions, and handles its
 * link. Panel1, the labels, the bevel and the button are children of the form and the picture is a
 * child of Panel1, so Qt deletes them with their parents. The base class places and sizes the
 * labels and supplies the OK button that closes the dialog.
 */
#include "play/qt/taboutform.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "play/qt/tfonts.h"
#include "play/qt/tlinklabel.h"
#include "play/qt/tskincontrol.h"
#include "play/qt/tweblink.h"

namespace
{

// Returns the label it was given, so that naming can be nested inside a PlaceLabel call.
QLabel* Named(QLabel* label, const char* name)
{
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* owner) : TDialogForm(owner, QStringLiteral("About Tesmaro"), 439, 306)
{
  const QFont small = TFonts::Make("MS Sans Serif", -11);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(1);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  Panel1->setPalette(white);
  // A child widget does not paint its own background by default; without this the white palette
  // colour would not show.
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(8, 8, 153, 245);

  Image1 = Named(new QLabel(Panel1), "Image1");
  const QImage picture = TSkinControl::LoadBitmap("ABOUT_PICTURE");
  Image1->setPixmap(QPixmap::fromImage(picture));
  // Read after the frame style, line width and geometry are set, since it leaves out the frame:
  // with a line of 1 pixel the picture starts at (1, 46) in the panel. The label takes the
  // bitmap's own size.
  const QRect inside = Panel1->contentsRect();
  Image1->setGeometry(inside.left(), inside.top() + 45, picture.width(), picture.height());

  QFont title = TFonts::Make("Tahoma", -27);
  title.setBold(true);
  Label1 = PlaceLabel(Named(new QLabel(QStringLiteral("Tesmaro"), this), "Label1"), title, 169, 7, 128, 33,
                      AUTO_SIZE, false);
  Label2 = PlaceLabel(Named(new QLabel(QStringLiteral("(TM)"), this), "Label2"), font(), 301, 8, 27, 14,
                      AUTO_SIZE, false);

  Label4 = PlaceLabel(Named(new QLabel(QStringLiteral("Version: 0.0.16 (BETA)"), this), "Label4"), small, 172,
                      43, 108, 13, AUTO_SIZE, false);
  QPalette red = Label4->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  Label4->setPalette(red);

  // A copy, so the underline does not spread to the other labels that use small.
  QFont link = small;
  link.setUnderline(true);
  Label8 = new TLinkLabel(QString::fromLatin1(TWebLink::SITE), this);
  Label8->setObjectName(QStringLiteral("Label8"));
  // The result is dropped because it is a plain QLabel pointer, while Label8 needs its derived
  // type for SetOnClick and MarkVisited.
  PlaceLabel(Label8, link, 172, 79, 92, 13, AUTO_SIZE, false);
  Label8->SetOnClick([this](QObject* sender) { Label8Click(sender); });

  // AUTO_HEIGHT keeps the width of 256 and works out the height from the wrapped text, so the 26
  // passed here is not used.
  Label16 = PlaceLabel(
      Named(new QLabel(QStringLiteral("Copyright \u00a9 2026 the Tesmaro project. All rights reserved."), this),
            "Label16"),
      small, 172, 104, 256, 26, AUTO_HEIGHT, true);

  Label15 = PlaceLabel(
      Named(new QLabel(QStringLiteral("This software is based in part on the work of the Independent JPEG Group."),
                       this),
            "Label15"),
      small, 172, 149, 256, 26, AUTO_HEIGHT, true);

  Label17 = PlaceLabel(
      Named(new QLabel(QStringLiteral("This program is provided as is, without warranty of any kind."), this),
            "Label17"),
      small, 172, 194, 256, 26, AUTO_HEIGHT, true);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->setGeometry(7, 266, 420, 3);

  Button1 = AddOkButton(small, 182, 277, 75, 25);
}

void TAboutForm::Label8Click(QObject*)
{
  Label8->MarkVisited();
  TWebLink::Open(TWebLink::SITE);
}
