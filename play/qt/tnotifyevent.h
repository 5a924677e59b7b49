#ifndef TNOTIFYEVENT_H
#define TNOTIFYEVENT_H

#include <functional>

class QObject;

// An event handler of the forms and controls (a button's click, the view's paint): called
// with the object it is about as the sender. Empty means no handler.
typedef std::function<void(QObject* sender)> TNotifyEvent;

#endif
