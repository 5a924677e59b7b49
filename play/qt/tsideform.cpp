/*
 * Shows a skinned panel whose vertical place follows the main window and a slide offset. A release
 * on the tab only flips FOpen; the timer, running from construction to destruction, then moves
 * FSlideOffset step by step and UpdatePosition turns it into a window position. Button clicks go
 * straight to the main form's handlers, while presses and activation lead to KeepBelow, which
 * restores the stacking order.
 */
#include "play/qt/tsideform.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include "play/ltskingeometry.h"
#include "play/qt/tbitmapbutton.h"
#include "play/qt/tmainform.h"
#include "play/qt/tmainglobals.h"
#include "play/qt/tskincontrol.h"
#include "play/qt/tweblink.h"

namespace
{

// A panel button at its bounds, calling handler on mainForm.
TBitmapButton* MakeButton(TSideForm* panel, const char* up, const char* down,
                          const LTSkinRect& bounds, bool round, const char* hint,
                          void (TMainForm::*handler)(QObject*))
{
  TBitmapButton* button = new TBitmapButton(panel, up, down);
  button->SetRound(round);
  button->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  button->setToolTip(QString::fromLatin1(hint));
  TMainForm* mainForm = panel->FMainForm;
  // The main form's pointer is copied into the handler, so changing the panel's FMainForm later
  // does not redirect the buttons.
  button->SetOnClick([mainForm, handler](QObject* sender) { (mainForm->*handler)(sender); });
  // A button takes its own mouse events, so the panel's mouse handlers don't see them; the filter
  // lets the panel restack itself on those clicks too.
  button->installEventFilter(panel);
  return button;
}

}  // namespace

TSideForm::TSideForm(TMainForm* mainForm)
  : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
    FMainForm(mainForm),
    FPanelBitmap(nullptr),
    FOpen(false),
    FSlideOffset(LT_PANEL_CLOSED_OFFSET),
    FCanClose(false),
    FTimerId(0)
{
  // Not a tool window: those are kept above the window they belong to.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);

  FPanelBitmap = new QImage(TSkinControl::LoadBitmap("PANEL_BITMAP"));
  // Without the bitmap the panel takes the default size, so the shape and the slide still have a
  // height to work with.
  const int width = FPanelBitmap->isNull() ? LT_PANEL_WIDTH : FPanelBitmap->width();
  const int height = FPanelBitmap->isNull() ? LT_PANEL_HEIGHT : FPanelBitmap->height();
  setFixedSize(width, height);
  // A hidden widget gets its resize event only when it is shown, so the first mask is set here.
  setMask(CreateShapeRegion());

  const LTPanelLayout layout = LTControlPanelLayout();
  GPanButton = MakeButton(this, "PAN_OFF", "PAN_ON", layout.Pan, true,
                          "Pan/Move the camera\nShortCut: P", &TMainForm::PanButtonClick);
  GZoomButton = MakeButton(this, "ZOOM_OFF", "ZOOM_ON", layout.Zoom, true,
                           "Zoom the camera in/out\nShortCut: Z", &TMainForm::ZoomButtonClick);
  GRotateButton = MakeButton(this, "ROTATE_OFF", "ROTATE_ON", layout.Rotate, true,
                             "Rotate the camera\nShortCut: C", &TMainForm::RotateButtonClick);
  GHardwareButton = MakeButton(this, "HARD_OFF", "HARD_ON", layout.Hardware, false,
                               "Toggle hardware acceleration on/off\nShortCut: Ctrl+H",
                               &TMainForm::OpenGL1Click);
  GShadeButton = MakeButton(this, "SHADE_OFF", "SHADE_ON", layout.Shade, false,
                            "Toggle smooth 3D shading on/off\nShortCut: Ctrl+S",
                            &TMainForm::SmoothShading1Click);
  GLinkButton = MakeButton(this, "LINK_OFF", "LINK_ON", layout.Link, false, TWebLink::SITE,
                           &TMainForm::LinkButtonClick);
  GLinkButton->setCursor(Qt::PointingHandCursor);

  FTimerId = startTimer(LT_PANEL_SLIDE_PERIOD_MS, Qt::PreciseTimer);
}

