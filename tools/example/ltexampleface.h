#ifndef LTEXAMPLEFACE_H
#define LTEXAMPLEFACE_H

#include "common/ltvector.h"

// The example character's face as smooth functions: the skin surface over two
// parameters, the eyes, eyelids, teeth, tongue, mouth cavity and ears, and how each
// of them moves with the face's expression. The mesh samples these functions (rest
// shape and one target per movement) and the texture is painted from them, so both
// agree by construction.
//
// Design space: y up, the face looks along +z, +x is the character's right (so the
// character's left eye lies at negative x); about 2.4 units from the crown to the
// bottom of the neck. The mesh is this times LT_EXAMPLE_SCALE: the player's
// off-screen picture has a 16-bit depth buffer over the camera's depth range of 3000
// units, steps of about 0.046 units, and the head's layers (eyelids over the eyes,
// teeth behind the lips) lie closer together than that at design size.
constexpr float LT_EXAMPLE_SCALE = 100.0f;

// How far each movement of the face is made, 0 at rest and 1 for the full movement.
struct LTFaceExpression
{
  float Open = 0.0f;      // jaw and lips open
  float Round = 0.0f;     // lips rounded and pushed forward
  float Wide = 0.0f;      // lips stretched wide
  float Press = 0.0f;     // lips pressed together
  float BrowLeft = 0.0f;  // left brow up
  float BrowRight = 0.0f; // right brow up
  float Brows = 0.0f;     // both brows up, the inner ends most
  float BlinkLeft = 0.0f; // left eyelids closed
  float BlinkRight = 0.0f;
  float Flare = 0.0f;     // nostrils wider
};

// Fixed points of the face, for placing parts, cameras and for judging pictures.
struct LTFaceLandmarks
{
  LTVector SkullCentre;  // middle of the cranium
  LTVector Eye[2];       // eyeball centres: [0] left (x < 0), [1] right
  float EyeRadius;
  LTVector Brow[2];      // middle of each brow on the skin
  LTVector NoseTip;
  LTVector Mouth;        // middle of the mouth line on the lips
  float MouthHalfWidth;  // from the middle to a corner
  LTVector Chin;         // front of the chin
  float CrownY;          // top of the head
  float NeckBottomY;     // the neck's lowest ring
};

// Sides of the mouth slit: skin vertices on the mouth line exist twice inside the
// mouth, once for the upper lip and once for the lower one.
enum
{
  LT_LIP_NONE = 0,
  LT_LIP_UPPER = 1,
  LT_LIP_LOWER = 2
};

class LTExampleFace
{
public:
  static const LTFaceLandmarks& Landmarks();

  // Skin. Column parameter s in [-1, 1] around the head (0 the front, +-1 the back,
  // positive s on the character's right), row parameter t in [0, 1] from the crown to
  // the bottom of the neck.
  static float ColumnAngle(float s);  // the angle about the vertical axis, 0 at the front
  static LTVector Skin(float s, float t, int lip, const LTFaceExpression& face);
  // Where the skin's colours are laid out: the rest point before the mouth corners
  // rise into the smile, so that the painted lips follow the mouth slit.
  static LTVector SkinPaintPoint(float s, float t);
  // 1 where the skin is hair, 0 where it is bare, soft in between.
  static float HairAmount(float s, float t);
  // Row parameter of the mouth line and the column parameter of the mouth corners.
  static float MouthRow();
  static float MouthCornerColumn();
  // The middle of the neck's cut, the bottom ring.
  static LTVector NeckCutCentre();
  // Rows are spread so that the face gets more of them: RowShare is the share of the
  // rows that lie above row parameter t, RowAtShare its inverse. The row parameter of
  // row i of count (0 the crown, count the neck bottom), and the same for columns (i
  // of count around, 0 at the back).
  static float RowShare(float t);
  static float RowAtShare(float share);
  static float RowParameter(int i, int count);
  static float ColumnParameter(int i, int count);

  // An eyeball point in direction d (unit, eye space = model axes) of eye 0 or 1.
  static LTVector Eye(int eye, const LTVector& d);
  // Eyelids: eye 0 or 1, upper (true) or lower lid; across in [-1, 1] from the eye's
  // corner at lower x to the one at higher x, along in [0, 1] from where the lid is
  // fixed to its rim, outer true for the lid's outer surface.
  static LTVector Lid(int eye, bool upper, float across, float along, bool outer,
                      const LTFaceExpression& face);
  // Teeth: upper (true) or lower row; around in [-1, 1] along the arch, corner 0..3
  // of the cross-section (front top, front bottom, back bottom, back top).
  static LTVector Tooth(bool upper, float around, int corner, const LTFaceExpression& face);
  // Points of the tongue and the mouth cavity in direction d (unit) from their
  // centres; the cavity faces inward.
  static LTVector Tongue(const LTVector& d, const LTFaceExpression& face);
  static LTVector Cavity(const LTVector& d, const LTFaceExpression& face);
  // Ears: side 0 left, 1 right; direction d (unit) of a flattened ellipsoid in the
  // ear's own frame (x across the ear's thickness, outward).
  static LTVector Ear(int side, const LTVector& d);
};

// Where each part finds its colours in the texture: rectangles of texture coordinates
// (u to the right, v downward, 0 to 1 over the whole image).
struct LTTextureRegion
{
  float u0, v0, u1, v1;
  float U(float a) const { return u0 + (u1 - u0) * a; }
  float V(float b) const { return v0 + (v1 - v0) * b; }
};

// The skin takes the upper three quarters: u = (s + 1) / 2 and v = RowShare(t) over the
// region, so that the face, which has the most rows, also has the most texels.
const LTTextureRegion LT_REGION_SKIN = {0.0f, 0.0f, 1.0f, 0.75f};
// Along the bottom: an eye seen from the front (the disc of directions with d.z > 0
// fills the square), the eyelids (across, along), the teeth (around, top to bottom),
// the tongue, the mouth cavity and the ears (ellipsoid directions, front view).
const LTTextureRegion LT_REGION_EYE = {0.0f, 0.75f, 0.25f, 1.0f};
const LTTextureRegion LT_REGION_LID = {0.25f, 0.75f, 0.5f, 1.0f};
const LTTextureRegion LT_REGION_TEETH = {0.5f, 0.75f, 0.625f, 1.0f};
const LTTextureRegion LT_REGION_TONGUE = {0.625f, 0.75f, 0.75f, 1.0f};
const LTTextureRegion LT_REGION_CAVITY = {0.75f, 0.75f, 0.875f, 1.0f};
const LTTextureRegion LT_REGION_EAR = {0.875f, 0.75f, 1.0f, 1.0f};

#endif
