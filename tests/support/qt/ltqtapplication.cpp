#include "support/qt/ltqtapplication.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/qt/ltqtwindowbackend.h"

namespace {

QGuiApplication* GApplication = nullptr;

class LTQtApplication : public ::testing::Environment
{
public:
  void SetUp() override
  {
    LTQtWindowBackend::PrepareEnvironment();
    // Falls back to the off-screen platform when no display answers, so windowed tests
    // skip rather than the program stopping.
    qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    static int argc = 1;
    static char name[] = "tesmaro_test";
    static char* argv[] = {name, nullptr};
    GApplication = new QGuiApplication(argc, argv);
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
