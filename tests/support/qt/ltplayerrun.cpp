/*
 * Runs a private copy of the player as separate processes and observes it from outside: through
 * its standard error, through xdotool for its windows, and through screen grabs. The constructor
 * prepares the folder and sets FReady, which should be checked before Start. LTWaitUntil keeps the
 * caller's own event loop turning while it waits for something to happen.
 */
#include "support/qt/ltplayerrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <sys/stat.h>

LTPlayerCopy::LTPlayerCopy(const QString& player, const QString& example)
{
  if (FDir.Path().empty())
    return;
  FRuntime = QString::fromStdString(FDir.File("runtime"));
  // Each step runs only if the one before it succeeded, so FReady means that the runtime folder is
  // private and the copy is executable by its owner.
  FReady = QDir().mkdir(FRuntime) && chmod(QFile::encodeName(FRuntime).constData(), 0700) == 0 &&
           QFile::copy(player, Executable()) &&
           QFile::setPermissions(Executable(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (FReady && !example.isEmpty())
    FReady = QFile::copy(example, File(QStringLiteral("example.lrn")));
}

LTPlayerCopy::~LTPlayerCopy()
{
  // Runs before FDir is destroyed, so the processes are ended before their folder is removed.
  for (QProcess* process : FProcesses)
  {
    if (process->state() != QProcess::NotRunning)
    {
      process->kill();
      process->waitForFinished(5000);
    }
    delete process;
  }
}

QString LTPlayerCopy::Folder() const
{
  return QString::fromStdString(FDir.Path());
}

QString LTPlayerCopy::Executable() const
{
  return File(QStringLiteral("tesmaro"));
}

QString LTPlayerCopy::SettingsFile() const
{
  return File(QStringLiteral("tesmaro.ini"));
}

QString LTPlayerCopy::File(const QString& name) const
{
  return Folder() + QLatin1Char('/') + name;
}

QProcessEnvironment LTPlayerCopy::Environment() const
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // Set after the caller's environment is copied, so it replaces the caller's runtime folder.
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime);
  // A driver SDL does not have: no sound device, as on a machine without a sound card.
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("none"));
  return env;
}

QProcess* LTPlayerCopy::Start(const QStringList& args, const QString& folder,
                              const QProcessEnvironment* env)
{
  QProcess* process = new QProcess();
  process->setProcessEnvironment(env ? *env : Environment());
  process->setWorkingDirectory(folder.isEmpty() ? Folder() : folder);
  process->setProgram(Executable());
  process->setArguments(args);
  process->start();
  process->waitForStarted(5000);
  // FProcesses and FErrors grow together; ErrorOutput relies on equal indexes.
  FProcesses.push_back(process);
  FErrors.emplace_back();
  return process;
}

QString LTPlayerCopy::ErrorOutput(QProcess* process)
{
  for (size_t i = 0; i < FProcesses.size(); ++i)
  {
    if (FProcesses[i] == process)
    {
      // Reading takes the bytes out of the process, so they are gathered here and each call
      // returns the whole text so far.
      FErrors[i] += process->readAllStandardError();
      return QString::fromLocal8Bit(FErrors[i]);
    }
  }
  return QString();
}

QString LTXDo(const QStringList& args)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), args);
  // Also false when xdotool could not be started, so a machine without it gets an empty string.
  if (!xdotool.waitForFinished(10000))
  {
    xdotool.kill();
    xdotool.waitForFinished(1000);
    return QString();
  }
  return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

std::vector<LTXWindow> LTVisibleWindows(qint64 pid)
{
  std::vector<LTXWindow> windows;
  // Depth 1 keeps the search to direct children of the root window.
  const QString ids = LTXDo({QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("1"),
                             QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(pid)});
  for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
  {
    LTXWindow window;
    window.Id = id.trimmed();
    window.Name = LTXDo({QStringLiteral("getwindowname"), window.Id});
    int x = 0, y = 0, w = 0, h = 0;
    const QString shell = LTXDo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window.Id});
    for (const QString& line : shell.split(QLatin1Char('\n')))
    {
      // Takes what follows the equals sign: "WIDTH=800" gives 800. Lines with other keys are
      // passed over.
      const int value = line.section(QLatin1Char('='), 1).toInt();
      if (line.startsWith(QLatin1String("X=")))
        x = value;
      else if (line.startsWith(QLatin1String("Y=")))
        y = value;
      else if (line.startsWith(QLatin1String("WIDTH=")))
        w = value;
      else if (line.startsWith(QLatin1String("HEIGHT=")))
        h = value;
    }
    window.Geometry = QRect(x, y, w, h);
    windows.push_back(window);
  }
  return windows;
}

bool LTWaitUntil(const std::function<bool()>& done, int ms)
{
  QElapsedTimer clock;
  clock.start();
  while (!done())
  {
    // Asks once more, since the condition may have come true after the loop's last check.
    if (clock.elapsed() > ms)
      return done();
    // Returns at once when no events are pending, so done() is polled without a pause.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

QImage LTGrabScreen(const QRect& rect)
{
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return QImage();
  // Window 0 means the whole screen. The fixed format lets callers compare pixels whatever the
  // display's depth.
  return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}
