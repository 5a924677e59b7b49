#ifndef LTWAVEOUT_H
#define LTWAVEOUT_H

#include <cstdint>

// Wave output: queued PCM buffers played on the default audio device, one handle
// per open stream. The buffers are played through a back end that pulls bytes on a
// thread of its own (SDL's audio thread, see ltsdlwaveoutbackend.h, or a test back
// end); finished buffers are reported to the open callback on that thread.
//
// Rules of this layer:
// - A handle plays the written buffers in order, then silence until the next write.
// - The position counts only the bytes taken from written buffers, never the
//   silence between them; reset sets it back to 0.
// - The volume word (left channel in the low 16 bits, right in the high 16; a mono
//   stream uses the low half) scales every sample as it is taken: 0xFFFF plays the
//   samples unchanged.
// - Reset takes back every queued buffer: each is handed back (marked done) and
//   reported by the back end's thread on its next pull. Until a header is handed
//   back it stays queued (LT_WHDR_INQUEUE): write and unprepare refuse it.
// - Close never fails for a valid handle: it stops the back end first (no pull
//   runs after that), reports every buffer still queued done on the calling thread,
//   unprepares every header still prepared on the handle, then sends LT_WOM_CLOSE.
//   After close the handle is gone and the headers may be freed.
// - Only PCM, mono or stereo, 8 or 16 bits, 1000 to 192000 Hz with consistent
//   block alignment and byte rate is taken; any other format gives
//   LT_WAVERR_BADFORMAT, as from a device that does not take it.

// Format tag of PCM data in an LTWaveFormat.
constexpr uint16_t LT_WAVE_FORMAT_PCM = 1;

// The format of a stream.
struct LTWaveFormat
{
  uint16_t FormatTag;      // LT_WAVE_FORMAT_PCM
  uint16_t Channels;
  uint32_t SamplesPerSec;
  uint32_t AvgBytesPerSec; // SamplesPerSec * BlockAlign
  uint16_t BlockAlign;     // Channels * BitsPerSample / 8
  uint16_t BitsPerSample;
  uint16_t ExtraSize;      // 0 for PCM
};

// Result codes.
enum
{
  LT_MMSYSERR_NOERROR = 0,
  LT_MMSYSERR_ERROR = 1,
  LT_MMSYSERR_BADDEVICEID = 2,
  LT_MMSYSERR_ALLOCATED = 4,
  LT_MMSYSERR_INVALHANDLE = 5,
  LT_MMSYSERR_NODRIVER = 6,
  LT_MMSYSERR_NOMEM = 7,
  LT_MMSYSERR_INVALFLAG = 10,
  LT_MMSYSERR_INVALPARAM = 11,
  LT_WAVERR_BADFORMAT = 32,
  LT_WAVERR_STILLPLAYING = 33,
  LT_WAVERR_UNPREPARED = 34
};

// Callback messages.
enum
{
  LT_WOM_OPEN = 0x3BB,
  LT_WOM_CLOSE = 0x3BC,
  LT_WOM_DONE = 0x3BD
};

// The system's default device.
constexpr uint32_t LT_WAVE_MAPPER = 0xFFFFFFFFu;

// Open flags: how finished buffers are reported.
constexpr uint32_t LT_CALLBACK_NULL = 0x00000000u;
constexpr uint32_t LT_CALLBACK_FUNCTION = 0x00030000u;

// Header flags.
constexpr uint32_t LT_WHDR_DONE = 0x00000001u;
constexpr uint32_t LT_WHDR_PREPARED = 0x00000002u;
constexpr uint32_t LT_WHDR_INQUEUE = 0x00000010u;

// Position formats.
constexpr uint32_t LT_TIME_MS = 0x0001u;
constexpr uint32_t LT_TIME_SAMPLES = 0x0002u;
constexpr uint32_t LT_TIME_BYTES = 0x0004u;

struct LTWaveOut;
typedef LTWaveOut* LTWaveOutHandle;

// One block of samples handed to a handle. Data, BufferLength and User belong to
// the caller; Flags, Next and Reserved to this layer once the header is prepared.
struct LTWaveHeader
{
  unsigned char* Data;
  uint32_t BufferLength;
  uint32_t BytesRecorded;
  uintptr_t User;
  uint32_t Flags;
  uint32_t Loops;
  LTWaveHeader* Next;
  uintptr_t Reserved;
};

struct LTWaveTime
{
  uint32_t Type;  // LT_TIME_*; set to the format actually given
  uint32_t Value; // bytes, samples or milliseconds, wrapping at 2^32
};

// (handle, message, instance, first parameter, second parameter). LT_WOM_DONE
// passes the finished header as the first parameter; it arrives on the back end's
// thread (or on the thread that closes the handle, see above).
typedef void (*LTWaveOutProc)(LTWaveOutHandle handle, unsigned message, uintptr_t instance,
                              uintptr_t param1, uintptr_t param2);

// Number of output devices; 0 when the machine has none.
uint32_t LTWaveOutGetNumDevs();
// Opens a stream on the device (LT_WAVE_MAPPER or 0 .. count - 1, all the default
// device) in the format. flags: LT_CALLBACK_NULL or LT_CALLBACK_FUNCTION with the
// callback. *handle is null on failure.
uint32_t LTWaveOutOpen(LTWaveOutHandle* handle, uint32_t deviceId, const LTWaveFormat* format,
                       LTWaveOutProc callback, uintptr_t instance, uint32_t flags);
uint32_t LTWaveOutClose(LTWaveOutHandle handle);
// size is sizeof(LTWaveHeader).
uint32_t LTWaveOutPrepareHeader(LTWaveOutHandle handle, LTWaveHeader* header, uint32_t size);
// LT_WAVERR_STILLPLAYING while the header is queued.
uint32_t LTWaveOutUnprepareHeader(LTWaveOutHandle handle, LTWaveHeader* header, uint32_t size);
// The header must be prepared and not queued.
uint32_t LTWaveOutWrite(LTWaveOutHandle handle, LTWaveHeader* header, uint32_t size);
uint32_t LTWaveOutReset(LTWaveOutHandle handle);
// size is sizeof(LTWaveTime). Bytes, samples or milliseconds played since open or
// the last reset; any other type is answered in bytes.
uint32_t LTWaveOutGetPosition(LTWaveOutHandle handle, LTWaveTime* time, uint32_t size);
uint32_t LTWaveOutGetVolume(LTWaveOutHandle handle, uint32_t* volume);
uint32_t LTWaveOutSetVolume(LTWaveOutHandle handle, uint32_t volume);

// The device under this layer. Open starts a stream in a format already checked
// by this layer and calls fill(context, bytes, length) from the back end's own
// thread whenever the device wants the next bytes; fill writes all length bytes.
// Close stops it: when Close returns, no fill of that stream runs or will run.
class LTWaveOutBackend
{
public:
  typedef void (*FillFunction)(void* context, unsigned char* bytes, int length);

  virtual ~LTWaveOutBackend() {}
  virtual int GetDeviceCount() = 0;
  // A stream, or null when the device cannot be opened.
  virtual void* Open(const LTWaveFormat& format, FillFunction fill, void* context) = 0;
  virtual void Close(void* stream) = 0;
};

// The back end used from now on; null restores SDL's (LTGetSDLWaveOutBackend). Only
// while no handle is open.
void LTSetWaveOutBackend(LTWaveOutBackend* backend);
LTWaveOutBackend* LTGetWaveOutBackend();

#endif
