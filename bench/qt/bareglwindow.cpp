// The yardstick of the start-up benchmark: a bare Qt program that opens one window at
// (100, 100), 300 x 360, and clears it with OpenGL to (12, 200, 90).

#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>

#include <GL/gl.h>

namespace
{

class ClearedWindow : public QWindow
{
public:
  ClearedWindow()
  {
    setSurfaceType(QSurface::OpenGLSurface);
    setGeometry(100, 100, 300, 360);
  }

protected:
  void exposeEvent(QExposeEvent*) override
  {
    if (!isExposed())
      return;
    if (!FContext.isValid())
    {
      FContext.setFormat(requestedFormat());
      if (!FContext.create())
        return;
    }
    if (!FContext.makeCurrent(this))
      return;
    glClearColor(12 / 255.0f, 200 / 255.0f, 90 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    FContext.swapBuffers(this);
  }

private:
  QOpenGLContext FContext;
};

}  // namespace

int main(int argc, char** argv)
{
  QGuiApplication application(argc, argv);
  ClearedWindow window;
  window.show();
  return application.exec();
}
