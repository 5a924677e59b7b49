#ifndef LTSDLWAVEOUTBACKEND_H
#define LTSDLWAVEOUTBACKEND_H

#include "platform/ltwaveout.h"

// Wave output's default back end over SDL: the audio subsystem only (signal handlers
// left alone), started on first use and kept; 512-frame device buffers. The driver
// comes from SDL's own choice (SDL_AUDIODRIVER). Shutdown stops SDL's audio when no
// stream of it is open, so that the next use starts it again (with the driver then
// chosen); false when a stream is still open.
LTWaveOutBackend* LTGetSDLWaveOutBackend();
bool LTShutdownSDLWaveOut();

// Frames per device buffer asked of SDL.
constexpr int LT_WAVE_OUT_DEVICE_FRAMES = 512;

#endif
