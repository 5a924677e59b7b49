/*
 * Adds no behaviour to the performance counter; Reset only forwards to it.
 */
#include "common/ltprofiler.h"

LTProfiler::LTProfiler()
{
}

LTProfiler::~LTProfiler()
{
}

void LTProfiler::Reset()
{
  LTPerformanceCounter::Reset();
}
