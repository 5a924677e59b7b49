/*
 * Colours a plain-text label through its palette and turns a left press followed by a release
 * inside it into one handler call.
 */
#include "play/qt/tlinklabel.h"

#include <QMouseEvent>
#include <QPalette>

namespace
{

void SetColour(QLabel* label, const QColor& colour)
{
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* owner) : QLabel(owner), FPressed(false)
{
  setTextFormat(Qt::PlainText);
  setText(text);
  setCursor(Qt::PointingHandCursor);
  SetColour(this, QColor(0, 0, 255));
}

void TLinkLabel::MarkVisited()
{
  SetColour(this, QColor(136, 0, 136));
  repaint();
}

QColor TLinkLabel::GetColour() const
{
  return palette().color(QPalette::WindowText);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
  {
    FPressed = true;
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // A release outside the label cancels the click, and FPressed is cleared before the handler
  // runs.
  const bool click = FPressed && rect().contains(event->position().toPoint());
  FPressed = false;
  if (click && FOnClick)
  {
    // The handler runs from a copy, so it may call SetOnClick without replacing the function being
    // executed.
    const TNotifyEvent handler = FOnClick;
    handler(this);
  }
}
