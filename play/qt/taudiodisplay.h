#ifndef TAUDIODISPLAY_H
#define TAUDIODISPLAY_H

// The skin's waveform strip: the whole sound of the view's speech as a blue line, one
// segment per two columns, and a yellow line at the play position; black without speech,
// and without the yellow line when there is no sound channel. Every paint reads the
// player anew.

#include "play/qt/tskincontrol.h"

class LTSound;

class TAudioDisplay : public TSkinControl
{
public:
  explicit TAudioDisplay(QWidget* owner);
  ~TAudioDisplay() override;

  // The blue waveform of sound in the rectangle (left, top, width, height) of painter.
  static void DrawWaveform(const LTSound* sound, QPainter* painter, int left, int top, int width,
                           int height);

protected:
  void Compose(QPainter& painter, int width, int height) override;
};

#endif
