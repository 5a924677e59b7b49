#ifndef TLINKLABEL_H
#define TLINKLABEL_H

// A label of plain text that acts as a web link: blue, hand cursor, OnClick when a left
// press is released over it, and purple once marked visited.

#include <utility>

#include <QLabel>

#include "play/qt/tnotifyevent.h"

class TLinkLabel : public QLabel
{
public:
  TLinkLabel(const QString& text, QWidget* owner);

  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  // Purple from now on, repainted at once.
  void MarkVisited();
  // The text's colour: blue (0, 0, 255), or purple (136, 0, 136) once visited.
  QColor GetColour() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TNotifyEvent FOnClick;
  bool FPressed;
};

#endif
