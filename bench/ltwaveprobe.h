#ifndef LTWAVEPROBE_H
#define LTWAVEPROBE_H

// A wave-output back end between the output and SDL's: at the end of every device
// callback it notes the time and the stream's position, that is when SDL hands the
// bytes to its device, which then plays them for one buffer's time.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/ltsdlwaveoutbackend.h"

struct LTWaveHandoff
{
  std::chrono::steady_clock::time_point Time;
  uint32_t Handed = 0;    // the position when the callback ended
  uint32_t Previous = 0;  // the same at the callback before
  int Count = 0;

  // Bytes the device has played by now of those handed: the previous callback's all,
  // and of the last one as much as the time since it ended allows.
  double Played(std::chrono::steady_clock::time_point now, double bytesPerSecond) const
  {
    const double since = std::chrono::duration<double>(now - Time).count();
    return double(Previous) + std::min(since * bytesPerSecond, double(Handed - Previous));
  }
};

class LTWaveProbe : public LTWaveOutBackend
{
public:
  int GetDeviceCount() override { return LTGetSDLWaveOutBackend()->GetDeviceCount(); }

  void* Open(const LTWaveFormat& format, FillFunction fill, void* context) override
  {
    FFill = fill;
    FContext = context;
    return LTGetSDLWaveOutBackend()->Open(format, &Fill, this);
  }

  void Close(void* stream) override { LTGetSDLWaveOutBackend()->Close(stream); }

  LTWaveHandoff Last()
  {
    std::lock_guard<std::mutex> guard(FLock);
    return FLast;
  }

private:
  static void Fill(void* context, unsigned char* bytes, int length)
  {
    LTWaveProbe* self = static_cast<LTWaveProbe*>(context);
    self->FFill(self->FContext, bytes, length);
    // The wave output gives its stream's handle as the fill's context.
    LTWaveTime time{LT_TIME_BYTES, 0};
    LTWaveOutGetPosition(static_cast<LTWaveOutHandle>(self->FContext), &time, sizeof(time));
    std::lock_guard<std::mutex> guard(self->FLock);
    self->FLast.Previous = self->FLast.Handed;
    self->FLast.Handed = time.Value;
    self->FLast.Time = std::chrono::steady_clock::now();
    ++self->FLast.Count;
  }

  FillFunction FFill = nullptr;
  void* FContext = nullptr;
  std::mutex FLock;
  LTWaveHandoff FLast;
};

#endif
