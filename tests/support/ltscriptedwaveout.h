#ifndef LTSCRIPTEDWAVEOUT_H
#define LTSCRIPTEDWAVEOUT_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ltwaveout.h"

// Wave-output back end for tests. While one exists it is the back end (one at a
// time); the destructor puts SDL's back again. Its device count and whether opening
// works are set by the test. Every pull runs on the back end's own thread, so
// "done" arrives there as from a real device. Pulls happen only when the test asks
// (Pull), or, after Run, every interval on every open stream until Hold.
class LTScriptedWaveOut : public LTWaveOutBackend
{
public:
  LTScriptedWaveOut();
  ~LTScriptedWaveOut() override;
  LTScriptedWaveOut(const LTScriptedWaveOut&) = delete;
  LTScriptedWaveOut& operator=(const LTScriptedWaveOut&) = delete;

  void SetDeviceCount(int count);
  void SetOpenFails(bool fails);

  // One pull of length bytes from the newest open stream, run on the back end's
  // thread; returns what the stream produced (empty when none is open).
  std::vector<unsigned char> Pull(int length);
  // Free-running: chunk bytes from every open stream every interval.
  void Run(int chunk, int intervalMicroseconds);
  // Back to pulls on request; returns once a running pull has finished.
  void Hold();

  int GetOpenCount();    // streams opened so far
  int GetOpenStreams();  // streams open now
  LTWaveFormat GetLastFormat();
  std::thread::id GetThreadId() const { return FThread.get_id(); }

  int GetDeviceCount() override;
  void* Open(const LTWaveFormat& format, FillFunction fill, void* context) override;
  void Close(void* stream) override;

private:
  struct Stream
  {
    FillFunction Fill;
    void* Context;
  };

  void Work();

  std::mutex FLock;
  std::condition_variable FWake;     // work for the thread
  std::condition_variable FFinished; // a pull or a fill has ended
  std::vector<Stream*> FStreams;
  int FDeviceCount = 1;
  bool FOpenFails = false;
  int FOpenCount = 0;
  LTWaveFormat FLastFormat{};
  bool FQuit = false;
  bool FRunning = false;
  int FChunk = 0;
  int FInterval = 0;
  Stream* FBusy = nullptr;      // stream being filled right now
  bool FRequest = false;        // a Pull waiting to run
  bool FRequestDone = false;
  int FRequestLength = 0;
  std::vector<unsigned char> FRequestBytes;
  std::thread FThread;
};

#endif
