#ifndef LTQTPLATFORM_H
#define LTQTPLATFORM_H

// The set-up a Qt program of the player makes before any view exists, in one call: the
// environment (Qt's OpenGL contexts through EGL, LTQtWindowBackend::PrepareEnvironment,
// and the platform list), the application, then the OpenGL window back end
// (LTSetWindowBackend) and the window services as the window host (LTSetWindowHost).
// The program's entry point and the GUI tests both start this way.

class QApplication;

// platforms: the Qt platform list to use (QT_QPA_PLATFORM's form, e.g. "xcb;offscreen"),
// or null for the user's own choice, else X11: top-level windows can't be placed on
// Wayland, and the skinned windows place themselves. The caller owns the application and
// deletes it last; the back end and the host stay installed until the program ends.
QApplication* LTStartQtPlatform(int& argc, char** argv, const char* platforms = nullptr);

#endif
