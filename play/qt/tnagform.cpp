/*
 * Lays out a dialog that names a scene file and links to the download page, using its base class
 * to place the labels and the OK button.
 */
#include "play/qt/tnagform.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "play/qt/tfonts.h"
#include "play/qt/tlinklabel.h"
#include "play/qt/tweblink.h"

TNagForm::TNagForm(QWidget* owner, const char* fileName)
  : TDialogForm(owner, QStringLiteral("Tesmaro"), 394, 142, Qt::WindowStaysOnTopHint)
{
  // The 8-bit path becomes Unicode by the file system's encoding; a null name counts as empty.
  const QString path = QFile::decodeName(fileName ? fileName : "");
  Label1 = PlaceLabel(new QLabel(this), font(), 12, 12, 373, 49, FIXED_SIZE, true);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setText(QStringLiteral("The file ") + path +
                  QStringLiteral(" requires a newer version of the Lorvantide Tesmaro."));

  Label3 = PlaceLabel(
      new QLabel(QStringLiteral("The latest version of the Tesmaro is always downloadable from:"), this), font(),
      28, 68, 337, 33, FIXED_SIZE, true);
  Label3->setObjectName(QStringLiteral("Label3"));

  QFont link = TFonts::Make("Verdana", -12);
  link.setUnderline(true);
  Label2 = new TLinkLabel(QString::fromLatin1(TWebLink::DOWNLOAD), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  // The link lies inside Label3, which spans rows 68 to 100. It is created after Label3 and so
  // stacks above it, which lets the mouse reach it.
  PlaceLabel(Label2, link, 161, 82, 187, 14, AUTO_SIZE, false);
  Label2->setToolTip(QString::fromLatin1(TWebLink::DOWNLOAD));
  Label2->SetOnClick([this](QObject* sender) { Label2Click(sender); });

  Button1 = AddOkButton(font(), 159, 112, 75, 25);
}

void TNagForm::Label2Click(QObject*)
{
  TWebLink::Open(TWebLink::DOWNLOAD);
  Label2->MarkVisited();
}
