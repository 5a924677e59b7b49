// The about and version dialogs on the off-screen platform: sizes, texts, fonts and
// places, the default button, centring on the owner, and the links, with the browser
// replaced.

#include <string>
#include <vector>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "play/qt/taboutform.h"
#include "play/qt/tfonts.h"
#include "play/qt/tlinklabel.h"
#include "play/qt/tnagform.h"
#include "play/qt/tweblink.h"
#include "support/qt/ltqtapplication.h"

namespace {

// The two colours GetColour reports for a link: blue until its first click, purple from then on,
// also after a second click.
const QColor BLUE(0, 0, 255);
const QColor PURPLE(136, 0, 136);

// Records what the links open instead of starting a browser.
class BrowserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The opener is set on the class, not on one label, so it catches the links of both dialogs.
    // The address is recorded before OnOpen runs, so a callback already finds it in Opened.
    TWebLink::SetOpener([this](const QUrl& url) {
      Opened.push_back(url.toString().toStdString());
      if (OnOpen)
        OnOpen();
      return true;
    });
  }
  // The lambda from SetUp holds this fixture's address, so it has to be replaced before the
  // fixture is destroyed; a later click would otherwise write to a dead vector.
  void TearDown() override { TWebLink::SetOpener(TWebLink::Opener()); }

  std::vector<std::string> Opened;
  std::function<void()> OnOpen;
};

// Checks the family twice: font() gives back the name that was asked for, QFontInfo the one Qt
// matched to it. Without DejaVu Sans on the machine the first check would still pass and the
// second fail.
void ExpectFont(const QWidget* widget, int pixels, bool bold, bool underline, const char* what)
{
  const QFont font = widget->font();
  EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans")) << what;
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans")) << what << ": installed";
  EXPECT_EQ(font.pixelSize(), pixels) << what;
  EXPECT_EQ(font.bold(), bold) << what;
  EXPECT_EQ(font.underline(), underline) << what;
}

// The label's text fits inside it, wrapped as it wraps: nothing is cut off.
void ExpectFits(const QLabel* label, const char* what)
{
  // Without the wrap flag the text is measured as one line, which suits a label that does not
  // wrap. The measuring rectangle has the label's width but is 10000 high, so the height that
  // wrapped lines need comes out uncut.
  const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
  const QRect needed = QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 10000), flags, label->text());
  EXPECT_LE(needed.width(), label->width()) << what;
  EXPECT_LE(needed.height(), label->height()) << what;
  EXPECT_LE(label->geometry().right(), label->parentWidget()->width()) << what << ": inside its form";
}

void Click(QWidget* widget)
{
  QTest::mouseClick(widget, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(4, 4));
}

}  // namespace

TEST(TFontsTest, MissingFamiliesMapToOneInstalledFamilyAtTheirPixelHeights)
{
  // Heights come with either sign and the pixel size is their absolute value: -27 gives 27, and
  // both -11 and 11 give 11.
  const struct
  {
    const char* Family;
    int Height;
    int Pixels;
  } cases[] = {{"Verdana", -12, 12}, {"Tahoma", -27, 27}, {"MS Sans Serif", -11, 11}, {"MS Sans Serif", 11, 11}};
  for (const auto& c : cases)
  {
    const QFont font = TFonts::Make(c.Family, c.Height);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans")) << c.Family;
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans")) << c.Family;
    EXPECT_EQ(font.pixelSize(), c.Pixels) << c.Family;
  }
  EXPECT_EQ(TFonts::Family("DejaVu Serif"), QStringLiteral("DejaVu Serif"));
}

