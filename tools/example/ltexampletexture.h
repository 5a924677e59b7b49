#ifndef LTEXAMPLETEXTURE_H
#define LTEXAMPLETEXTURE_H

class LTBitmap;

// Edge of the example head's square texture, in pixels.
constexpr int LT_EXAMPLE_TEXTURE_SIZE = 512;

// Paints the example head's texture (24 bits, the regions of ltexampleface.h): skin in
// gentle tones with rosy cheeks, brows, lips and nostrils where the face has them;
// the eye's white, iris, pupil and highlight; eyelids with their lash line; teeth,
// tongue, the mouth's dark inside and the ears. False when the bitmap cannot be made.
class LTExampleTexture
{
public:
  static bool Paint(LTBitmap* bitmap, int size = LT_EXAMPLE_TEXTURE_SIZE);
};

#endif
