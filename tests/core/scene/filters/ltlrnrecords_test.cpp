// Records of the single chunk types: older versions and the checks of invalid content.
#include "core/scene/filters/ltlrnhandler.h"

#include "core/scene/filters/ltlrnreader.h"
#include "ltlrntestscene.h"
#include "support/ltteststream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lrntest;

namespace
{

// Records are built byte by byte, joined under a list of chunk types, wrapped as a file and read
// into a scene, whose contents and result code are then checked. Types and records must come in
// the same order, since a chunk's position in the list is also the number by which others refer to
// it. Several tests place a placement named "after" behind the record under test: its name arrives
// intact only if the reader consumed exactly the right number of bytes. Offsets patched with Put32
// depend on the names and field order that the helpers write.
int Read(const std::vector<int>& types, const Bytes& records, LTScene& scene)
{
  return ReadBytes(FileOf(ChunkList(types, records)), scene);
}

void PushVector(Bytes& b, float x, float y, float z)
{
  PushFloat(b, x);
  PushFloat(b, y);
  PushFloat(b, z);
}

// Writes 2 + 4 + 70 bytes plus the name. An empty name still takes its two length bytes, which
// makes 78 in total.
void PushPlacement(Bytes& b, int parent, const std::string& name = "")
{
  Push16(b, 1);
  Push32(b, parent);
  PushIdentity(b);
  PushString(b, name);
}

// Mesh record of the given version: vertices 0..3, then the polygon entries.
Bytes MeshRecord(int version, const Bytes& polygons, int polygonCount, const std::string& name = "m")
{
  Bytes b;
  Push16(b, version);
  Push32(b, 4);
  for (int i = 0; i < 4; i++)
    PushVector(b, (float)i, 0, 0);
  // Rest positions exist from version 3 on. They have y = 1 where the current positions have y =
  // 0, so a test can tell which set landed where.
  if (version >= 3)
    for (int i = 0; i < 4; i++)
      PushVector(b, (float)i, 1, 0);
  // The count is independent of the entries passed in, so a test can announce 1000 polygons and
  // supply none.
  Push32(b, polygonCount);
  b.insert(b.end(), polygons.begin(), polygons.end());
  if (version >= 2)
    PushString(b, name);
  if (version >= 3)
    b.push_back(1);
  return b;
}

// The corner count is written as given, while the indexes decide how many corners follow, so the
// two can be made to disagree. The flags word belongs to version 3 only; for versions 1 and 2 it
// must be left out or the next field shifts by four bytes.
Bytes PolygonEntry(int n, const std::vector<int>& indexes, int material, bool flags, int flagValue = 1)
{
  Bytes b;
  Push16(b, n);
  for (int i : indexes)
    Push32(b, i);
  for (size_t k = 0; k < indexes.size(); k++)
  {
    PushFloat(b, 0.5f);
    PushFloat(b, 0.25f);
  }
  Push32(b, material);
  if (flags)
    Push32(b, flagValue);
  return b;
}

struct BoneSpec
{
  // Position of the parent in the same bone list, or -1 for none. It may point forward to a bone
  // not yet written.
  int parent;
  std::vector<int> indexes;
};

// Skeleton record: no mesh, the bones with identity matrices, the root, the skin
// (version 2) of one vertex per link list given.
Bytes SkeletonRecord(int version, const std::vector<BoneSpec>& bones, int root,
                     const std::vector<std::vector<int>>& skin = {})
{
  Bytes b;
  Push16(b, version);
  PushString(b, "skel");
  Push32(b, -1);
  Push32(b, (int)bones.size());
  for (const BoneSpec& bone : bones)
  {
    PushString(b, "bone");
    Push32(b, bone.parent);
    PushIdentity(b);
    PushIdentity(b);
    Push32(b, (int)bone.indexes.size());
    for (int i : bone.indexes)
      Push32(b, i);
  }
  Push32(b, root);
  // A version 1 record ends with the root, so a skin passed along with it is not written.
  if (version >= 2)
  {
    Push32(b, (int)skin.size());
    for (const std::vector<int>& links : skin)
    {
      Push32(b, (int)links.size());
      for (int bone : links)
      {
        Push32(b, bone);
        PushVector(b, 1, 2, 3);
        // The weight is stored as a raw 32-bit integer, and the skin link test expects the same
        // bits back. With the bone index and the vector, one link takes 4 + 12 + 4 = 20 bytes.
        Push32(b, 0x3F000000);
      }
    }
  }
  return b;
}

Bytes SpeechRecord(const std::vector<std::vector<float>>& tracks, int clip)
{
  Bytes b;
  Push16(b, 1);
  PushString(b, "speech");
  Push32(b, 30);
  Push32(b, (int)tracks.size());
  for (size_t t = 0; t < tracks.size(); t++)
  {
    // IDs start at 10, so a track's ID cannot be mistaken for its position: the second track has
    // ID 11.
    Push32(b, (int)t + 10);
    Push32(b, (int)tracks[t].size());
    for (float v : tracks[t])
      PushFloat(b, v);
  }
  Push32(b, clip);
  return b;
}

// Morph channel record of version 4: the frame count, for one frame its vertex
// count (and no entries), the target; padded, so that the counts and not the end
// of the record decide.
Bytes MorphChannelRecord(int frames, int vertices, int target)
{
  Bytes b;
  Push16(b, 4);
  PushString(b, "l");
  Push32(b, frames);
  // With a negative or huge count the reader must stop at the count itself, so nothing is written
  // for those frames.
  if (frames == 1)
    Push32(b, vertices);
  PushString(b, "n");
  Push32(b, target);
  b.resize(b.size() + 16);
  return b;
}

// Bone channel record: the skeleton reference, the frame count and, for one frame,
// its position count.
Bytes BoneChannelRecord(int skeleton, int frames, int positions)
{
  Bytes b;
  Push16(b, 1);
  Push32(b, skeleton);
  Push32(b, frames);
  if (frames == 1)
    Push32(b, positions);
  return b;
}

} // namespace

// Polygon meshes -------------------------------------------------------------

