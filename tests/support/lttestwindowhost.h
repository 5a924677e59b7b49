#ifndef LTTESTWINDOWHOST_H
#define LTTESTWINDOWHOST_H

// Window host for tests without a display. While one exists it is the host (one at a
// time); the destructor removes it. It has one window, of a client size the test
// sets, records every call made on that window, and lets the test deliver the
// window's messages by hand to the procedure given to it. Calls about any other
// window fail.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ltwindowservices.h"

class LTTestWindowHost : public LTWindowHost
{
public:
  explicit LTTestWindowHost(int width = 260, int height = 271);
  ~LTTestWindowHost() override;
  LTTestWindowHost(const LTTestWindowHost&) = delete;
  LTTestWindowHost& operator=(const LTTestWindowHost&) = delete;

  // The window's handle: an address of the host's own, never looked into.
  LTWindowHandle GetWindow() const;
  void SetClientSize(int width, int height);
  void SetWindowProc(LTWindowProc proc) { FProc = proc; }

  // Delivers a message to the procedure; 0 without one.
  intptr_t Send(unsigned message, LTWParam wParam = 0, LTLParam lParam = 0);
  // LT_WM_TIMER for every timer set now, in the order they were set.
  void Tick();
  // The client size changes, then LT_WM_SIZE.
  void Resize(int width, int height);
  void Paint() { Send(LT_WM_PAINT); }
  void MouseDown(int x, int y);
  void MouseMove(int x, int y, bool buttonDown = true);
  void MouseUp(int x, int y);

  // Records.
  struct Timer
  {
    uintptr_t Id;
    unsigned Period;
  };
  struct Fill
  {
    LTRect Rect;
    LTColorRef Colour;
  };
  struct Picture
  {
    int X;
    int Y;
    int Width;
    int Height;
    std::vector<uint8_t> Pixels;  // bottom-up blue, green, red, alpha

    // Pixel at column x and row y counted from the top, as 0xRRGGBB.
    uint32_t At(int x, int y) const;
  };
  const std::vector<Timer>& GetTimers() const { return FTimers; }
  const std::vector<uintptr_t>& GetKilledTimers() const { return FKilled; }
  const std::vector<Fill>& GetFills() const { return FFills; }
  const std::vector<Picture>& GetPictures() const { return FPictures; }
  int GetInvalidateCount() const { return FInvalidates; }
  bool IsCaptured() const { return FCaptured; }
  // The calls in order, each followed by ";": "invalidate", "timer 256 20",
  // "kill 256", "capture", "release", "fill", "present".
  const std::string& GetLog() const { return FLog; }
  // Forgets every record but the timers that are set.
  void ClearRecords();

  bool GetClientSize(LTWindowHandle window, int* width, int* height) override;
  bool Invalidate(LTWindowHandle window, const LTRect* rect) override;
  bool SetTimer(LTWindowHandle window, uintptr_t id, unsigned period) override;
  bool KillTimer(LTWindowHandle window, uintptr_t id) override;
  bool SetCapture(LTWindowHandle window) override;
  bool ReleaseCapture(LTWindowHandle window) override;
  bool FillRect(LTWindowHandle window, const LTRect& rect, LTColorRef colour) override;
  bool Present(LTWindowHandle window, int x, int y, const uint8_t* pixels, int width,
               int height) override;

private:
  void Note(const std::string& call);

  char FWindowTag = 0;  // its address is the window handle
  int FWidth;
  int FHeight;
  LTWindowProc FProc;
  std::vector<Timer> FTimers;
  std::vector<uintptr_t> FKilled;
  std::vector<Fill> FFills;
  std::vector<Picture> FPictures;
  int FInvalidates = 0;
  bool FCaptured = false;
  std::string FLog;
};

#endif
