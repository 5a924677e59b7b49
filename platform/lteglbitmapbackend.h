#ifndef LTEGLBITMAPBACKEND_H
#define LTEGLBITMAPBACKEND_H

#include "platform/ltdevicecontext.h"

// The default bitmap back end: software OpenGL contexts on an EGL display without a
// window system (LTEGLContext), each drawing into a framebuffer object of its own.
LTBitmapBackend* LTGetEGLBitmapBackend();

#endif
