#ifndef LTPROGRESS_H
#define LTPROGRESS_H

#include "common/ltperformancecounter.h"

// Receiver of progress reports: the message and the percentage (-1 when idle).
typedef void (*LTProgressCallback)(const char* message, int percent);

// Bytes of a progress message, terminator included; longer messages are cut.
constexpr int LT_PROGRESS_MESSAGE_SIZE = 512;

// Seconds that must pass (strictly) between two percentage reports.
constexpr double LT_PROGRESS_INTERVAL = 0.05;

// Throttled progress reporter: Begin, SetPercent as the work advances, End.
class LTProgress
{
public:
  LTProgress();
  virtual ~LTProgress();

  // Copies the message (at most 511 characters, null gives the empty message),
  // percentage 0, reports.
  void Begin(const char* message);
  // Clamps to 1..100; reports a changed value when more than 0.05 s passed since
  // the last report, else drops it.
  void SetPercent(int percent);
  // Empty message, percentage -1, reports.
  void End();
  // Calls the callback (when set) and restarts the counter.
  void Notify();

  void SetCallback(LTProgressCallback callback) { FCallback = callback; }
  LTProgressCallback GetCallback() const { return FCallback; }
  const char* GetMessage() const { return FMessage; }
  float GetPercent() const { return FPercent; }

private:
  LTPerformanceCounter FCounter;
  char FMessage[LT_PROGRESS_MESSAGE_SIZE];
  float FPercent;
  LTProgressCallback FCallback;
};

// The program-wide reporter. ProgressInit builds it (once) and ProgressExit
// destroys it; both run as static set-up and clean-up of the foundation library,
// so GProgress is there whenever this unit is linked.
extern LTProgress* GProgress;
void ProgressInit();
void ProgressExit();

#endif