TEST(LTLRNRecords, MeshVersionOneHasVerticesAndPolygonsOnly)
{
  LTScene scene;
  const Bytes polygon = PolygonEntry(3, {0, 1, 2}, -1, false);
  ASSERT_EQ(Read({LT_CHUNK_POLYGONMESH}, MeshRecord(1, polygon, 1), scene), LT_OK);
  LTPolygonMesh* mesh = scene.GetMesh(0);
  ASSERT_EQ(mesh->GetVertexCount(), 4);
  EXPECT_EQ(mesh->GetName().Length(), 0);
  EXPECT_FALSE(mesh->GetShaded());
  // Version 1 stores one position per vertex, so the reader has to use it as the rest position as
  // well.
  for (int i = 0; i < 4; i++)
    ExpectVectorEq(*mesh->GetOriginalVertex(i), *mesh->GetVertex(i));
  ASSERT_EQ(mesh->GetPolygonCount(), 1);
  // Without a flags word in the record, a polygon comes out visible.
  EXPECT_EQ(mesh->GetPolygon(0)->GetFlags(), LT_POLYGON_VISIBLE);
  EXPECT_EQ(mesh->GetPolygon(0)->GetTexCoord(2).u, 0.5f);
  EXPECT_EQ(mesh->GetPolygon(0)->GetMaterial(), nullptr);
}

TEST(LTLRNRecords, MeshVersionTwoEndsWithTheName)
{
  LTScene scene;
  const Bytes polygon = PolygonEntry(4, {3, 2, 1, 0}, -1, false);
  // The name is the last field of this version; the shading byte is missing, and shading stays
  // off.
  ASSERT_EQ(Read({LT_CHUNK_POLYGONMESH}, MeshRecord(2, polygon, 1, "Geo_Head"), scene), LT_OK);
  LTPolygonMesh* mesh = scene.GetMesh(0);
  EXPECT_STREQ(mesh->GetName().CStr(), "Geo_Head");
  EXPECT_FALSE(mesh->GetShaded());
  ASSERT_EQ(mesh->GetPolygonCount(), 1);
  EXPECT_EQ(mesh->GetPolygon(0)->GetCount(), 4);
  // Created in file order, not reversed.
  EXPECT_EQ(mesh->GetPolygon(0)->GetVertexIndex(0), 3);
  EXPECT_EQ(mesh->GetPolygon(0)->GetVertexIndex(3), 0);
}

TEST(LTLRNRecords, MeshVersionThreeHasRestPositionsFlagsAndShading)
{
  LTScene scene;
  // Material 1 is a forward reference: the chunk is listed after the mesh, so the link can be made
  // although its record has not been reached when the polygon is read.
  Bytes records = MeshRecord(3, PolygonEntry(3, {0, 1, 3}, 1, true, 6), 1);
  Push16(records, 1);  // the material, listed after the mesh
  PushString(records, "mat");
  for (int i = 0; i < 4; i++)
    PushVector(records, 1, 1, 1);
  PushFloat(records, 0);
  PushFloat(records, 1);
  Push32(records, -1);
  ASSERT_EQ(Read({LT_CHUNK_POLYGONMESH, LT_CHUNK_MATERIAL}, records, scene), LT_OK);
  LTPolygonMesh* mesh = scene.GetMesh(0);
  // The mesh helper wrote y = 0 first and y = 1 second, which shows that the first set is the
  // current shape and the second the rest shape.
  EXPECT_EQ(mesh->GetVertex(2)->y, 0.0f);
  EXPECT_EQ(mesh->GetOriginalVertex(2)->y, 1.0f);
  EXPECT_EQ(mesh->GetPolygon(0)->GetFlags(), 6);
  EXPECT_EQ(mesh->GetPolygon(0)->GetMaterial(), scene.GetChunk(1));
  EXPECT_TRUE(mesh->GetShaded());
}

TEST(LTLRNRecords, MeshVersionZeroIsTwoBytes)
{
  // A version below 1 has no body, whether zero or negative. If the reader took anything beyond
  // the two version bytes, the placement behind it would be misread.
  for (int version : {0, -5})
  {
    LTScene scene;
    Bytes records;
    Push16(records, version);
    PushPlacement(records, -1, "after");
    ASSERT_EQ(Read({LT_CHUNK_POLYGONMESH, LT_CHUNK_PLACEMENT}, records, scene), LT_OK);
    EXPECT_EQ(scene.GetMesh(0)->GetVertexCount(), 0);
    EXPECT_EQ(scene.GetMesh(0)->GetPolygonCount(), 0);
    EXPECT_STREQ(scene.GetChunk(1)->GetName().CStr(), "after");
  }
}

// Textures and materials ---------------------------------------------------

TEST(LTLRNRecords, TextureVersionOneHasNoCompressedByte)
{
  Bytes records;
  Push16(records, 1);
  PushString(records, "t");
  records.push_back(1);  // embedded: a bitmap record follows at once
  // The bitmap has its own version, then a word of 0, width 2, height 1 and 24 bits, followed by 2
  // * 1 * 3 = 6 pixel bytes.
  Push16(records, 1);
  Push32(records, 0);
  Push32(records, 2);
  Push32(records, 1);
  Push32(records, 24);
  for (int i = 0; i < 6; i++)
    records.push_back((unsigned char)(10 * i));
  PushString(records, "t.bmp");
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_TEXTURE}, records, scene), LT_OK);
  LTTexture* texture = static_cast<LTTexture*>(scene.GetChunk(0));
  EXPECT_TRUE(texture->IsEmbedded());
  EXPECT_FALSE(texture->GetCompressed());
  ASSERT_EQ(texture->GetBitmap()->GetWidth(), 2);
  // The second pixel has the bytes 30, 40, 50, that is 1E, 28, 32. The first byte is the lowest in
  // the result, hence 0x32281E.
  EXPECT_EQ(texture->GetBitmap()->GetPixel(1, 0), 0x32281Eu);
  EXPECT_STREQ(texture->GetFileName().CStr(), "t.bmp");
  EXPECT_TRUE(texture->IsEmbedded());
}

TEST(LTLRNRecords, TextureNotEmbeddedStillHasCompressedByteAndFileName)
{
  for (int version : {2, 3})
  {
    Bytes records;
    Push16(records, version);
    PushString(records, "t");
    records.push_back(0);
    // The compressed flag is kept even though no image data follows.
    records.push_back(1);
    PushString(records, "wood.jpg");
    LTScene scene;
    ASSERT_EQ(Read({LT_CHUNK_TEXTURE}, records, scene), LT_OK);
    LTTexture* texture = static_cast<LTTexture*>(scene.GetChunk(0));
    EXPECT_FALSE(texture->IsEmbedded());
    EXPECT_TRUE(texture->GetCompressed());
    // Reading the record only stores the file name; the image itself is not loaded at this point.
    EXPECT_EQ(texture->GetState(), LT_TEXTURE_NOTLOADED);
    EXPECT_STREQ(texture->GetFileName().CStr(), "wood.jpg");
  }
}

