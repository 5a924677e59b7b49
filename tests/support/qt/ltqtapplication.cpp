/*
 * Registers a global gtest environment during static initialisation, so one Qt application is up
 * before the first test and deleted after the last; HaveDisplay and LTSpinEvents work on it.
 */
#include "support/qt/ltqtapplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/qt/ltqtplatform.h"

namespace {

QApplication* GApplication = nullptr;

class LTQtApplication : public ::testing::Environment
{
public:
  void SetUp() override
  {
#ifdef TESMARO_TEST_OFFSCREEN
    const char* const platforms = "offscreen";
#else
    // Falls back to the off-screen platform when no display answers, so windowed tests
    // skip rather than the program stopping.
    const char* const platforms = "xcb;offscreen";
#endif
    // Static because QApplication refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "tesmaro_test";
    static char* argv[] = {name, nullptr};
    GApplication = LTStartQtPlatform(argc, argv, platforms);
  }
  void TearDown() override
  {
    delete GApplication;
    GApplication = nullptr;
  }
};

::testing::Environment* const GQtApplication =
    ::testing::AddGlobalTestEnvironment(new LTQtApplication);

}  // namespace

bool HaveDisplay()
{
  return GApplication && QGuiApplication::platformName() == QLatin1String("xcb");
}

void LTSpinEvents(int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  // Polls until the time is up, so timers falling due meanwhile still fire; 0 handles no events.
  while (timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
