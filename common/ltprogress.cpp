/*
 * Passes progress to a callback, holding back percentage changes that follow the last report too
 * closely. Begin and End report at once, and each report restarts the counter that SetPercent
 * checks. A static object builds the shared reporter at start-up and destroys it at exit.
 */
#include "common/ltprogress.h"

#include <cstring>
#include <new>

LTProgress::LTProgress()
  : FCounter(), FPercent(-1.0f), FCallback(nullptr)
{
  FMessage[0] = '\0';
}

LTProgress::~LTProgress()
{
}

void LTProgress::Begin(const char* message)
{
  // Longer messages keep their first LT_PROGRESS_MESSAGE_SIZE - 1 characters.
  size_t length = message ? strnlen(message, LT_PROGRESS_MESSAGE_SIZE - 1) : 0;
  if (length > 0)
    std::memcpy(FMessage, message, length);
  FMessage[length] = '\0';
  FPercent = 0.0f;
  Notify();
}

void LTProgress::SetPercent(int percent)
{
  if (percent < 1)
    percent = 1;
  else if (percent > 100)
    percent = 100;
  if (float(percent) == FPercent)
    return;
  // A dropped value leaves FPercent alone, so the same percentage can still be reported later.
  if (FCounter.GetElapsed() > LT_PROGRESS_INTERVAL)
  {
    FPercent = float(percent);
    Notify();
  }
}

void LTProgress::End()
{
  FMessage[0] = '\0';
  FPercent = -1.0f;
  Notify();
}

void LTProgress::Notify()
{
  if (FCallback)
    FCallback(FMessage, int(FPercent));
  FCounter.Reset();
}

LTProgress* GProgress = nullptr;

namespace {

// The reporter lives in static storage, so building it cannot run out of memory.
alignas(LTProgress) unsigned char GProgressStorage[sizeof(LTProgress)];

struct LTProgressSetUp
{
  LTProgressSetUp() { ProgressInit(); }
  ~LTProgressSetUp() { ProgressExit(); }
};

LTProgressSetUp GProgressSetUp;

}

void ProgressInit()
{
  if (GProgress)
    return;
  GProgress = new (GProgressStorage) LTProgress();
}

void ProgressExit()
{
  if (!GProgress)
    return;
  // The object was built in static storage, so its destructor is called directly and nothing is
  // freed.
  GProgress->~LTProgress();
  GProgress = nullptr;
}