TEST(LTLRNRecords, JpegThatDoesNotDecodeDoesNotStopTheFile)
{
  Bytes records;
  Push16(records, 3);
  PushString(records, "t");
  records.push_back(1);
  records.push_back(1);
  Push16(records, 1);  // stored data block of garbage
  Push32(records, -1);
  Push32(records, 6);
  for (int i = 0; i < 6; i++)
    records.push_back(0x42);
  PushString(records, "after");
  LTScene scene;
  // The block states its own length, so the reader can step over the six bytes and find the file
  // name even though the image is unusable.
  ASSERT_EQ(Read({LT_CHUNK_TEXTURE}, records, scene), LT_OK);
  EXPECT_STREQ(static_cast<LTTexture*>(scene.GetChunk(0))->GetFileName().CStr(), "after");

  // A block that is cut short is a short read.
  Bytes cut(records.begin(), records.begin() + 2 + 3 + 2 + 10 + 3);
  // The cut keeps 20 bytes: version 2, name 3, flags 2, block header 10 and three of the six data
  // bytes.
  LTScene partial;
  EXPECT_EQ(Read({LT_CHUNK_TEXTURE}, cut, partial), LT_ERR_READ);
}

TEST(LTLRNRecords, BitmapRecordFaultsEndTheRead)
{
  Bytes header;
  Push16(header, 3);
  PushString(header, "t");
  header.push_back(1);
  header.push_back(0);
  Push16(header, 1);
  Push32(header, 0);
  // 30000 * 30000 * 4 is 3,600,000,000 bytes, more than a signed 32-bit integer holds. The size
  // must be computed in a wider type for the missing pixels to be noticed as a short read.
  Bytes huge = header;
  Push32(huge, 30000);
  Push32(huge, 30000);
  Push32(huge, 32);
  LTScene scene;
  EXPECT_EQ(Read({LT_CHUNK_TEXTURE}, huge, scene), LT_ERR_READ);
}

TEST(LTLRNRecords, MaterialTextureMustBeATexture)
{
  Bytes records;
  Push16(records, 1);
  PushString(records, "m");
  for (int i = 0; i < 12; i++)
    PushFloat(records, 0.5f);
  PushFloat(records, 1);
  PushFloat(records, 1);
  Push32(records, 1);
  Push16(records, 0);  // a mesh of version 0
  LTScene scene;
  EXPECT_EQ(Read({LT_CHUNK_MATERIAL, LT_CHUNK_POLYGONMESH}, records, scene), LT_ERR_CORRUPT);
  LTScene good;
  // The same bytes are read again with chunk 1 typed as a texture. Only the type differs, so it
  // alone decides between the two results.
  ASSERT_EQ(Read({LT_CHUNK_MATERIAL, LT_CHUNK_TEXTURE}, records, good), LT_OK);
  EXPECT_EQ(static_cast<LTMaterial*>(good.GetChunk(0))->GetTexture(), good.GetChunk(1));
  EXPECT_EQ(static_cast<LTMaterial*>(good.GetChunk(0))->GetOpacity(), 1.0f);
}

TEST(LTLRNRecords, MaterialVersionZeroKeepsItsDefaults)
{
  Bytes records;
  Push16(records, 0);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_MATERIAL}, records, scene), LT_OK);
  LTMaterial* material = static_cast<LTMaterial*>(scene.GetChunk(0));
  // The record is just its version, so these values come from the material's construction and not
  // from the file.
  EXPECT_EQ(material->GetDiffuse().r, 1.0f);
  EXPECT_EQ(material->GetOpacity(), 1.0f);
}

TEST(LTLRNRecords, RecordsCutShortKeepDefaultsAfterTheCut)
{
  LTScene defaults;
  // Chunks constructed directly supply the expected defaults, so the test does not repeat their
  // values and follows them if they change.
  const LTMaterial* freshMaterial = new LTMaterial(&defaults);
  const LTCamera* freshCamera = new LTCamera(&defaults);

  // Material cut inside the ambient colour: the diffuse colour arrived.
  Bytes material;
  Push16(material, 1);
  PushString(material, "m");
  PushVector(material, 0.25f, 0.5f, 0.75f);
  // Only the first of the three ambient components is present. The partly read colour must be
  // dropped as a whole, leaving the default.
  PushFloat(material, 0.1f);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_MATERIAL}, material, scene), LT_ERR_READ);
  // A failed read leaves the chunk in the scene, filled up to the last complete field.
  ASSERT_EQ(scene.GetChunkCount(), 1);
  const LTMaterial* m = static_cast<LTMaterial*>(scene.GetChunk(0));
  EXPECT_EQ(m->GetDiffuse().g, 0.5f);
  EXPECT_EQ(m->GetAmbient().r, freshMaterial->GetAmbient().r);
  EXPECT_EQ(m->GetSpecular().r, freshMaterial->GetSpecular().r);
  EXPECT_EQ(m->GetShininess(), freshMaterial->GetShininess());
  EXPECT_EQ(m->GetOpacity(), freshMaterial->GetOpacity());

  // Camera cut inside its rotation (the long name keeps the record above the
  // smallest camera record, so the chunk is made).
  Bytes camera;
  Push16(camera, 1);
  PushString(camera, "a camera of long name");
  Push32(camera, 0);
  PushVector(camera, 1, 2, 3);
  Push16(camera, 1);
  // One of three angles, so the read ends before the field of view and the values after it.
  PushFloat(camera, 0.5f);
  LTScene cameraScene;
  ASSERT_EQ(Read({LT_CHUNK_CAMERA}, camera, cameraScene), LT_ERR_READ);
  ASSERT_EQ(cameraScene.GetChunkCount(), 1);
  const LTCamera* c = static_cast<LTCamera*>(cameraScene.GetChunk(0));
  EXPECT_EQ(c->GetPosition().y, 2.0f);
  EXPECT_EQ(c->GetFieldOfView(), freshCamera->GetFieldOfView());
  EXPECT_EQ(c->GetNear(), freshCamera->GetNear());
  EXPECT_EQ(c->GetFar(), freshCamera->GetFar());
  EXPECT_EQ(c->GetZoom(), freshCamera->GetZoom());

  // Speech script cut inside its rate.
  Bytes speech;
  Push16(speech, 1);
  PushString(speech, "a voice of long name");
  // Two of the rate's four bytes. Taken as they stand they would give 10, so the expected 30 shows
  // that the incomplete value was not used.
  speech.push_back(10);
  speech.push_back(0);
  LTScene speechScene;
  ASSERT_EQ(Read({LT_CHUNK_SPEECHSCRIPT}, speech, speechScene), LT_ERR_READ);
  ASSERT_EQ(speechScene.GetChunkCount(), 1);
  EXPECT_EQ(static_cast<LTSpeechScript*>(speechScene.GetChunk(0))->GetRate(), 30);
}

