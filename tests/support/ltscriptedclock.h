#ifndef LTSCRIPTEDCLOCK_H
#define LTSCRIPTEDCLOCK_H

#include <cstdint>

// While one exists, the performance counter is gone and the tick count reads a
// value the test sets, so clocks built meanwhile run on the scripted count.
// Restores the real clocks on destruction. One at a time.
class LTScriptedClock
{
public:
  explicit LTScriptedClock(uint32_t start = 1000);
  ~LTScriptedClock();
  LTScriptedClock(const LTScriptedClock&) = delete;
  LTScriptedClock& operator=(const LTScriptedClock&) = delete;

  void Set(uint32_t ticks);
  // Milliseconds; wraps at 2^32 like the real count.
  void Advance(uint32_t milliseconds);
  uint32_t Get() const;
};

#endif
