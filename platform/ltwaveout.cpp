/*
 * Queues caller-owned headers on a handle and feeds their bytes to a back end that pulls from its
 * own thread. A header is prepared, written to the queue, copied out by Fill in as many pulls as
 * it takes, and handed back by ReportDone, after which it can be written again. Reset moves the
 * queue to a second chain that the next Fill reports, and Close reports what is left itself. The
 * handle's Lock guards the chains, header flags, counters and volume; it isn't recursive, so
 * callbacks are called without it.
 */
#include "platform/ltwaveout.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/ltsdlwaveoutbackend.h"

// Headers are linked through their own fields, Next for the queue or reset chain and Reserved for
// the prepared list, so one can be in both at once and must stay at its address until it is
// unprepared.
struct LTWaveOut
{
  LTWaveOutBackend* Backend = nullptr;
  void* Stream = nullptr;
  LTWaveFormat Format{};
  LTWaveOutProc Callback = nullptr;
  uintptr_t Instance = 0;

  // Everything below is shared with the back end's thread.
  std::mutex Lock;
  LTWaveHeader* QueueHead = nullptr; // written, playing in order (chained by Next)
  LTWaveHeader* QueueTail = nullptr;
  uint32_t HeadOffset = 0;           // bytes of QueueHead already taken
  LTWaveHeader* ResetHead = nullptr; // taken back by a reset, to be reported done
  LTWaveHeader* ResetTail = nullptr;
  LTWaveHeader* Prepared = nullptr;  // prepared headers, chained by Reserved
  uint64_t BytesPlayed = 0;
  uint32_t Volume = 0xFFFFFFFFu;
};

