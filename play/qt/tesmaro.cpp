// The player's entry: the command line joined into one scene path, one running copy per
// user (a second start hands its path to the running copy and ends), the main window, and
// the event loop until the main window closes.

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include "platform/qt/ltqtplatform.h"
#include "platform/qt/ltsingleinstance.h"
#include "play/ltcommandline.h"
#include "play/qt/tmainform.h"

namespace
{

const char* const NAME = "Tesmaro";
const char* const NEEDS_DISPLAY = "tesmaro: the player needs an X11 or Wayland display";

// While the platform starts: Qt's own complaints about a display that cannot be had are
// held back, and its fatal end becomes one clear line and a plain exit.
QByteArray GPlatformComplaint;

void PlatformStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  const bool platform = context.category && QByteArray(context.category).startsWith("qt.qpa");
  if (type == QtFatalMsg)
  {
    std::fprintf(stderr, "%s%s%s%s\n", NEEDS_DISPLAY, GPlatformComplaint.isEmpty() ? "" : " (",
                 GPlatformComplaint.constData(), GPlatformComplaint.isEmpty() ? "" : ")");
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (platform && type != QtDebugMsg && type != QtInfoMsg)
  {
    if (GPlatformComplaint.isEmpty())
      GPlatformComplaint = message.toLocal8Bit();
    return;
  }
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Without a display of any kind the X11 platform (also the default on Wayland, through
// XWayland) cannot start: say so before Qt tries.
bool DisplayMissing()
{
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    return false;  // the user's own choice
  return qEnvironmentVariableIsEmpty("DISPLAY");
}

}  // namespace

int main(int argc, char** argv)
{
  // Floating-point errors give infinities and NaNs, never faults: a Linux process starts
  // with all of the processor's floating-point exceptions masked (x87 and SSE alike) and
  // nothing in the program unmasks them; this keeps it so, whatever ran before main.
  // Library math errors only set errno here and never show anything.
  fedisableexcept(FE_ALL_EXCEPT);

  GCommandLineText = LTJoinCommandLine(argc, argv);
  GParamCount = argc - 1;

  if (DisplayMissing())
  {
    std::fprintf(stderr, "%s%s\n", NEEDS_DISPLAY,
                 qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? " (DISPLAY is not set)"
                                                                 : " (DISPLAY is not set: XWayland is needed)");
    return 1;
  }

  // The parameters are the scene's path: Qt reads none of them as its own options.
  static int qtArgc = 1;
  static char* qtArgv[] = {argv[0], nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(PlatformStartMessages);
  std::unique_ptr<QApplication> application(LTStartQtPlatform(qtArgc, qtArgv));
  qInstallMessageHandler(previous);

  LTSingleInstance instance{QString::fromLatin1(NAME)};
  switch (instance.Start())
  {
    case LTSingleInstance::ROLE_SECOND:
    {
      // The running copy has a working folder of its own.
      LTString path;
      if (!LTForwardPath(GCommandLineText.CStr(), &path))
      {
        std::fprintf(stderr, "tesmaro: the working folder is gone: cannot hand on \"%s\"\n",
                     GCommandLineText.CStr());
        return 1;
      }
      if (!instance.Send(path.CStr()))
      {
        std::fprintf(stderr, "tesmaro: the running copy did not take the path \"%s\"\n", path.CStr());
        return 1;
      }
      return 0;
    }
    case LTSingleInstance::ROLE_UNANSWERED:
      std::fprintf(stderr, "tesmaro: another copy is running but does not answer: %s\n",
                   instance.ErrorText().toLocal8Bit().constData());
      return 1;
    case LTSingleInstance::ROLE_ALONE:
      std::fprintf(stderr, "tesmaro: running without single-instance forwarding: %s\n",
                   instance.ErrorText().toLocal8Bit().constData());
      break;
    default:
      break;
  }

  std::unique_ptr<TMainForm> form(new TMainForm());
  form->show();
  TMainForm* const mainForm = form.get();
  instance.SetByteHandler([mainForm](unsigned char c) { mainForm->ForwardByte(c); });
  const int result = application->exec();
  instance.SetByteHandler(std::function<void(unsigned char)>());
  form.reset();
  return result;
}