TEST(LTLRNRecords, NegativeStringLengthIsCorrupt)
{
  Bytes records;
  Push16(records, 1);
  Push16(records, -1);
  LTScene scene;
  EXPECT_EQ(Read({LT_CHUNK_MATERIAL}, records, scene), LT_ERR_CORRUPT);
  Bytes shortName;
  Push16(shortName, 1);
  // A length of 20 is possible in itself, but only one byte follows. That makes it a short read,
  // where a length of -1 is corrupt whatever follows.
  Push16(shortName, 20);
  shortName.push_back('a');
  EXPECT_EQ(Read({LT_CHUNK_MATERIAL}, shortName, scene), LT_ERR_READ);
}

// Cameras ------------------------------------------------------------------

TEST(LTLRNRecords, CameraVersionZeroIsReadInFullAndZeroZoomIsRaised)
{
  // Version 0 has a full body here, unlike meshes and materials, whose version 0 is two bytes. The
  // same number must not be handled alike for each chunk type.
  Bytes records;
  Push16(records, 0);
  PushString(records, "cam");
  Push32(records, 1);
  PushVector(records, 1, 2, 3);
  // The rotation is a record within the record, with a version of its own.
  Push16(records, 1);
  PushVector(records, 0.1f, 0.2f, 0.3f);
  PushFloat(records, 0.7f);
  PushFloat(records, 2);
  PushFloat(records, 200);
  PushFloat(records, 0);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_CAMERA}, records, scene), LT_OK);
  LTCamera* camera = static_cast<LTCamera*>(scene.GetChunk(0));
  EXPECT_STREQ(camera->GetName().CStr(), "cam");
  EXPECT_EQ(camera->GetProjection(), 1);
  EXPECT_EQ(camera->GetPosition().z, 3.0f);
  LTAngles rotation;
  EXPECT_EQ(camera->GetRotation(rotation).GetRoll(), 0.3f);
  EXPECT_EQ(camera->GetFieldOfView(), 0.7f);
  EXPECT_EQ(camera->GetFar(), 200.0f);
  // The file says 0, but the camera ends up with a small positive zoom instead.
  EXPECT_EQ(camera->GetZoom(), 1e-8f);
}

// Placements and instances ---------------------------------------------------

TEST(LTLRNRecords, InstanceWithPlacementPartVersionZeroIsSixBytes)
{
  Bytes records;
  Push16(records, 0);
  // The placement part of version 0 is its two version bytes, without parent, matrix or name. The
  // entity reference follows at once, giving 2 + 4 = 6 bytes.
  Push32(records, 1);
  Push16(records, 0);  // mesh of version 0
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_INSTANCE, LT_CHUNK_POLYGONMESH}, records, scene), LT_OK);
  LTInstance* instance = static_cast<LTInstance*>(scene.GetChunk(0));
  EXPECT_EQ(instance->GetEntity(), scene.GetChunk(1));
  EXPECT_EQ(instance->GetParent(), nullptr);
}

TEST(LTLRNRecords, InstanceEntityMustBeAnEntity)
{
  Bytes records;
  PushPlacement(records, -1);
  Push32(records, 1);
  Push16(records, 0);
  LTScene scene;
  // The reference is in range, so the error comes from the type: a mesh may be an instance's
  // entity, as the test above shows, but a material may not.
  EXPECT_EQ(Read({LT_CHUNK_INSTANCE, LT_CHUNK_MATERIAL}, records, scene), LT_ERR_CORRUPT);
  // An instance is a placement, so it may be a parent; a mesh may not.
  Bytes parented;
  PushPlacement(parented, 1);
  PushPlacement(parented, -1);
  Push32(parented, -1);
  LTScene good;
  ASSERT_EQ(Read({LT_CHUNK_PLACEMENT, LT_CHUNK_INSTANCE}, parented, good), LT_OK);
  EXPECT_EQ(static_cast<LTPlacement*>(good.GetChunk(0))->GetParent(), good.GetChunk(1));
  Bytes meshParent;
  PushPlacement(meshParent, 1);
  Push16(meshParent, 0);
  LTScene bad;
  EXPECT_EQ(Read({LT_CHUNK_PLACEMENT, LT_CHUNK_POLYGONMESH}, meshParent, bad), LT_ERR_CORRUPT);
}

