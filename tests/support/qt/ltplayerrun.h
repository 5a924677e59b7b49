#ifndef LTPLAYERRUN_H
#define LTPLAYERRUN_H

// The real player program run as a user runs it, for end-to-end tests and the start-up
// benchmark, on the display the caller's application uses (Xvfb in CI).
//
// LTPlayerCopy is a private copy of the program: the executable copied into a fresh
// folder, so that its settings file (beside the executable) is its own, with example.lrn
// beside it when asked, and a runtime folder of its own (mode 0700), so that its single
// instance meets only the copies started from it. Every process it started is killed and
// the folder removed when it goes.

#include <functional>
#include <vector>

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include "support/lttempdir.h"

class QProcess;

class LTPlayerCopy
{
public:
  // player: the built executable; example: the scene copied beside it (empty: none).
  LTPlayerCopy(const QString& player, const QString& example);
  ~LTPlayerCopy();
  LTPlayerCopy(const LTPlayerCopy&) = delete;
  LTPlayerCopy& operator=(const LTPlayerCopy&) = delete;

  bool IsReady() const { return FReady; }
  QString Folder() const;
  QString Executable() const;
  QString SettingsFile() const;
  QString File(const QString& name) const;

  // The environment a run gets: the caller's, without its Qt platform choice (the program
  // makes its own), without a sound device, with this copy's runtime folder.
  QProcessEnvironment Environment() const;
  // Starts the program with args in folder (empty: the copy's folder) and env (the
  // default: Environment()). The copy owns the process.
  QProcess* Start(const QStringList& args = QStringList(), const QString& folder = QString(),
                  const QProcessEnvironment* env = nullptr);
  // Everything the process wrote to standard error so far.
  QString ErrorOutput(QProcess* process);

private:
  LTTempDir FDir;
  QString FRuntime;
  bool FReady = false;
  std::vector<QProcess*> FProcesses;
  std::vector<QByteArray> FErrors;
};

// A top-level window on the display.
struct LTXWindow
{
  QString Id;
  QString Name;
  QRect Geometry;
};

// xdotool with args; its standard output, trimmed (empty when it failed).
QString LTXDo(const QStringList& args);
// The visible top-level windows of process pid.
std::vector<LTXWindow> LTVisibleWindows(qint64 pid);
// Runs the event loop until done() is true or ms have passed; done()'s last answer.
bool LTWaitUntil(const std::function<bool()>& done, int ms);
// The screen's pixels in rect.
QImage LTGrabScreen(const QRect& rect);

#endif
