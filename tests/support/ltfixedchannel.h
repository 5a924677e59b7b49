#ifndef LTFIXEDCHANNEL_H
#define LTFIXEDCHANNEL_H

#include "audio/ltsoundchannel.h"

// A sound channel whose play position is whatever the test sets.
class LTFixedChannel : public LTSoundChannel
{
public:
  explicit LTFixedChannel(int position = 0) : Position(position) {}
  int GetPosition() override { return Position; }

  int Position;
};

#endif
