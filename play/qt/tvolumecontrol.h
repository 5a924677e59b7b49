#ifndef TVOLUMECONTROL_H
#define TVOLUMECONTROL_H

// The skin's vertical volume slider: the "VOLUME" knob on a dark red bar from the knob to
// the bottom, at the view's player's volume. A left press sets the volume from the row
// pressed and holds the mouse; dragging goes on setting it until the release, wherever
// the mouse is.

#include <QImage>

#include "play/qt/tskincontrol.h"

class TVolumeControl : public TSkinControl
{
public:
  explicit TVolumeControl(QWidget* owner);
  ~TVolumeControl() override;

  // The volume for client row y (clamped to 0..1) goes to the view's player; repaints.
  void SetVolumeFromY(int y);
  bool IsDragging() const { return FDragging; }

protected:
  void Compose(QPainter& painter, int width, int height) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QImage FBitmap;
  bool FDragging;
};

#endif
