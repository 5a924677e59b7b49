#ifndef LTTESTSOUND_H
#define LTTESTSOUND_H

#include <vector>

class LTSound;

// Loads the bytes into the sound in the given format through the sound's raw
// record; false when the record is refused.
bool LTMakeTestSound(LTSound& sound, int channels, int bytesPerSample,
                     const std::vector<unsigned char>& data, int rate = 22050);

// The values as 16-bit little-endian samples, each cut to 16 bits.
std::vector<unsigned char> LTPackSamples16(const std::vector<int>& values);

// n 16-bit samples, never 0 and never scaled to 0 by a volume of 1/16 or more:
// every value differs from its neighbours, so a run of them is found in a
// recording without doubt.
std::vector<unsigned char> LTTestSamples16(int n);

#endif
