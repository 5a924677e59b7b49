/*
 * Runs a two-faced button whose outline serves both as the widget's mask and as the area where a
 * release counts as a click. Presses and state changes only set flags; Compose picks the face from
 * them.
 */
#include "play/qt/tbitmapbutton.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "play/ltskingeometry.h"

TBitmapButton::TBitmapButton(QWidget* owner, const char* upName, const char* downName)
  : TSkinControl(owner),
    FUpBitmap(LoadBitmap(upName)),
    FDownBitmap(LoadBitmap(downName)),
    FPressed(false),
    FChecked(false),
    FRound(true)
{
}

TBitmapButton::~TBitmapButton()
{
}

void TBitmapButton::SetChecked(bool checked)
{
  if (checked == FChecked)
    return;
  FChecked = checked;
  Paint();
}

void TBitmapButton::SetRound(bool round)
{
  if (round == FRound)
    return;
  FRound = round;
  // The mask does not follow FRound by itself, so it is rebuilt before the repaint.
  setMask(CreateShapeRegion());
  update();
}

QRegion TBitmapButton::CreateShapeRegion() const
{
  return SkinRegion(LTButtonShape(width(), height(), FRound));
}

void TBitmapButton::Compose(QPainter& painter, int, int)
{
  painter.drawImage(0, 0, FChecked || FPressed ? FDownBitmap : FUpBitmap);
}

void TBitmapButton::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    TSkinControl::mousePressEvent(event);
    return;
  }
  FPressed = true;
  update();
  event->accept();
}

void TBitmapButton::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    TSkinControl::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // The shape is tested again because the button holds the mouse after a press, so a release
  // outside the mask arrives here too.
  if (FPressed && FOnClick && CreateShapeRegion().contains(event->position().toPoint()))
  {
    // The handler may close the window that holds the button, or delete it.
    QPointer<TBitmapButton> alive(this);
    // The copy keeps the function alive while it runs, even if it replaces OnClick or deletes the
    // button.
    const TNotifyEvent handler = FOnClick;
    handler(this);
    if (!alive)
      return;
  }
  FPressed = false;
  update();
}

void TBitmapButton::resizeEvent(QResizeEvent* event)
{
  setMask(CreateShapeRegion());
  TSkinControl::resizeEvent(event);
}
