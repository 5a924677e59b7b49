/*
 * Plays the part of a wave-out device: a worker thread asks open streams for sound, once for each
 * Pull or repeatedly after Run. FLock guards the shared state, FWake tells the worker of new work
 * and FFinished tells waiting callers that a fill has ended. Fills run with the lock released and
 * FBusy naming the stream, which is what Close and Hold wait on.
 */
#include "ltscriptedwaveout.h"

#include <chrono>

LTScriptedWaveOut::LTScriptedWaveOut()
{
  FThread = std::thread([this] { Work(); });
  LTSetWaveOutBackend(this);
}

LTScriptedWaveOut::~LTScriptedWaveOut()
{
  // The backend is withdrawn first, then the worker is joined, and only then are the streams still
  // open deleted, since a fill may be using one until the join.
  LTSetWaveOutBackend(nullptr);
  {
    std::lock_guard<std::mutex> guard(FLock);
    FQuit = true;
  }
  FWake.notify_all();
  FThread.join();
  for (Stream* stream : FStreams)
    delete stream;
}

void LTScriptedWaveOut::SetDeviceCount(int count)
{
  std::lock_guard<std::mutex> guard(FLock);
  FDeviceCount = count;
}

void LTScriptedWaveOut::SetOpenFails(bool fails)
{
  std::lock_guard<std::mutex> guard(FLock);
  FOpenFails = fails;
}

std::vector<unsigned char> LTScriptedWaveOut::Pull(int length)
{
  std::unique_lock<std::mutex> guard(FLock);
  // With no stream open, returns at once with no bytes.
  if (FStreams.empty())
    return {};
  FRequest = true;
  FRequestDone = false;
  FRequestLength = length;
  FWake.notify_all();
  FFinished.wait(guard, [this] { return FRequestDone; });
  return FRequestBytes;
}

void LTScriptedWaveOut::Run(int chunk, int intervalMicroseconds)
{
  {
    std::lock_guard<std::mutex> guard(FLock);
    FRunning = true;
    FChunk = chunk;
    FInterval = intervalMicroseconds;
  }
  FWake.notify_all();
}

// Waits out the fill in progress, so calling it from inside a fill would never return.
void LTScriptedWaveOut::Hold()
{
  std::unique_lock<std::mutex> guard(FLock);
  FRunning = false;
  FFinished.wait(guard, [this] { return FBusy == nullptr; });
}

int LTScriptedWaveOut::GetOpenCount()
{
  std::lock_guard<std::mutex> guard(FLock);
  return FOpenCount;
}

int LTScriptedWaveOut::GetOpenStreams()
{
  std::lock_guard<std::mutex> guard(FLock);
  return int(FStreams.size());
}

LTWaveFormat LTScriptedWaveOut::GetLastFormat()
{
  std::lock_guard<std::mutex> guard(FLock);
  return FLastFormat;
}

int LTScriptedWaveOut::GetDeviceCount()
{
  std::lock_guard<std::mutex> guard(FLock);
  return FDeviceCount;
}

void* LTScriptedWaveOut::Open(const LTWaveFormat& format, FillFunction fill, void* context)
{
  std::lock_guard<std::mutex> guard(FLock);
  // Recorded even when the open is then refused.
  FLastFormat = format;
  if (FOpenFails || FDeviceCount <= 0)
    return nullptr;
  Stream* stream = new Stream{fill, context};
  FStreams.push_back(stream);
  ++FOpenCount;
  FWake.notify_all();
  return stream;
}

void LTScriptedWaveOut::Close(void* handle)
{
  Stream* stream = static_cast<Stream*>(handle);
  std::unique_lock<std::mutex> guard(FLock);
  for (size_t i = 0; i < FStreams.size(); ++i)
    if (FStreams[i] == stream)
    {
      // Off the list first, so the worker starts no new fill for it while this waits for a running
      // one.
      FStreams.erase(FStreams.begin() + long(i));
      break;
    }
  // Like a device closing: no fill of this stream runs once Close returns.
  FFinished.wait(guard, [this, stream] { return FBusy != stream; });
  delete stream;
}

void LTScriptedWaveOut::Work()
{
  std::unique_lock<std::mutex> guard(FLock);
  while (!FQuit)
  {
    if (FRequest)
    {
      FRequest = false;
      // Silence of the requested length is the answer if the last stream closes before the worker
      // gets here.
      FRequestBytes.assign(size_t(FRequestLength), 0);
      if (!FStreams.empty())
      {
        // A pull is served by the stream opened last.
        Stream* stream = FStreams.back();
        FBusy = stream;
        std::vector<unsigned char> bytes(static_cast<size_t>(FRequestLength));
        // The callback may take its time or call back into this object, so the lock must not be
        // held across it.
        guard.unlock();
        stream->Fill(stream->Context, bytes.data(), int(bytes.size()));
        guard.lock();
        FBusy = nullptr;
        FRequestBytes = bytes;
      }
      FRequestDone = true;
      FFinished.notify_all();
      continue;
    }
    if (FRunning && !FStreams.empty())
    {
      // A copy, because streams may open or close while the lock is released during a fill.
      std::vector<Stream*> streams = FStreams;
      std::vector<unsigned char> bytes(static_cast<size_t>(FChunk));
      for (Stream* stream : streams)
      {
        // Closed meanwhile?
        bool open = false;
        // Compares pointers only, as a stream closed meanwhile is already deleted.
        for (Stream* s : FStreams)
          open = open || s == stream;
        if (!open)
          continue;
        FBusy = stream;
        guard.unlock();
        stream->Fill(stream->Context, bytes.data(), int(bytes.size()));
        guard.lock();
        FBusy = nullptr;
        FFinished.notify_all();
      }
      // A quit or a pull cuts the interval short; other wakes do not.
      FWake.wait_for(guard, std::chrono::microseconds(FInterval),
                     [this] { return FQuit || FRequest; });
      continue;
    }
    // Needs no condition, as the loop checks everything again after any wake.
    FWake.wait(guard);
  }
}
