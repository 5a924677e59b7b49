#ifndef LTQTAPPLICATION_H
#define LTQTAPPLICATION_H

// Every test program of the GUI layer has one application for the whole program, on
// X11 when a display answers (Xvfb in CI) and off-screen otherwise.

// True when the application runs on a display, so windowed tests can run.
bool HaveDisplay();

#endif
