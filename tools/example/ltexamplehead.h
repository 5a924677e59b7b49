#ifndef LTEXAMPLEHEAD_H
#define LTEXAMPLEHEAD_H

class LTMaterial;
class LTMorphChannel;
class LTPolygonMesh;
class LTScene;
class LTSkeleton;

// The morph frames of the example head: the speech channels the speech generator
// drives, in the order they are stored.
constexpr int LT_EXAMPLE_FRAME_COUNT = 10;
extern const char* const GExampleFrameNames[LT_EXAMPLE_FRAME_COUNT];

// Grid sizes of the head's skin.
constexpr int LT_EXAMPLE_COLUMNS = 48;
constexpr int LT_EXAMPLE_ROWS = 44;

// Names of the head's chunks and bones.
constexpr const char* LT_EXAMPLE_HEAD_NAME = "Geo_Head";
constexpr const char* LT_EXAMPLE_HEAD_BONE = "Bone_Head";
constexpr const char* LT_EXAMPLE_NECK_BONE = "Bone_Neck";

// The materials of the head's polygons: skin (skin, eyelids, ears), eyes, and the
// inside of the mouth (teeth, tongue, cavity).
struct LTExampleMaterials
{
  LTMaterial* Skin = nullptr;
  LTMaterial* Eyes = nullptr;
  LTMaterial* Mouth = nullptr;
};

// What LTExampleHead::Build made; the scene owns all of it.
struct LTExampleHeadParts
{
  LTPolygonMesh* Mesh = nullptr;
  LTMorphChannel* Morph = nullptr;
  LTSkeleton* Skeleton = nullptr;
  int LowestRing = 0;  // vertices in the neck's lowest ring (and its cap), not turned
};

// Builds the mesh "Geo_Head" of a stylised human head from LTExampleFace: one skin
// (quads, with triangle fans at the crown and the neck's cut) with a mouth slit,
// eyeballs, eyelids, teeth, tongue, a mouth cavity that faces inward, and ears, all
// closed parts of the one mesh; its morph channel with one frame per movement of
// the face; and a skeleton whose "Bone_Head" lists every vertex but the neck's
// lowest ring. The first 460 vertices are skin rings around the middle of the skull.
class LTExampleHead
{
public:
  // False when the scene cannot take the chunks or memory runs out.
  static bool Build(LTScene* scene, const LTExampleMaterials& materials, LTExampleHeadParts& parts);
};

#endif