namespace
{

std::atomic<LTWaveOutBackend*> GBackend{nullptr};

LTWaveOutBackend* CurrentBackend()
{
  LTWaveOutBackend* backend = GBackend.load();
  return backend ? backend : LTGetSDLWaveOutBackend();
}

bool FormatTaken(const LTWaveFormat& f)
{
  if (f.FormatTag != LT_WAVE_FORMAT_PCM)
    return false;
  if (f.Channels != 1 && f.Channels != 2)
    return false;
  if (f.BitsPerSample != 8 && f.BitsPerSample != 16)
    return false;
  if (f.SamplesPerSec < 1000 || f.SamplesPerSec > 192000)
    return false;
  // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, so 44100 Hz needs a byte rate of 176400. The
  // range check above keeps the product within 32 bits.
  uint32_t blockAlign = uint32_t(f.Channels) * f.BitsPerSample / 8;
  return f.BlockAlign == blockAlign && f.AvgBytesPerSec == f.SamplesPerSec * blockAlign;
}

void Append(LTWaveHeader*& head, LTWaveHeader*& tail, LTWaveHeader* header)
{
  header->Next = nullptr;
  if (tail)
    tail->Next = header;
  else
    head = header;
  tail = header;
}

// Moves the whole chain from behind (head2, tail2) onto (head, tail).
void AppendChain(LTWaveHeader*& head, LTWaveHeader*& tail, LTWaveHeader*& head2, LTWaveHeader*& tail2)
{
  if (!head2)
    return;
  if (tail)
    tail->Next = head2;
  else
    head = head2;
  tail = tail2;
  head2 = tail2 = nullptr;
}

// Hands every header of the chain back and reports it done. A header stays queued
// (LT_WHDR_INQUEUE) until its link has been read under the lock: before that the
// caller may neither write it again nor unprepare and free it.
void ReportDone(LTWaveOut* w, LTWaveHeader* chain)
{
  while (chain)
  {
    LTWaveHeader* next;
    {
      std::lock_guard<std::mutex> guard(w->Lock);
      next = chain->Next;
      chain->Next = nullptr;
      chain->Flags = (chain->Flags & ~LT_WHDR_INQUEUE) | LT_WHDR_DONE;
    }
    // Called without the lock, so that the callback can write or unprepare headers on this handle.
    // It may also free this header, which is why the link was read before.
    if (w->Callback)
      w->Callback(w, LT_WOM_DONE, w->Instance, reinterpret_cast<uintptr_t>(chain), 0);
    chain = next;
  }
}

bool IsPrepared(LTWaveOut* w, LTWaveHeader* header)
{
  for (LTWaveHeader* h = w->Prepared; h; h = reinterpret_cast<LTWaveHeader*>(h->Reserved))
    if (h == header)
      return true;
  return false;
}

void RemovePrepared(LTWaveOut* w, LTWaveHeader* header)
{
  // link points at the field that holds the current header's address, so the first header is
  // unlinked like the others. A header that isn't found leaves the list as it is.
  LTWaveHeader** link = &w->Prepared;
  while (*link && *link != header)
    link = reinterpret_cast<LTWaveHeader**>(&(*link)->Reserved);
  if (*link)
    *link = reinterpret_cast<LTWaveHeader*>(header->Reserved);
  header->Reserved = 0;
}

int ScaleSample16(int sample, uint32_t volume)
{
  // Volume 0x8000 takes 1000 to 1000 * 32768 / 65535 = 500, and -1000 to -500, as division rounds
  // toward zero. The 64-bit cast keeps the sign, which int times uint32_t would lose.
  return int((int64_t(sample) * volume) / 0xFFFF);
}

// Scales the interleaved frames in place by the volume word.
void ApplyVolume(const LTWaveFormat& f, uint32_t volumeWord, unsigned char* bytes, int length)
{
  uint32_t left = volumeWord & 0xFFFF;
  uint32_t right = volumeWord >> 16;
  if (f.Channels == 1)
    right = left;
  if (left == 0xFFFF && right == 0xFFFF)
    return;
  int channels = f.Channels;
  if (f.BitsPerSample == 16)
  {
    int count = length / 2;
    for (int i = 0; i < count; ++i)
    {
      unsigned char* p = bytes + 2 * i;
      int sample = int16_t(uint16_t(p[0] | (p[1] << 8)));
      // Even indexes are the left channel of a stereo stream, so bytes must begin on a frame
      // boundary.
      int scaled = ScaleSample16(sample, (i % channels) == 0 ? left : right);
      uint16_t u = uint16_t(int16_t(scaled));
      p[0] = uint8_t(u & 0xFF);
      p[1] = uint8_t(u >> 8);
    }
  }
  else
  {
    for (int i = 0; i < length; ++i)
    {
      // 8-bit samples are unsigned around 128: at volume 0x8000, 228 becomes 100, then 50, then
      // 178.
      int sample = int(bytes[i]) - 128;
      bytes[i] = uint8_t(ScaleSample16(sample, (i % channels) == 0 ? left : right) + 128);
    }
  }
}

// Runs on the back end's thread: plays queued headers into the device's bytes,
// silence where there is nothing queued, and reports the finished headers.
void Fill(void* context, unsigned char* bytes, int length)
{
  LTWaveOut* w = static_cast<LTWaveOut*>(context);
  LTWaveHeader* doneHead = nullptr;
  LTWaveHeader* doneTail = nullptr;
  int taken = 0;
  uint32_t volume;
  {
    std::lock_guard<std::mutex> guard(w->Lock);
    AppendChain(doneHead, doneTail, w->ResetHead, w->ResetTail);
    volume = w->Volume;
    // With a 3000-byte header and 2048-byte pulls, the first pull leaves HeadOffset at 2048; the
    // second takes the other 952 bytes, finishes the header and goes on with 1096 bytes of the
    // next one.
    while (w->QueueHead && taken < length)
    {
      LTWaveHeader* h = w->QueueHead;
      uint32_t left = h->BufferLength - w->HeadOffset;
      uint32_t n = uint32_t(length - taken) < left ? uint32_t(length - taken) : left;
      // An empty header may have null Data; it takes no bytes and is finished in this same pass.
      if (n > 0)
        memcpy(bytes + taken, h->Data + w->HeadOffset, n);
      taken += int(n);
      w->HeadOffset += n;
      w->BytesPlayed += n;
      if (w->HeadOffset == h->BufferLength)
      {
        // Next must be read before Append clears it.
        w->QueueHead = h->Next;
        if (!w->QueueHead)
          w->QueueTail = nullptr;
        w->HeadOffset = 0;
        Append(doneHead, doneTail, h);
      }
    }
  }
  // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for 16-bit ones. The volume is
  // then applied to the taken bytes only, which are copies, so the caller's data stays as written.
  memset(bytes + taken, w->Format.BitsPerSample == 8 ? 0x80 : 0, size_t(length - taken));
  ApplyVolume(w->Format, volume, bytes, taken);
  ReportDone(w, doneHead);
}

} // namespace

