// The player's timer tick on a real view window, with the Qt window services and back
// end the program uses (on the display: run under xvfb-run -a -s "-screen 0 1280x1024x24").
// The view is 260 x 271, the player's default size; the speech plays on SDL's dummy
// driver unless SDL_AUDIODRIVER says otherwise.
//
// BM_PresentToWindow: one present of a 260 x 271 picture into the shown window (what
//   renderer type 0 does after each frame), then the pending events.
// BM_SpeakingTickOnWindow/<renderer type>: one tick of the example scene while speaking,
//   then the pending events; "share_of_tick" is its time over 20 ms.
// Each iteration also serves the window's events, so what the display has to catch up
// with does not pile up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltscene.h"
#include "platform/ltwindowservices.h"
#include "platform/qt/ltqtplatform.h"
#include "platform/qt/ltqtwindowservices.h"
#include "platform/qt/ltwindow.h"
#include "play/ltplayer.h"

namespace
{

typedef std::chrono::steady_clock Clock;

const int kWidth = 260;
const int kHeight = 271;

// A shown view window whose messages go to its player, once there is one.
struct ShownWindow
{
  LTWindow Window;
  LTPlayer* Player = nullptr;

  ShownWindow()
  {
    Window.resize(kWidth, kHeight);
    LTQtWindowServices::Attach(&Window, [this](unsigned message, LTWParam wParam, LTLParam lParam) {
      return Player ? Player->HandleMessage(message, wParam, lParam) : 0;
    });
    Window.show();
    QElapsedTimer clock;
    clock.start();
    while (!Window.isExposed() && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  ~ShownWindow()
  {
    delete Player;
    LTQtWindowServices::Detach(&Window);
  }
};

void Spin(int milliseconds)
{
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_PresentToWindow(benchmark::State& state)
{
  ShownWindow shown;
  if (!shown.Window.isExposed())
  {
    state.SkipWithError("the window was not shown");
    return;
  }
  std::vector<uint8_t> picture(size_t(kWidth) * kHeight * 4);
  for (size_t i = 0; i < picture.size(); i++)
    picture[i] = uint8_t(i * 7);
  bool shownAll = true;
  for (auto _ : state)
  {
    shownAll = LTPresentToWindow(shown.Window.Handle(), 0, 0, picture.data(), kWidth, kHeight) && shownAll;
    QCoreApplication::processEvents();
  }
  if (!shownAll)
    state.SkipWithError("a present failed");
}
BENCHMARK(BM_PresentToWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SpeakingTickOnWindow(benchmark::State& state)
{
  ShownWindow shown;
  shown.Player = new LTPlayer(shown.Window.Handle());
  shown.Player->SetRendererType(int(state.range(0)));
  LTScene* scene = new LTScene();
  LTLRNHandler handler;
  const bool loaded = handler.ReadFile(TESMARO_EXAMPLE_LRN, scene) == 1;
  shown.Player->SetScene(scene);
  // The player's own timer starts the speech; from then on the benchmark ticks.
  Spin(200);
  LTKillTimer(shown.Window.Handle(), 256);
  if (!loaded)
    state.SkipWithError("the example scene did not load");
  else if (!shown.Player->GetSpeechPlayer()->IsPlaying())
    state.SkipWithError("the speech did not start");
  double total = 0.0;
  for (auto _ : state)
  {
    const Clock::time_point start = Clock::now();
    shown.Player->HandleMessage(LT_WM_TIMER, 256, 0);
    QCoreApplication::processEvents();
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double tick = state.iterations() > 0 ? total / double(state.iterations()) : 0.0;
  state.counters["tick_ms"] = tick * 1e3;
  state.counters["share_of_tick"] = tick / 0.020;
}
BENCHMARK(BM_SpeakingTickOnWindow)
    ->Arg(LT_RENDERER_BITMAP)
    ->Arg(LT_RENDERER_WINDOW)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
  {
    std::printf("ltwindowtick_bench: no display (run under xvfb-run); nothing measured\n");
    return 0;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  int qtArgc = 1;
  char name[] = "ltwindowtick_bench";
  char* qtArgv[] = {name, nullptr};
  QApplication* application = LTStartQtPlatform(qtArgc, qtArgv, "xcb");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete application;
  return 0;
}