TSideForm::~TSideForm()
{
  if (FTimerId)
    killTimer(FTimerId);
  delete FPanelBitmap;
  FPanelBitmap = nullptr;
  if (GSideForm == this)
    GSideForm = nullptr;
  // The buttons are children, destroyed by the base class after this body, so their pointers are
  // cleared while they still exist. GAudioDisplay is left out because the strip clears its own.
  GPanButton = GZoomButton = GRotateButton = nullptr;
  GHardwareButton = GShadeButton = GLinkButton = nullptr;
}

QRegion TSideForm::CreateShapeRegion() const
{
  return SkinRegion(LTControlPanelShape(height()));
}

void TSideForm::UpdatePosition()
{
  if (!FMainForm)
    return;
  const QRect main = FMainForm->geometry();
  // Only the top is computed here. The left edge is kept, so whoever moves the main window
  // sideways has to move the panel as well.
  move(x(), LTPanelTop(main.top(), main.height(), FSlideOffset));
}

bool TSideForm::SlideStep()
{
  // The step starts from the current offset, so flipping FOpen halfway turns the slide round from
  // where it is, without a jump. At 8 pixels every 10 ms, 80 pixels take ten steps, about 100 ms.
  const int offset = LTPanelSlideStep(FOpen, FSlideOffset, height());
  // At the end of its travel the offset no longer changes, so the timer's further ticks don't move
  // the window.
  if (offset == FSlideOffset)
    return false;
  FSlideOffset = offset;
  UpdatePosition();
  return true;
}

void TSideForm::KeepBelow()
{
  // Lowering comes first, then the main window is raised, which leaves it above the panel. A
  // hidden main window is not raised.
  lower();
  if (FMainForm && FMainForm->isVisible())
    FMainForm->raise();
}

bool TSideForm::event(QEvent* event)
{
  // Should the window system make it active all the same, the keyboard goes back to the
  // main window.
  if (event->type() == QEvent::WindowActivate && FMainForm && FMainForm->isVisible())
  {
    // Activating the main window moves only the keyboard; the stacking order is put right
    // separately by KeepBelow.
    FMainForm->activateWindow();
    KeepBelow();
  }
  return QWidget::event(event);
}

bool TSideForm::eventFilter(QObject* watched, QEvent* event)
{
  // A window manager raises a window that is clicked, buttons included.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
    KeepBelow();
  // The base filter returns false, so the button still receives the event and its click works.
  return QWidget::eventFilter(watched, event);
}

void TSideForm::paintEvent(QPaintEvent*)
{
  if (!FPanelBitmap)
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, *FPanelBitmap);
}

void TSideForm::resizeEvent(QResizeEvent* event)
{
  setMask(CreateShapeRegion());
  QWidget::resizeEvent(event);
}

void TSideForm::timerEvent(QTimerEvent*)
{
  SlideStep();
}

void TSideForm::mousePressEvent(QMouseEvent* event)
{
  KeepBelow();
  event->accept();
}

void TSideForm::mouseReleaseEvent(QMouseEvent* event)
{
  // Only the place of the release counts: Qt sends it to the widget that took the press, so a
  // press elsewhere on the panel that ends on the tab flips it too. In a panel 200 rows high the
  // tab is rows 184 to 199.
  if (event->button() == Qt::LeftButton && LTPanelTabHit(qRound(event->position().y()), height()))
    FOpen = !FOpen;
  KeepBelow();
  event->accept();
}

void TSideForm::closeEvent(QCloseEvent* event)
{
  // FCanClose starts false, so it must be set before the panel is closed; an ignored close leaves
  // the window open.
  if (CloseQuery())
    event->accept();
  else
    event->ignore();
}