TEST(LTLRNRecords, PlacementParentCyclesAreCorrupt)
{
  struct Case
  {
    const char* what;
    // Entry i is the parent of chunk i, with -1 for a root.
    std::vector<int> parents;
  };
  // In the last two cases chunk 0 is a proper root, so looking for a root or checking only the
  // first chunk would miss the ring. With {-1, 0, 3, 4, 2}, chunk 1 hangs under 0 while 2, 3 and 4
  // point at each other in a circle.
  const Case cases[] = {
    {"itself", {0}},
    {"two in a ring", {1, 0}},
    {"three in a ring", {1, 2, 0}},
    {"ring beside a root", {-1, 2, 3, 1}},
    {"ring under a root", {-1, 0, 3, 4, 2}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Bytes records;
    for (int parent : c.parents)
      PushPlacement(records, parent);
    LTScene scene;
    EXPECT_EQ(Read(std::vector<int>(c.parents.size(), LT_CHUNK_PLACEMENT), records, scene), LT_ERR_CORRUPT);
  }
}

TEST(LTLRNRecords, DeepPlacementChainsReadWithoutRecursion)
{
  // Deep enough that one stack frame per link would risk overflowing the stack. A ring check that
  // walked the full chain anew from each placement would need about 50000 * 50000 / 2 = 1.25
  // billion steps.
  const int count = 50000;
  for (bool ring : {false, true})
  {
    SCOPED_TRACE(ring ? "closed into a ring" : "open chain");
    Bytes records;
    // Each placement's parent is the one after it; the last is a root, or the
    // first for a ring.
    for (int i = 0; i < count; i++)
      PushPlacement(records, i + 1 < count ? i + 1 : (ring ? 0 : -1));
    LTScene scene;
    const int result = Read(std::vector<int>(count, LT_CHUNK_PLACEMENT), records, scene);
    if (ring)
    {
      EXPECT_EQ(result, LT_ERR_CORRUPT);
    }
    else
    {
      ASSERT_EQ(result, LT_OK);
      EXPECT_EQ(static_cast<LTPlacement*>(scene.GetChunk(0))->GetParent(), scene.GetChunk(1));
      // Chunk 0 lies deepest, so its world matrix depends on the whole chain of parents. The value
      // is ignored; the call only has to return.
      static_cast<LTPlacement*>(scene.GetChunk(0))->GetWorldMatrix();
    }
  }
}

// Skeletons ------------------------------------------------------------------

TEST(LTLRNRecords, SkeletonVersionOneEndsAfterTheRoot)
{
  // No skin count is written, so a reader that expected one would take its four bytes from the
  // placement behind.
  Bytes records = SkeletonRecord(1, {{-1, {1, 2}}, {0, {3}}}, 0);
  PushPlacement(records, -1, "after");
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_SKELETON, LT_CHUNK_PLACEMENT}, records, scene), LT_OK);
  LTSkeleton* skeleton = static_cast<LTSkeleton*>(scene.GetChunk(0));
  ASSERT_EQ(skeleton->GetBoneCount(), 2);
  EXPECT_EQ(skeleton->GetBone(1)->GetParent(), skeleton->GetBone(0));
  EXPECT_EQ(skeleton->GetRootBone(), skeleton->GetBone(0));
  EXPECT_EQ(skeleton->GetBone(0)->GetIndexCount(), 2);
  // The skin object exists even when the record has none; it is merely empty.
  EXPECT_EQ(skeleton->GetSkin()->GetVertexCount(), 0);
  EXPECT_STREQ(scene.GetChunk(1)->GetName().CStr(), "after");
}

TEST(LTLRNRecords, EmptySkeletonOfVersionTwo)
{
  Bytes records;
  Push16(records, 2);
  PushString(records, "s");
  Push32(records, -1);
  Push32(records, 0);
  Push32(records, -1);
  Push32(records, 0);
  // Version 2, name 3 and four words of 4 bytes: 2 + 3 + 16 = 21. The check confirms that the
  // record has no optional parts, so the reader must accept one this short.
  ASSERT_EQ(records.size(), 21u);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_SKELETON}, records, scene), LT_OK);
  LTSkeleton* skeleton = static_cast<LTSkeleton*>(scene.GetChunk(0));
  EXPECT_EQ(skeleton->GetBoneCount(), 0);
  EXPECT_EQ(skeleton->GetRootBone(), nullptr);
  EXPECT_EQ(skeleton->GetMesh(), nullptr);
}

TEST(LTLRNRecords, SecondBoneMatrixRecordWins)
{
  Bytes records;
  Push16(records, 2);
  PushString(records, "s");
  Push32(records, -1);
  Push32(records, 2);
  for (int bone = 0; bone < 2; bone++)
  {
    PushString(records, "b");
    Push32(records, -1);
    // The first of the bone's two matrix records. Both are read into the same matrix, so what the
    // second one holds decides the result.
    PushIdentity(records);
    if (bone == 0)
    {
      Push16(records, 1);  // a different full record
      for (int k = 0; k < 16; k++)
        PushFloat(records, (float)k);
      // The flags are part of the matrix record and are replaced together with the elements.
      Push32(records, 0);
    }
    else
      Push16(records, 0);  // version 0: keeps the first record's values
    Push32(records, 0);
  }
  Push32(records, -1);
  Push32(records, 0);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_SKELETON}, records, scene), LT_OK);
  LTSkeleton* skeleton = static_cast<LTSkeleton*>(scene.GetChunk(0));
  // The second record held 0 to 15 in order, so element 7 must be 7; the identity of the first
  // record would give another value.
  EXPECT_EQ(skeleton->GetBone(0)->GetMatrix().FElements[7], 7.0f);
  EXPECT_EQ(skeleton->GetBone(0)->GetMatrix().FFlags, 0);
  ExpectMatrixEq(skeleton->GetBone(1)->GetMatrix(), LTMatrix());
}

TEST(LTLRNRecords, SkinLinksResolveByPositionAndMinusOneIsNoBone)
{
  LTScene scene;
  // The first vertex has a link to the bone at position 1 and a link to no bone; the second has no
  // links. The root is -1 although bones exist, which is allowed.
  ASSERT_EQ(Read({LT_CHUNK_SKELETON}, SkeletonRecord(2, {{-1, {}}, {0, {}}}, -1, {{1, -1}, {}}), scene),
            LT_OK);
  LTSkeleton* skeleton = static_cast<LTSkeleton*>(scene.GetChunk(0));
  EXPECT_EQ(skeleton->GetRootBone(), nullptr);
  ASSERT_EQ(skeleton->GetSkin()->GetVertexCount(), 2);
  LTSkinVertex* vertex = skeleton->GetSkin()->GetVertex(0);
  ASSERT_EQ(vertex->GetLinkCount(), 2);
  EXPECT_EQ(vertex->GetLink(0)->FBone, skeleton->GetBone(1));
  EXPECT_EQ(vertex->GetLink(0)->FWeight, 0x3F000000u);
  // A link without a bone is kept with a null pointer, not dropped, so code that walks the links
  // must expect null.
  EXPECT_EQ(vertex->GetLink(1)->FBone, nullptr);
  EXPECT_EQ(skeleton->GetSkin()->GetVertex(1)->GetLinkCount(), 0);
}

TEST(LTLRNRecords, DeepBoneChainsReadWithoutRecursion)
{
  const int count = 50000;
  std::vector<BoneSpec> bones;
  // Each bone's parent is the next one, so a parent is read after its child and can only be linked
  // once the bones are known.
  for (int i = 0; i < count; i++)
    bones.push_back({i + 1 < count ? i + 1 : -1, {}});
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_SKELETON}, SkeletonRecord(2, bones, count - 1), scene), LT_OK);
  LTSkeleton* skeleton = static_cast<LTSkeleton*>(scene.GetChunk(0));
  EXPECT_EQ(skeleton->GetBone(0)->GetParent(), skeleton->GetBone(1));
  skeleton->GetBone(0)->GetWorldMatrix();
  // Giving the last bone the first as its parent closes the chain. The root is -1 in this read, so
  // the ring alone causes the error.
  bones.back().parent = 0;
  LTScene ring;
  EXPECT_EQ(Read({LT_CHUNK_SKELETON}, SkeletonRecord(2, bones, -1), ring), LT_ERR_CORRUPT);
}

