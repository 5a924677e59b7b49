#ifndef TBITMAPBUTTON_H
#define TBITMAPBUTTON_H

// The skin's two-bitmap button: the up face when neither checked nor pressed, the down
// face otherwise. Its shape (an ellipse by default, or its rectangle) is its mask, so a
// press outside the shape never reaches it. A left press holds the mouse (Qt's grab of
// the pressed button); the release runs OnClick when it falls inside the shape, and only
// then clears the pressed state.

#include <utility>

#include <QImage>
#include <QRegion>

#include "play/qt/tnotifyevent.h"
#include "play/qt/tskincontrol.h"

class TBitmapButton : public TSkinControl
{
public:
  // The faces from the skin bitmaps upName and downName; not checked, not pressed, no
  // OnClick, round. The creator sets bounds, hint (the tooltip), OnClick and the shape.
  TBitmapButton(QWidget* owner, const char* upName, const char* downName);
  ~TBitmapButton() override;

  bool GetChecked() const { return FChecked; }
  // A new value is stored and painted at once; the value it has does nothing.
  void SetChecked(bool checked);
  bool IsPressed() const { return FPressed; }
  bool GetRound() const { return FRound; }
  void SetRound(bool round);
  // Called with the button as the sender.
  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  const TNotifyEvent& GetOnClick() const { return FOnClick; }

  // The ellipse inscribed in the client rectangle when round, else the rectangle.
  QRegion CreateShapeRegion() const;

protected:
  void Compose(QPainter& painter, int width, int height) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  QImage FUpBitmap;
  QImage FDownBitmap;
  bool FPressed;
  bool FChecked;
  TNotifyEvent FOnClick;
  bool FRound;
};

#endif
