/*
 * Prepares the environment, creates the application, then installs the two static objects that
 * serve the program's windows.
 */
#include "platform/qt/ltqtplatform.h"

#include <QApplication>
#include <QtGlobal>

#include "platform/ltdevicecontext.h"
#include "platform/ltwindowservices.h"
#include "platform/qt/ltqtwindowbackend.h"
#include "platform/qt/ltqtwindowservices.h"

namespace
{

// Stateless; they outlive every window and context of the program.
LTQtWindowBackend GBackend;
LTQtWindowServices GServices;

}  // namespace

QApplication* LTStartQtPlatform(int& argc, char** argv, const char* platforms)
{
  LTQtWindowBackend::PrepareEnvironment();
  // Qt reads this variable while the application is constructed, so it must be set before that; a
  // given list overrides the user's value.
  if (platforms)
    qputenv("QT_QPA_PLATFORM", platforms);
  else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication* application = new QApplication(argc, argv);
  LTSetWindowBackend(&GBackend);
  LTSetWindowHost(&GServices);
  return application;
}