TEST_F(BrowserTest, AboutDialogShowsItsTextsAtTheirPlaces)
{
  TAboutForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("About Tesmaro"));
  EXPECT_EQ(form.size(), QSize(439, 306));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed dialog border";
  ExpectFont(&form, 12, false, false, "the form's font");

  EXPECT_EQ(form.Panel1->geometry(), QRect(8, 8, 153, 245));
  EXPECT_EQ(form.Panel1->palette().color(QPalette::Window), QColor(Qt::white));
  const QPixmap picture = form.Image1->pixmap();
  EXPECT_EQ(picture.size(), QSize(150, 150));
  // Taking off the origin of the contents rectangle removes the panel's frame from the position,
  // so the expected (0, 45) does not depend on how thick that frame is.
  EXPECT_EQ(form.Image1->geometry().topLeft() - form.Panel1->contentsRect().topLeft(), QPoint(0, 45));

  const struct
  {
    QLabel* Label;
    const char* Text;
    QPoint At;
    int Pixels;
    bool Bold;
    bool Underline;
  } labels[] = {
    {form.Label1, "Tesmaro", {169, 7}, 27, true, false},
    {form.Label2, "(TM)", {301, 8}, 12, false, false},
    {form.Label4, "Version: 0.0.16 (BETA)", {172, 43}, 11, false, false},
    {form.Label8, TWebLink::SITE, {172, 79}, 11, false, true},
  };
  for (const auto& l : labels)
  {
    EXPECT_EQ(l.Label->text(), QString::fromLatin1(l.Text));
    EXPECT_EQ(l.Label->pos(), l.At) << l.Text;
    ExpectFont(l.Label, l.Pixels, l.Bold, l.Underline, l.Text);
    ExpectFits(l.Label, l.Text);
  }
  // Label1 starts at x 169 and Label2 at 301, so the bold 27 pixel name may be at most 133 pixels
  // wide.
  EXPECT_LE(form.Label1->geometry().right(), form.Label2->x()) << "the (TM) follows the name";
  EXPECT_EQ(form.Label4->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(form.Label8->GetColour(), BLUE);
  EXPECT_EQ(form.Label8->cursor().shape(), Qt::PointingHandCursor);

  EXPECT_TRUE(form.Label15->text().contains(QStringLiteral("Independent JPEG Group")));
  EXPECT_EQ(form.Label15->pos(), QPoint(172, 149));
  EXPECT_TRUE(form.Label16->text().contains(QStringLiteral("Copyright")));
  for (const QLabel* notice : {form.Label15, form.Label16, form.Label17})
  {
    ExpectFont(notice, 11, false, false, "notice");
    ExpectFits(notice, "notice");
    // Panel1 ends at row 8 + 245 - 1 = 252 and Bevel1 starts at 266, so a notice that passes
    // leaves at least 13 rows free above the line.
    EXPECT_LE(notice->geometry().bottom(), form.Panel1->geometry().bottom()) << "above the separator";
  }

  EXPECT_EQ(form.Bevel1->geometry(), QRect(7, 266, 420, 3));
  EXPECT_EQ(form.Button1->geometry(), QRect(182, 277, 75, 25));
  EXPECT_EQ(form.Button1->text(), QStringLiteral("&OK"));
  EXPECT_TRUE(form.Button1->isDefault());
  ExpectFont(form.Button1, 11, false, false, "OK");
}

TEST_F(BrowserTest, VersionDialogNamesTheFileAndStaysOnTop)
{
  // The file need not exist, as the dialog just shows its path. The spaces and the bold tags are
  // there on purpose: read as rich text, the tags would vanish from the screen.
  const char* path = "/home/someone/scenes/a rather long folder name/anna <b>bold</b>.lrn";
  TNagForm form(nullptr, path);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tesmaro"));
  EXPECT_EQ(form.size(), QSize(394, 142));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  ExpectFont(&form, 12, false, false, "the form's font");

  EXPECT_EQ(form.Label1->text(), QStringLiteral("The file ") + QString::fromUtf8(path) +
                                     QStringLiteral(" requires a newer version of the Lorvantide Tesmaro."));
  EXPECT_EQ(form.Label1->textFormat(), Qt::PlainText) << "a path is never read as markup";
  EXPECT_EQ(form.Label1->geometry(), QRect(12, 12, 373, 49));
  EXPECT_EQ(form.Label3->text(), QStringLiteral("The latest version of the Tesmaro is always downloadable from:"));
  EXPECT_EQ(form.Label3->geometry(), QRect(28, 68, 337, 33));
  EXPECT_EQ(form.Label2->text(), QString::fromLatin1(TWebLink::DOWNLOAD));
  EXPECT_EQ(form.Label2->toolTip(), QString::fromLatin1(TWebLink::DOWNLOAD));
  EXPECT_EQ(form.Label2->pos(), QPoint(161, 82));
  EXPECT_EQ(form.Label2->GetColour(), BLUE);
  ExpectFont(form.Label2, 12, false, true, "link");
  // The cast gives the braced list one element type, which the loop needs.
  for (const QLabel* label : {form.Label1, form.Label3, static_cast<QLabel*>(form.Label2)})
    ExpectFits(label, label->objectName().toLatin1().constData());
  EXPECT_EQ(form.Button1->geometry(), QRect(159, 112, 75, 25));
  EXPECT_TRUE(form.Button1->isDefault());
}

