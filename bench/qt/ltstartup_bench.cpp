// Start-up of the player program: from starting the process to the first drawn frame of
// the example scene on the screen (a face in the view), beside a bare Qt program that
// opens one window and clears it with OpenGL (bareglwindow), to its cleared colour on the
// screen; both in the same run, in turns, each start in a fresh copy (no settings, no
// running copy). Prints every round, then the medians and their ratio. Target: the
// player at most 2 times the bare program.
//
// Needs a display: run under xvfb-run -a -s "-screen 0 1280x1024x24".
//   ltstartup_bench [rounds]   (default 7)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/qt/ltplayerrun.h"

namespace
{

bool IsFace(QRgb pixel)
{
  return qRed(pixel) > 150 && qRed(pixel) > qBlue(pixel) + 40;
}

int FacePixels(const QImage& image)
{
  int count = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      count += IsFace(image.pixel(x, y));
  return count;
}

bool IsCleared(const QImage& image)
{
  if (image.isNull())
    return false;
  const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
  return qRed(pixel) == 12 && qGreen(pixel) == 200 && qBlue(pixel) == 90;
}

// Milliseconds from start() (which starts the process and returns it) to shown() being
// true; -1 after 20 s or when the process ends first.
double TimeToShown(const std::function<QProcess*()>& start, const std::function<bool()>& shown)
{
  QElapsedTimer clock;
  clock.start();
  QProcess* process = start();
  while (clock.elapsed() < 20000)
  {
    if (shown())
      return clock.nsecsElapsed() / 1e6;
    if (process->state() == QProcess::NotRunning)
      return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return -1;
}

void Stop(QProcess* process)
{
  process->kill();
  process->waitForFinished(5000);
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
  {
    std::printf("ltstartup_bench: no display (run under xvfb-run); nothing measured\n");
    return 0;
  }
  QApplication application(argc, argv);

  // The screen under the bare window, and under the player's view at its first place.
  const QRect bareSpot(100 + 140, 100 + 170, 20, 20);
  const QRect view(327 + 30, 149 + 10, 260, 271);
  std::vector<double> bare;
  std::vector<double> player;
  for (int round = 0; round < rounds; ++round)
  {
    QProcess yardstick;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    yardstick.setProcessEnvironment(env);
    const double bareMs = TimeToShown(
        [&] {
          yardstick.start(QStringLiteral(TESMARO_BARE_GL), QStringList());
          return &yardstick;
        },
        [&] { return IsCleared(LTGrabScreen(bareSpot)); });
    Stop(&yardstick);

    LTPlayerCopy copy(QStringLiteral(TESMARO_PLAYER), QStringLiteral(TESMARO_EXAMPLE_LRN));
    if (!copy.IsReady())
    {
      std::printf("ltstartup_bench: cannot copy the player\n");
      return 1;
    }
    QProcess* run = nullptr;
    const double playerMs = TimeToShown([&] { return run = copy.Start(); },
                                        [&] { return FacePixels(LTGrabScreen(view)) > 1000; });
    if (run)
      Stop(run);

    std::printf("round %d: bare window %.1f ms, player %.1f ms\n", round + 1, bareMs, playerMs);
    std::fflush(stdout);
    if (bareMs < 0 || playerMs < 0)
    {
      std::printf("ltstartup_bench: a program showed nothing within 20 s\n");
      return 1;
    }
    bare.push_back(bareMs);
    player.push_back(playerMs);
    // Nothing of this round left on the screen for the next.
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 300)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const double bareMedian = Median(bare);
  const double playerMedian = Median(player);
  std::printf("median: bare window %.1f ms, player %.1f ms, ratio %.2f (target <= 2.00)\n",
              bareMedian, playerMedian, bareMedian > 0 ? playerMedian / bareMedian : 0.0);
  return 0;
}
