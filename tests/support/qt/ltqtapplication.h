#ifndef LTQTAPPLICATION_H
#define LTQTAPPLICATION_H

// Every test program of the GUI layer has one application for the whole program, started
// as the player starts its own (LTStartQtPlatform): on X11 when a display answers (Xvfb in
// CI) and off-screen otherwise. A program built with TESMARO_TEST_OFFSCREEN always runs
// off-screen: its widget tests need no display.

// True when the application runs on a display, so windowed tests can run.
bool HaveDisplay();

// Runs the event loop for the time given: timers, paints, input.
void LTSpinEvents(int milliseconds);

#endif
