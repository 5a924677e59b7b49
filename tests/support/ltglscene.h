#ifndef LTGLSCENE_H
#define LTGLSCENE_H

// A small fixed-function picture drawn on the current OpenGL context, with the colours
// it leaves, for checking what a device context's context draws.

#include <cstdint>

#include <GL/gl.h>

// Clear colour and triangle colour, as blue, green, red bytes.
const uint8_t LT_SCENE_CLEAR_BGR[3] = {192, 128, 64};
const uint8_t LT_SCENE_TRIANGLE_BGR[3] = {0, 255, 32};

// Clears and fills the upper-left half of the top-left quarter (corners at the top-left
// corner, the top edge's middle and the left edge's middle) with the triangle colour.
inline void LTDrawTestScene(int width, int height)
{
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_DITHER);
  glClearColor(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3ub(32, 255, 0);
  glBegin(GL_TRIANGLES);
  glVertex2f(-1.0f, 1.0f);
  glVertex2f(-1.0f, 0.0f);
  glVertex2f(0.0f, 1.0f);
  glEnd();
}

#endif