// Morph and bone channels --------------------------------------------------

TEST(LTLRNRecords, MorphChannelVersions)
{
  Bytes frames;
  Push32(frames, 2);
  for (int f = 0; f < 2; f++)
  {
    Push32(frames, 1);
    // Frame 0 moves vertex 7 and frame 1 vertex 8, so swapped or merged frames would show.
    Push32(frames, 7 + f);
    PushVector(frames, 1, 2, 3);
  }
  // Each version appends to the one before: 2 adds the channel name, 3 the frame names and 4 the
  // target. The loop writes exactly what each version has.
  for (int version = 1; version <= 4; version++)
  {
    SCOPED_TRACE(version);
    Bytes records;
    Push16(records, version);
    PushString(records, "label");
    records.insert(records.end(), frames.begin(), frames.end());
    if (version >= 2)
      PushString(records, "channel");
    if (version >= 3)
    {
      // One name per frame and no count of their own; the frame count read earlier says how many
      // there are.
      PushString(records, "open");
      PushString(records, "close");
    }
    if (version >= 4)
      Push32(records, 1);
    PushPlacement(records, -1, "after");
    LTScene scene;
    ASSERT_EQ(Read({LT_CHUNK_MORPHCHANNEL, LT_CHUNK_PLACEMENT}, records, scene), LT_OK);
    LTMorphChannel* channel = static_cast<LTMorphChannel*>(scene.GetChunk(0));
    EXPECT_STREQ(channel->GetLabel().CStr(), "label");
    ASSERT_EQ(channel->GetFrameCount(), 2);
    EXPECT_EQ(channel->GetFrame(1)->GetVertexIndex(0), 8);
    EXPECT_STREQ(channel->GetName().CStr(), version >= 2 ? "channel" : "");
    EXPECT_STREQ(channel->GetFrame(1)->GetName().CStr(), version >= 3 ? "close" : "");
    // The target may be any chunk.
    EXPECT_EQ(channel->GetTarget(), version >= 4 ? scene.GetChunk(1) : nullptr);
    EXPECT_STREQ(scene.GetChunk(1)->GetName().CStr(), "after");
  }
}

TEST(LTLRNRecords, BoneChannels)
{
  Bytes empty;
  Push16(empty, 1);
  // The skeleton is chunk 1, which is listed after the channel that refers to it.
  Push32(empty, 1);
  Push32(empty, 0);
  Bytes skeleton = SkeletonRecord(2, {}, -1);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_BONECHANNEL, LT_CHUNK_SKELETON}, empty + skeleton, scene), LT_OK);
  LTBoneChannel* channel = static_cast<LTBoneChannel*>(scene.GetChunk(0));
  EXPECT_EQ(channel->FSkeleton, scene.GetChunk(1));
  EXPECT_EQ(channel->GetFrameCount(), 0);
  // The record has no name field, so the name stays empty.
  EXPECT_EQ(channel->GetName().Length(), 0);

  // Bone indexes are kept as read; the skeleton may not have them.
  Bytes frames;
  Push16(frames, 1);
  Push32(frames, -1);
  Push32(frames, 1);
  Push32(frames, 2);
  Push32(frames, 99);
  PushIdentity(frames);
  Push32(frames, -7);
  // The second position's matrix is of version 0 and takes two bytes instead of 70, so positions
  // in one frame can differ in size.
  Push16(frames, 0);
  LTScene posed;
  ASSERT_EQ(Read({LT_CHUNK_BONECHANNEL}, frames, posed), LT_OK);
  LTBoneChannel* read = static_cast<LTBoneChannel*>(posed.GetChunk(0));
  EXPECT_EQ(read->FSkeleton, nullptr);
  ASSERT_EQ(read->GetFrame(0)->GetPositionCount(), 2);
  EXPECT_EQ(read->GetFrame(0)->GetPosition(0)->FBoneIndex, 99);
  // Code that uses these positions has to check the index against the skeleton itself, since
  // negative values get through the read.
  EXPECT_EQ(read->GetFrame(0)->GetPosition(1)->FBoneIndex, -7);
}

// Audio clips and speech scripts -------------------------------------------

TEST(LTLRNRecords, AudioClipWithoutSoundKeepsItsEmptySound)
{
  Bytes records;
  Push16(records, 1);
  PushString(records, "voice");
  // 0 means that no sound body follows, not even a length.
  records.push_back(0);
  PushPlacement(records, -1, "after");
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_AUDIOCLIP, LT_CHUNK_PLACEMENT}, records, scene), LT_OK);
  LTSound* sound = static_cast<LTAudioClip*>(scene.GetChunk(0))->GetSound();
  // The clip has a sound object from the start, so a caller gets the default format with no
  // samples, not null.
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetChannels(), 1);
  EXPECT_EQ(sound->GetBitsPerSample(), 16);
  EXPECT_EQ(sound->GetSampleRate(), 22050);
  EXPECT_EQ(sound->GetSize(), 0);
  EXPECT_STREQ(scene.GetChunk(1)->GetName().CStr(), "after");
}

TEST(LTLRNRecords, SoundRecordFaultsEndTheRead)
{
  struct Case
  {
    const char* what;
    int channels;
    // Bytes dropped from the end of the body after its full length has been written.
    int bodyCut;
    int expected;
  };
  const Case cases[] = {
    {"three channels", 3, 0, LT_ERR_CORRUPT},
    {"samples cut short", 1, 4, LT_ERR_READ},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Bytes body;
    Push16(body, 1);
    Push32(body, c.channels);
    Push32(body, 2);
    Push32(body, 22050);
    // Number of sample bytes, matching the eight zero bytes appended below.
    Push32(body, 8);
    body.push_back(0);
    body.resize(body.size() + 8);
    Bytes records;
    Push16(records, 1);
    PushString(records, "voice");
    records.push_back(1);
    // The full body takes 2 + 4 * 4 + 1 + 8 = 27 bytes. With four cut off, the record still
    // announces 27 but the file holds only 23.
    Push32(records, (int)body.size());
    records.insert(records.end(), body.begin(), body.end() - c.bodyCut);
    LTScene scene;
    EXPECT_EQ(Read({LT_CHUNK_AUDIOCLIP}, records, scene), c.expected);
  }
}