void LTSetWaveOutBackend(LTWaveOutBackend* backend)
{
  GBackend.store(backend);
}

LTWaveOutBackend* LTGetWaveOutBackend()
{
  return CurrentBackend();
}

uint32_t LTWaveOutGetNumDevs()
{
  int count = CurrentBackend()->GetDeviceCount();
  return count > 0 ? uint32_t(count) : 0;
}

uint32_t LTWaveOutOpen(LTWaveOutHandle* handle, uint32_t deviceId, const LTWaveFormat* format,
                       LTWaveOutProc callback, uintptr_t instance, uint32_t flags)
{
  if (!handle)
    return LT_MMSYSERR_INVALPARAM;
  *handle = nullptr;
  if (flags != LT_CALLBACK_NULL && flags != LT_CALLBACK_FUNCTION)
    return LT_MMSYSERR_INVALFLAG;
  if (!format || (flags == LT_CALLBACK_FUNCTION && !callback))
    return LT_MMSYSERR_INVALPARAM;
  LTWaveOutBackend* backend = CurrentBackend();
  int count = backend->GetDeviceCount();
  if (count <= 0)
    return LT_MMSYSERR_NODRIVER;
  if (deviceId != LT_WAVE_MAPPER && deviceId >= uint32_t(count))
    return LT_MMSYSERR_BADDEVICEID;
  if (!FormatTaken(*format))
    return LT_WAVERR_BADFORMAT;
  LTWaveOut* w = new (std::nothrow) LTWaveOut;
  if (!w)
    return LT_MMSYSERR_NOMEM;
  // These are set before Open, as the back end may call Fill on its thread before Open returns.
  // Keeping the back end here lets Close reach the one that made the stream.
  w->Backend = backend;
  w->Format = *format;
  w->Callback = flags == LT_CALLBACK_FUNCTION ? callback : nullptr;
  w->Instance = instance;
  w->Stream = backend->Open(w->Format, &Fill, w);
  if (!w->Stream)
  {
    delete w;
    return LT_MMSYSERR_ALLOCATED;
  }
  *handle = w;
  if (w->Callback)
    w->Callback(w, LT_WOM_OPEN, w->Instance, 0, 0);
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutClose(LTWaveOutHandle w)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  // Returns only when no Fill is running, so a callback on the back end's thread must not close
  // the handle.
  w->Backend->Close(w->Stream);
  w->Stream = nullptr;
  LTWaveHeader* doneHead = nullptr;
  LTWaveHeader* doneTail = nullptr;
  {
    std::lock_guard<std::mutex> guard(w->Lock);
    AppendChain(doneHead, doneTail, w->ResetHead, w->ResetTail);
    AppendChain(doneHead, doneTail, w->QueueHead, w->QueueTail);
    w->HeadOffset = 0;
    // Unprepare before reporting: a caller may free a header once it is done.
    while (LTWaveHeader* h = w->Prepared)
    {
      w->Prepared = reinterpret_cast<LTWaveHeader*>(h->Reserved);
      h->Reserved = 0;
      h->Flags &= ~LT_WHDR_PREPARED;
    }
  }
  // The headers are no longer prepared, so a callback that simply writes one again gets
  // LT_WAVERR_UNPREPARED.
  ReportDone(w, doneHead);
  if (w->Callback)
    w->Callback(w, LT_WOM_CLOSE, w->Instance, 0, 0);
  delete w;
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutPrepareHeader(LTWaveOutHandle w, LTWaveHeader* header, uint32_t size)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  if (!header || size != sizeof(LTWaveHeader) || (!header->Data && header->BufferLength > 0))
    return LT_MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(w->Lock);
  // The flag alone may come from another handle or from uninitialised memory, so the list is
  // searched too. Linking a header in a second time would turn the list into a loop.
  if ((header->Flags & LT_WHDR_PREPARED) && IsPrepared(w, header))
    return LT_MMSYSERR_NOERROR;
  header->Flags = LT_WHDR_PREPARED;
  header->Next = nullptr;
  header->Reserved = reinterpret_cast<uintptr_t>(w->Prepared);
  w->Prepared = header;
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutUnprepareHeader(LTWaveOutHandle w, LTWaveHeader* header, uint32_t size)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  if (!header || size != sizeof(LTWaveHeader))
    return LT_MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(w->Lock);
  if (header->Flags & LT_WHDR_INQUEUE)
    return LT_WAVERR_STILLPLAYING;
  if (!(header->Flags & LT_WHDR_PREPARED))
    return LT_MMSYSERR_NOERROR;
  RemovePrepared(w, header);
  header->Flags &= ~LT_WHDR_PREPARED;
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutWrite(LTWaveOutHandle w, LTWaveHeader* header, uint32_t size)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  if (!header || size != sizeof(LTWaveHeader))
    return LT_MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(w->Lock);
  if (!(header->Flags & LT_WHDR_PREPARED) || !IsPrepared(w, header))
    return LT_WAVERR_UNPREPARED;
  if (header->Flags & LT_WHDR_INQUEUE)
    return LT_WAVERR_STILLPLAYING;
  header->Flags = (header->Flags & ~LT_WHDR_DONE) | LT_WHDR_INQUEUE;
  Append(w->QueueHead, w->QueueTail, header);
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutReset(LTWaveOutHandle w)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> guard(w->Lock);
  // Nothing is reported here and the headers keep LT_WHDR_INQUEUE; ReportDone clears it, from the
  // next Fill or from Close.
  AppendChain(w->ResetHead, w->ResetTail, w->QueueHead, w->QueueTail);
  // The next header written must start at its first byte, not where the old one stopped.
  w->HeadOffset = 0;
  w->BytesPlayed = 0;
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutGetPosition(LTWaveOutHandle w, LTWaveTime* time, uint32_t size)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  if (!time || size != sizeof(LTWaveTime))
    return LT_MMSYSERR_INVALPARAM;
  uint64_t bytes;
  {
    std::lock_guard<std::mutex> guard(w->Lock);
    bytes = w->BytesPlayed;
  }
  switch (time->Type)
  {
  case LT_TIME_SAMPLES:
    time->Value = uint32_t(bytes / w->Format.BlockAlign);
    break;
  case LT_TIME_MS:
    // At 176400 bytes a second, 88200 bytes give 500 ms; multiplying first, in 64 bits, keeps the
    // fraction of a second.
    time->Value = uint32_t(bytes * 1000 / w->Format.AvgBytesPerSec);
    break;
  default:
    time->Type = LT_TIME_BYTES;
    time->Value = uint32_t(bytes);
    break;
  }
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutGetVolume(LTWaveOutHandle w, uint32_t* volume)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  if (!volume)
    return LT_MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(w->Lock);
  *volume = w->Volume;
  return LT_MMSYSERR_NOERROR;
}

uint32_t LTWaveOutSetVolume(LTWaveOutHandle w, uint32_t volume)
{
  if (!w)
    return LT_MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> guard(w->Lock);
  // Takes effect at the next pull, as Fill reads the word once per call. 0xFFFF0000 mutes the left
  // channel and leaves the right unchanged.
  w->Volume = volume;
  return LT_MMSYSERR_NOERROR;
}
