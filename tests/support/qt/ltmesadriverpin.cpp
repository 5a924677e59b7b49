// Linked into every test program of the GUI layer. Qt's EGL display is the only user of
// Mesa's driver in a window-only test; terminating it at exit unloads the driver, and
// the memory the driver allocated once becomes unreachable, which LeakSanitizer reports
// as a leak (with no stack to suppress it by, the module being gone). Opening the
// off-screen display too, as the program does once it draws into a bitmap, keeps the
// driver loaded until the process ends.

#include <gtest/gtest.h>

#include "platform/lteglcontext.h"

namespace {

class LTMesaDriverPin : public ::testing::Environment
{
public:
  void SetUp() override { LTEGLContext::IsAvailable(); }
};

::testing::Environment* const GMesaDriverPin = ::testing::AddGlobalTestEnvironment(new LTMesaDriverPin);

}  // namespace
