#ifndef LTSYSTEMCLOCK_H
#define LTSYSTEMCLOCK_H

#include <cstdint>

// Stand-ins for the high-resolution performance counter and the millisecond tick
// count, over CLOCK_MONOTONIC.

// Counts per second of the performance counter; false when there is none.
bool LTQueryPerformanceFrequency(int64_t* frequency);
// Current performance-counter reading; false when there is none.
bool LTQueryPerformanceCounter(int64_t* count);
// Milliseconds since system start, wrapping at 2^32 like the system's tick count.
uint32_t LTGetTickCount();

// Test hooks: take the performance counter away (or give it back), and replace the
// tick count (null restores the real one).
void LTSetPerformanceCounterAvailable(bool available);
void LTSetTickCountSource(uint32_t (*source)());

#endif
