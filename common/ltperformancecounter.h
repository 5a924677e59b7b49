#ifndef LTPERFORMANCECOUNTER_H
#define LTPERFORMANCECOUNTER_H

// Frequency that marks a clock without a performance counter: its readings come
// from the millisecond tick count instead.
constexpr double LT_NO_COUNTER_FREQUENCY = 18.2;

// Elapsed time in seconds over the high-resolution performance counter, or over
// the 32-bit millisecond tick count where there is none.
class LTPerformanceCounter
{
public:
  LTPerformanceCounter();
  virtual ~LTPerformanceCounter();
  virtual void Reset();
  virtual double GetFrequency() const;
  // Seconds since construction or the last Reset. On the tick count it is the
  // unsigned 32-bit difference of the counts, so it never runs backwards when
  // the count wraps.
  virtual double GetElapsed() const;

  // Counts per second of the performance counter; LT_NO_COUNTER_FREQUENCY when
  // the system has none.
  static double QueryFrequency();
  // The clock reading in seconds.
  double GetTime() const;

protected:
  double FFrequency;
  double FStartTime;
};

#endif