TEST_F(BrowserTest, LinksOpenTheirAddressAndTurnPurpleAtOnce)
{
  {
    TAboutForm about(nullptr);
    about.show();
    QColor atOpen;
    // Runs inside the click, from the opener, so atOpen holds the colour at the moment the browser
    // would start. Reading the colour after Click returned could not show which of the two came
    // first.
    OnOpen = [&] { atOpen = about.Label8->GetColour(); };
    Click(about.Label8);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], TWebLink::SITE);
    EXPECT_EQ(atOpen, PURPLE) << "purple before the browser opens";
    Click(about.Label8);
    EXPECT_EQ(about.Label8->GetColour(), PURPLE);
    EXPECT_EQ(Opened.size(), 2u);
  }
  EXPECT_EQ(TAboutForm(nullptr).Label8->GetColour(), BLUE) << "a new dialog starts blue";

  Opened.clear();
  // OnOpen still refers to the about dialog and to atOpen, both gone since the block ended, so it
  // is dropped before the next click can call it.
  OnOpen = nullptr;
  TNagForm nag(nullptr, "/tmp/new.lrn");
  nag.show();
  Click(nag.Label2);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], TWebLink::DOWNLOAD);
  EXPECT_EQ(nag.Label2->GetColour(), PURPLE);
  // A press released off the label is no click.
  QTest::mousePress(nag.Label2, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(4, 4));
  QTest::mouseRelease(nag.Label2, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(4, 400));
  EXPECT_EQ(Opened.size(), 1u);
}

TEST_F(BrowserTest, DialogsAreCentredOnTheOwnerAndEnterPressesOk)
{
  QWidget owner;
  owner.setGeometry(200, 150, 300, 360);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QPoint centre = owner.frameGeometry().center();

  // exec() returns after the dialog has closed, so the checks are queued first and run from the
  // dialog's own event loop. Return then has to reach the default button, which ends exec() with
  // Accepted; shown proves that the queued part ran at all. The tolerance of 2 covers the rounding
  // when odd and even sizes are centred on each other.
  const auto Check = [&](TDialogForm& form, const char* what) {
    bool shown = false;
    QTimer::singleShot(0, &form, [&] {
      shown = true;
      EXPECT_TRUE(form.isModal()) << what;
      EXPECT_LE((form.frameGeometry().center() - centre).manhattanLength(), 2) << what;
      QTest::keyClick(&form, Qt::Key_Return);
    });
    EXPECT_EQ(form.exec(), int(QDialog::Accepted)) << what;
    EXPECT_TRUE(shown) << what;
  };
  TAboutForm about(&owner);
  Check(about, "about");
  TNagForm nag(&owner, "/tmp/new.lrn");
  Check(nag, "version");
  EXPECT_TRUE(Opened.empty());

  // An owner at the screen's corner, narrower than the dialog: the dialog stays on screen.
  const QRect desk = owner.screen()->availableGeometry();
  // Centred on this 300 pixel wide owner, the 439 pixel wide dialog would start about 70 pixels
  // left of the screen, so it has to be pushed right. Its height of 306 fits within the owner's
  // 360, which is why the vertical centre is still expected to match.
  owner.move(desk.topLeft());
  TAboutForm cornered(&owner);
  cornered.show();
  EXPECT_TRUE(desk.contains(cornered.frameGeometry())) << cornered.frameGeometry().x() << ", " << cornered.frameGeometry().y();
  EXPECT_EQ(cornered.frameGeometry().center().y(), owner.frameGeometry().center().y());
}
