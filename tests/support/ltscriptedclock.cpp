/*
 * Feeds the system clock's tick count from one file-level variable, which the constructor installs
 * and the destructor takes out again.
 */
#include "support/ltscriptedclock.h"

#include "platform/ltsystemclock.h"

namespace {

// Kept outside the class because the tick source is a plain function with no object to read from.
uint32_t GScriptedTicks = 0;

uint32_t ScriptedTicks()
{
  return GScriptedTicks;
}

}

LTScriptedClock::LTScriptedClock(uint32_t start)
{
  GScriptedTicks = start;
  LTSetPerformanceCounterAvailable(false);
  LTSetTickCountSource(ScriptedTicks);
}

LTScriptedClock::~LTScriptedClock()
{
  LTSetTickCountSource(nullptr);
  LTSetPerformanceCounterAvailable(true);
}

void LTScriptedClock::Set(uint32_t ticks)
{
  GScriptedTicks = ticks;
}

void LTScriptedClock::Advance(uint32_t milliseconds)
{
  GScriptedTicks += milliseconds;
}

uint32_t LTScriptedClock::Get() const
{
  return GScriptedTicks;
}