TEST(LTLRNRecords, SpeechTracks)
{
  // Empty tracks on both sides of a filled one show that a count of zero neither ends the list nor
  // shifts the next track.
  Bytes records = SpeechRecord({{}, {1.5f, -2}, {}}, 1);
  Push16(records, 1);
  PushString(records, "voice");
  records.push_back(0);
  LTScene scene;
  ASSERT_EQ(Read({LT_CHUNK_SPEECHSCRIPT, LT_CHUNK_AUDIOCLIP}, records, scene), LT_OK);
  LTSpeechScript* script = static_cast<LTSpeechScript*>(scene.GetChunk(0));
  EXPECT_EQ(script->GetRate(), 30);
  ASSERT_EQ(script->GetTrackCount(), 3);
  EXPECT_EQ(script->GetTrack(0)->GetCount(), 0);
  EXPECT_EQ(script->GetTrack(1)->GetID(), 11);
  ASSERT_EQ(script->GetTrack(1)->GetCount(), 2);
  EXPECT_EQ(script->GetTrack(1)->GetValue(1), -2.0f);
  EXPECT_EQ(script->GetTrack(2)->GetID(), 12);
  EXPECT_EQ(script->GetAudioClip(), scene.GetChunk(1));
}

TEST(LTLRNRecords, LargeCountsOnStreamsThatCannotTellTheirSizeAllocateOnlyWhatArrives)
{
  // Without a size to check against, the values are read in pieces that grow
  // with what arrives, so a false count ends as a short read.
  for (int count : {0x1FFFFFFF, 0x7FFFFFFF})
  {
    SCOPED_TRACE(count);
    Bytes records = SpeechRecord({{1, 2, 3}}, -1);
    // Offset 22 is the value count of the first track: version 2, name 8, rate 4, track count 4
    // and track ID 4. At four bytes per value, 0x1FFFFFFF still gives a byte size that fits a
    // signed 32-bit integer, while 0x7FFFFFFF does not.
    Put32(records, 2 + 8 + 4 + 4 + 4, count);
    // The false makes the stream unable to report its size, so the reader cannot reject the count
    // by comparing it with the bytes left.
    LTTestStream stream(FileOf(ChunkList({LT_CHUNK_SPEECHSCRIPT}, records)), false);
    LTLRNHandler handler;
    LTScene scene;
    EXPECT_EQ(handler.Read(&stream, &scene), LT_ERR_READ);
  }
  Bytes mesh;
  Push16(mesh, 3);
  Push32(mesh, 0x7FFFFFFF);
  PushVector(mesh, 1, 2, 3);
  LTTestStream stream(FileOf(ChunkList({LT_CHUNK_POLYGONMESH}, mesh)), false);
  LTLRNHandler handler;
  LTScene scene;
  EXPECT_EQ(handler.Read(&stream, &scene), LT_ERR_READ);
  // Only one vertex arrives, so a capacity near the stated count would mean that memory was
  // reserved on the word of the file.
  EXPECT_LT(scene.GetMesh(0)->GetVertexCapacity(), 1000);
}

// Invalid content --------------------------------------------------------------

