#ifndef SKINCOMPOSE_H
#define SKINCOMPOSE_H

// Puts the skin bitmaps together as the player's windows show them, from the geometry
// of play/ltskingeometry.h: for looking at the skin and for checking it.

#include <functional>

#include <QImage>

// A skin bitmap by its resource name ("PLAY_OFF"); a null image when there is none.
typedef std::function<QImage(const char* name)> TSkinLookup;

// The main window's skin painted for a width x height client by LTSkinTilePlan, on the
// fill colour.
QImage PaintMainSkin(const QImage& skin, int width, int height);

// The main window: the painted skin, every button's up face (down faces when pressed)
// inside its shape, the level meter at level 0.6, the slider at volume 0.7, the view
// black; outside the window's shape the background colour.
QImage ComposeMainWindow(const TSkinLookup& bitmaps, int width, int height, bool pressed,
                         QRgb background);

// The control panel with its buttons and a waveform in its strip, outside its shape the
// background colour.
QImage ComposeControlPanel(const TSkinLookup& bitmaps, bool pressed, QRgb background);

#endif
