/*
 * Draws the lit face whole, then covers with black the rows above the current level and the gaps
 * between segments.
 */
#include "play/qt/tlevelpanel.h"

#include <algorithm>

#include <QPainter>

#include "play/ltplayer.h"
#include "play/ltskingeometry.h"
#include "play/qt/tmainglobals.h"

TLevelPanel::TLevelPanel(QWidget* owner) : TSkinControl(owner), FBitmap(LoadBitmap("LEVEL"))
{
}

TLevelPanel::~TLevelPanel()
{
  if (GLevelPanel == this)
    GLevelPanel = nullptr;
}

void TLevelPanel::Compose(QPainter& painter, int width, int height)
{
  LTSpeechPlayer* speech = GetViewSpeechPlayer();
  const double level = speech ? LTMeterLevel(speech->GetSound(), speech->GetChannel()) : 0.0;
  painter.drawImage(0, 0, FBitmap);
  painter.fillRect(0, 0, width, LTMeterBlackRows(height, level), Qt::black);
  // std::min cuts a gap that starts near the bottom edge, so no fill reaches below height.
  for (int row : LTMeterGapRows(height))
    painter.fillRect(0, row, LT_METER_GAP_WIDTH, std::min(LT_METER_GAP_ROWS, height - row), Qt::black);
}
