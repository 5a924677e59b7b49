#ifndef LTPROFILER_H
#define LTPROFILER_H

#include "common/ltperformancecounter.h"

// A performance counter of its own type (the animation clock).
class LTProfiler : public LTPerformanceCounter
{
public:
  LTProfiler();
  ~LTProfiler() override;
  void Reset() override;
};

#endif
