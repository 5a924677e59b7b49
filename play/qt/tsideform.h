#ifndef TSIDEFORM_H
#define TSIDEFORM_H

// The control panel: a second frameless, shaped top-level window that lies below the
// main window and slides out from under its bottom edge, with the camera-tool, hardware,
// shading and link buttons and the waveform strip. A release on its tab (the bottom 16
// rows) flips it open or closed; a 10 ms timer moves it 8 pixels a step toward the end
// for its state. A click never activates it, and it never comes above the main window.
// It refuses to close until the main window lets it.

#include <QImage>
#include <QRegion>
#include <QWidget>

class QCloseEvent;
class QEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QTimerEvent;
class TMainForm;

class TSideForm : public QWidget
{
public:
  // Hidden and closed (offset 120); the main window shows it. Its buttons call
  // mainForm's handlers.
  explicit TSideForm(TMainForm* mainForm);
  ~TSideForm() override;

  // The panel's outline for its current height.
  QRegion CreateShapeRegion() const;
  // The panel's top from the main window's and the slide offset; its left stays.
  void UpdatePosition();
  // Whether a close may go ahead.
  bool CloseQuery() const { return FCanClose; }
  // One step of the slide toward the end for FOpen; true when the panel moved.
  bool SlideStep();
  // Puts the panel below the main window in the stacking order.
  void KeepBelow();

  TMainForm* FMainForm;
  QImage* FPanelBitmap;  // owned
  bool FOpen;
  int FSlideOffset;
  bool FCanClose;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  int FTimerId;
};

#endif
