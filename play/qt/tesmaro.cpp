// The player's entry: the command line joined into one scene path, one running copy per
// user (a second start hands its path to the running copy and ends), the main window, and
// the event loop until the main window closes.

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include "platform/qt/ltqtplatform.h"
#include "platform/qt/ltsingleinstance.h"
#include "play/ltcommandline.h"
#include "play/qt/tmainform.h"

namespace
{

const char* const NAME = "Tesmaro";
const char* const NEEDS_DISPLAY = "tesmaro: the player needs an X11 or Wayland display";

// While the platform starts, Qt's messages are held back: when it cannot start for want
// of a display, one clear line (naming Qt's first complaint) and a plain exit stand for
// them; when it starts, they are shown as they came.
QList<QPair<QtMsgType, QString>> GHeldMessages;

void HoldStartMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
  if (type != QtFatalMsg)
  {
    GHeldMessages.append(qMakePair(type, message));
    return;
  }
  QString first;
  for (const auto& held : GHeldMessages)
    if (held.first != QtDebugMsg && held.first != QtInfoMsg)
    {
      first = held.second;
      break;
    }
  if (first.isEmpty())
    std::fprintf(stderr, "%s\n", NEEDS_DISPLAY);
  else
    std::fprintf(stderr, "%s (%s)\n", NEEDS_DISPLAY, first.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

void ShowHeldMessages()
{
  for (const auto& held : GHeldMessages)
    if (held.first != QtDebugMsg)
      std::fprintf(stderr, "%s\n", held.second.toLocal8Bit().constData());
  GHeldMessages.clear();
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
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    std::fprintf(stderr, "%s (DISPLAY is not set%s)\n", NEEDS_DISPLAY,
                 wayland ? ": on Wayland it runs through XWayland" : "");
    return 1;
  }

  // The parameters are the scene's path: Qt reads none of them as its own options.
  static int qtArgc = 1;
  static char* qtArgv[] = {argv[0], nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessages);
  std::unique_ptr<QApplication> application(LTStartQtPlatform(qtArgc, qtArgv));
  qInstallMessageHandler(previous);
  ShowHeldMessages();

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
  // The keyboard is the main window's from the start, also without a window manager.
  form->activateWindow();
  TMainForm* const mainForm = form.get();
  instance.SetByteHandler([mainForm](unsigned char c) { mainForm->ForwardByte(c); });
  const int result = application->exec();
  instance.SetByteHandler(std::function<void(unsigned char)>());
  form.reset();
  return result;
}