// Counts, indexes and references that a record cannot hold end the read with
// their code. A second chunk type is a chunk that the record may refer to; its
// record (version 0, two bytes) follows.
TEST(LTLRNRecords, InvalidContent)
{
  // The cases below refer to these lists by reference, so they must stay alive as long as the
  // table does.
  const std::vector<int> mesh = {LT_CHUNK_POLYGONMESH};
  const std::vector<int> skeleton = {LT_CHUNK_SKELETON, LT_CHUNK_MATERIAL};
  const std::vector<int> morph = {LT_CHUNK_MORPHCHANNEL};
  const std::vector<int> bones = {LT_CHUNK_BONECHANNEL, LT_CHUNK_POLYGONMESH};
  const std::vector<int> speech = {LT_CHUNK_SPEECHSCRIPT, LT_CHUNK_POLYGONMESH};

  Bytes negativeVertices;
  Push16(negativeVertices, 3);
  Push32(negativeVertices, -1);
  Bytes hugeVertices;
  Push16(hugeVertices, 3);
  Push32(hugeVertices, 0x7FFFFFFF);
  // A corner count outside 3..4 stops before any corner is read (the entry
  // would otherwise hold enough bytes for many corners).
  Bytes bigCorners = PolygonEntry(5, {0, 1, 2, 3, 0}, -1, true);
  Bytes manyCorners = PolygonEntry(3, {0, 1, 2}, -1, true);
  // The bytes FF 7F give 32767, the largest 16-bit corner count. Its indexes alone would take
  // 131068 bytes, which the padding provides, so the reader cannot be stopped by the end of the
  // file there.
  manyCorners[0] = 0xFF;
  manyCorners[1] = 0x7F;
  manyCorners.resize(manyCorners.size() + 200000);

  Bytes negativeBones = SkeletonRecord(2, {}, -1);
  // Offset 12 is the bone count, behind version 2, the name "skel" with its length 6, and the mesh
  // reference 4.
  Put32(negativeBones, 2 + 6 + 4, -1);
  Bytes hugeBones = SkeletonRecord(2, {}, -1);
  Put32(hugeBones, 2 + 6 + 4, 0x7FFFFFFF);
  Bytes negativeIndexes = SkeletonRecord(2, {{-1, {}}}, -1);
  // Past the bone count come the bone's name 6, its parent 4 and two matrices of 70, which puts
  // the bone's index count at offset 166.
  Put32(negativeIndexes, 2 + 6 + 4 + 4 + 6 + 4 + 70 + 70, -1);
  Bytes negativeSkin = SkeletonRecord(2, {}, -1);
  // Without skin vertices the skin count is the last field of the record.
  Put32(negativeSkin, negativeSkin.size() - 4, -1);
  Bytes negativeLinks = SkeletonRecord(2, {{-1, {}}}, -1, {{0}});
  // The record ends with the link count and one link of 20 bytes, so the count starts 24 bytes
  // before the end.
  Put32(negativeLinks, negativeLinks.size() - 24, -1);
  Bytes meshIsMaterial = SkeletonRecord(2, {}, -1);
  // Offset 8 is the mesh reference. Chunk 1 exists but is a material, so only its type is wrong.
  Put32(meshIsMaterial, 2 + 6, 1);

  Bytes negativeTracks = SpeechRecord({}, -1);
  // Offset 14 is the track count, behind the version, the name "speech" with its length 8, and the
  // rate.
  Put32(negativeTracks, 2 + 8 + 4, -1);
  Bytes negativeValues = SpeechRecord({{1}}, -1);
  Put32(negativeValues, 2 + 8 + 4 + 4 + 4, -1);
  Bytes hugeValues = SpeechRecord({{1}}, -1);
  Put32(hugeValues, 2 + 8 + 4 + 4 + 4, 0x7FFFFFFF);

  struct Case
  {
    const char* what;
    const std::vector<int>& types;
    Bytes record;
    int expected;
  };
  // Negative values and bad references are corrupt in themselves, while a count that is merely
  // larger than the data ends as a short read. In the names, V, N and B are the first values out
  // of range: 4 for four vertices, 1 for a single chunk, and 2 for two bones. The cases with extra
  // bytes behind the polygon are padded so that the corner count, not the end of the file,
  // decides.
  const Case cases[] = {
    {"mesh: negative vertex count", mesh, negativeVertices, LT_ERR_CORRUPT},
    {"mesh: vertex count beyond the file", mesh, hugeVertices, LT_ERR_READ},
    {"mesh: negative polygon count", mesh, MeshRecord(3, Bytes(), -1), LT_ERR_CORRUPT},
    {"mesh: polygon count beyond the file", mesh, MeshRecord(3, Bytes(), 1000), LT_ERR_READ},
    {"mesh: five corners", mesh, MeshRecord(3, bigCorners, 1), LT_ERR_CORRUPT},
    {"mesh: 32767 corners", mesh, MeshRecord(3, manyCorners, 1), LT_ERR_CORRUPT},
    {"mesh: two corners", mesh, MeshRecord(3, PolygonEntry(2, {0, 1}, -1, true) + Bytes(64), 1),
     LT_ERR_CORRUPT},
    {"mesh: negative corners", mesh, MeshRecord(3, PolygonEntry(-3, {}, -1, true) + Bytes(64), 1),
     LT_ERR_CORRUPT},
    {"mesh: vertex index V", mesh, MeshRecord(3, PolygonEntry(3, {0, 1, 4}, -1, true), 1),
     LT_ERR_CORRUPT},
    {"mesh: vertex index -1", mesh, MeshRecord(3, PolygonEntry(4, {0, -1, 2, 3}, -1, true), 1),
     LT_ERR_CORRUPT},
    {"mesh: material N", mesh, MeshRecord(3, PolygonEntry(3, {0, 1, 2}, 1, true), 1),
     LT_ERR_CORRUPT},
    {"mesh: material is the mesh", mesh, MeshRecord(3, PolygonEntry(3, {0, 1, 2}, 0, true), 1),
     LT_ERR_CORRUPT},

    {"skeleton: bone is its own parent", skeleton, SkeletonRecord(2, {{-1, {}}, {1, {}}}, -1),
     LT_ERR_CORRUPT},
    {"skeleton: parent index B", skeleton, SkeletonRecord(2, {{2, {}}, {-1, {}}}, -1),
     LT_ERR_CORRUPT},
    {"skeleton: parent index -2", skeleton, SkeletonRecord(2, {{-2, {}}}, -1), LT_ERR_CORRUPT},
    {"skeleton: parents in a ring", skeleton, SkeletonRecord(2, {{2, {}}, {0, {}}, {1, {}}}, -1),
     LT_ERR_CORRUPT},
    {"skeleton: root index B", skeleton, SkeletonRecord(2, {{-1, {}}}, 1), LT_ERR_CORRUPT},
    {"skeleton: root index -2", skeleton, SkeletonRecord(2, {{-1, {}}}, -2), LT_ERR_CORRUPT},
    {"skeleton: skin link bone B", skeleton, SkeletonRecord(2, {{-1, {}}}, 0, {{1}}),
     LT_ERR_CORRUPT},
    {"skeleton: skin link bone -2", skeleton, SkeletonRecord(2, {{-1, {}}}, 0, {{-2}}),
     LT_ERR_CORRUPT},
    {"skeleton: skin link without bones", skeleton, SkeletonRecord(2, {}, -1, {{0}}),
     LT_ERR_CORRUPT},
    {"skeleton: negative bone count", skeleton, negativeBones, LT_ERR_CORRUPT},
    {"skeleton: bone count beyond the file", skeleton, hugeBones, LT_ERR_READ},
    {"skeleton: negative index count", skeleton, negativeIndexes, LT_ERR_CORRUPT},
    {"skeleton: negative skin count", skeleton, negativeSkin, LT_ERR_CORRUPT},
    {"skeleton: negative link count", skeleton, negativeLinks, LT_ERR_CORRUPT},
    {"skeleton: mesh reference to a material", skeleton, meshIsMaterial, LT_ERR_CORRUPT},

    {"morph channel: negative frame count", morph, MorphChannelRecord(-1, 0, -1), LT_ERR_CORRUPT},
    {"morph channel: frame count beyond the file", morph, MorphChannelRecord(0x7FFFFFFF, 0, -1),
     LT_ERR_READ},
    {"morph channel: negative vertex count", morph, MorphChannelRecord(1, -1, -1), LT_ERR_CORRUPT},
    {"morph channel: vertex count beyond the file", morph, MorphChannelRecord(1, 0x7FFFFFFF, -1),
     LT_ERR_READ},
    {"morph channel: target N", morph, MorphChannelRecord(0, 0, 1), LT_ERR_CORRUPT},
    {"morph channel: target -2", morph, MorphChannelRecord(0, 0, -2), LT_ERR_CORRUPT},

    {"bone channel: skeleton reference to a mesh", bones, BoneChannelRecord(1, 0, 0),
     LT_ERR_CORRUPT},
    {"bone channel: negative frame count", bones, BoneChannelRecord(-1, -1, 0), LT_ERR_CORRUPT},
    {"bone channel: negative position count", bones, BoneChannelRecord(-1, 1, -1), LT_ERR_CORRUPT},
    {"bone channel: position count beyond the file", bones, BoneChannelRecord(-1, 1, 0x7FFFFFFF),
     LT_ERR_READ},

    {"speech: clip reference to a mesh", speech, SpeechRecord({}, 1), LT_ERR_CORRUPT},
    {"speech: negative track count", speech, negativeTracks, LT_ERR_CORRUPT},
    {"speech: negative value count", speech, negativeValues, LT_ERR_CORRUPT},
    {"speech: value count beyond the file", speech, hugeValues, LT_ERR_READ},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    LTScene scene;
    const Bytes records = c.types.size() > 1 ? c.record + Bytes{0, 0} : c.record;
    EXPECT_EQ(Read(c.types, records, scene), c.expected);
  }
}
