#ifndef TLEVELPANEL_H
#define TLEVELPANEL_H

// The skin's vertical level meter: the lit "LEVEL" face (drawn unscaled) shows from the
// bottom up to the level of the sample at the play position of the view's speech, cut
// into 9-row segments by black gaps; black without speech or without a sound channel.
// It keeps nothing between paints: every paint reads the player anew.

#include <QImage>

#include "play/qt/tskincontrol.h"

class TLevelPanel : public TSkinControl
{
public:
  explicit TLevelPanel(QWidget* owner);
  ~TLevelPanel() override;

protected:
  void Compose(QPainter& painter, int width, int height) override;

  QImage FBitmap;
};

#endif
