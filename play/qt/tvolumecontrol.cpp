/*
 * Turns mouse rows into a player volume and draws the slider from the volume read back. A left
 * press sets the volume and starts a drag, moves repeat that while the drag flag is set, and the
 * left release clears it. No volume is stored here: each Compose asks the view's player again.
 */
#include "play/qt/tvolumecontrol.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

#include "play/ltplayer.h"
#include "play/ltskingeometry.h"
#include "play/qt/tmainglobals.h"

namespace
{

const int BAR_WIDTH = 20;
const int KNOB_ABOVE = 4;  // rows of the knob above its centre row
const QColor BAR_COLOUR(136, 0, 0);

// Rows from the mouse; a grabbed mouse can report rows far outside.
int Row(const QMouseEvent* event)
{
  const qreal y = event->position().y();
  // The negated test also catches NaN, which fails each comparison, so qRound gets only values an
  // int can hold.
  if (!(y > -1e9))
    return -1000000000;
  if (y > 1e9)
    return 1000000000;
  return qRound(y);
}

}  // namespace

TVolumeControl::TVolumeControl(QWidget* owner)
  : TSkinControl(owner), FBitmap(LoadBitmap("VOLUME")), FDragging(false)
{
}

TVolumeControl::~TVolumeControl()
{
}

void TVolumeControl::SetVolumeFromY(int y)
{
  if (LTPlayer* player = GetViewPlayer())
    player->SetVolume(LTVolumeFromY(y, height()));
  update();
}

void TVolumeControl::Compose(QPainter& painter, int, int height)
{
  LTPlayer* player = GetViewPlayer();
  // Without a player the knob stands at volume 0.
  const int y = LTVolumeKnobY(player ? player->GetVolume() : 0.0f, height);
  painter.fillRect(0, y, BAR_WIDTH, height - y, BAR_COLOUR);
  painter.drawImage(0, y - KNOB_ABOVE, FBitmap);
}

void TVolumeControl::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    TSkinControl::mousePressEvent(event);
    return;
  }
  FDragging = true;
  SetVolumeFromY(Row(event));
  event->accept();
}

void TVolumeControl::mouseMoveEvent(QMouseEvent* event)
{
  if (FDragging)
    SetVolumeFromY(Row(event));
  TSkinControl::mouseMoveEvent(event);
}

void TVolumeControl::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    TSkinControl::mouseReleaseEvent(event);
    return;
  }
  FDragging = false;
  event->accept();
}
