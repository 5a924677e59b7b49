#ifndef TSKINCONTROL_H
#define TSKINCONTROL_H

// Base of the skin's owner-drawn controls (buttons, volume slider, level meter, waveform
// strip): opaque, never erased, black where nothing is drawn. Every paint composes the
// whole face in an off-screen buffer of the control's size and draws that in one go, so
// nothing flickers.

#include <QImage>
#include <QRegion>
#include <QWidget>

class LTSkinShape;
class QPainter;

class TSkinControl : public QWidget
{
public:
  explicit TSkinControl(QWidget* owner);
  ~TSkinControl() override;

  // Composes and draws the face now (nothing while the control is hidden).
  void Paint();
  // The face composed last.
  const QImage& GetBuffer() const { return FBuffer; }

  // A skin bitmap by its resource name ("PLAY_OFF") as a 32-bit image; null when the
  // program has no such bitmap.
  static QImage LoadBitmap(const char* name);

protected:
  // Draws the face on the buffer, which has the control's size and is black.
  virtual void Compose(QPainter& painter, int width, int height) = 0;
  void paintEvent(QPaintEvent* event) override;

  QImage FBuffer;
};

// A shape of the skin as a widget mask or window region: outside it nothing is drawn and
// no mouse input arrives.
QRegion SkinRegion(const LTSkinShape& shape);

#endif
