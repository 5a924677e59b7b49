/*
 * Builds the inputs and performs the checks for tests that send a scene through the LRN handler
 * and back. The push helpers put together little-endian records by hand, FileOf and ChunkList wrap
 * them, and ReadBytes feeds the result to a handler. In the other direction, WriteScene and
 * ChunkListOf turn a scene into bytes that can be inspected or patched with Get32 and Put32. A
 * round trip starts with BuildFullScene, goes through WriteScene and ReadBytes into a second
 * scene, and ends in ExpectScenesEqual. The source scene goes first there, because a few checks
 * look at the second scene alone.
 */
#ifndef LTLRNTESTSCENE_H
#define LTLRNTESTSCENE_H

// A scene holding every chunk type with every field set, the comparison of two
// scenes field by field, and byte helpers for LRN files, shared by the LRN tests.

#include "audio/ltsound.h"
#include "common/ltangles.h"
#include "common/ltmatrix.h"
#include "common/ltmemorystream.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltbonechannel.h"
#include "core/scene/ltboneframe.h"
#include "core/scene/ltboneposition.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltplacement.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"
#include "core/scene/ltskin.h"
#include "core/scene/ltskinvertex.h"
#include "core/scene/ltskinvertexlink.h"
#include "core/scene/ltspeechscript.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lrntest
{

typedef std::vector<unsigned char> Bytes;

// The left operand is taken by value, so appending changes a copy and the caller's vector stays as
// it was. Bytes is a typedef of a std type, so argument lookup does not search lrntest: callers
// elsewhere need a using declaration or directive.
inline Bytes operator+(Bytes a, const Bytes& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Low byte first, and bits above the sixteenth are dropped: 0x1234 gives 34 12, and -1 gives FF
// FF.
inline void Push16(Bytes& b, int v)
{
  b.push_back((unsigned char)(v & 0xFF));
  b.push_back((unsigned char)((v >> 8) & 0xFF));
}

// The 64-bit parameter accepts both negative ints and unsigned values above the int range. The
// cast then wraps modulo 2^32, so -1 and 0xFFFFFFFF both give FF FF FF FF.
inline void Push32(Bytes& b, int64_t value)
{
  const uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; i++)
    b.push_back((unsigned char)(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the number, so 1.0f becomes 00 00 80 3F. memcpy
// does this without breaking the aliasing rules.
inline void PushFloat(Bytes& b, float f)
{
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Push32(b, bits);
}

// A 16-bit length and then the characters, with no terminator: "ab" gives 02 00 61 62. The length
// field limits s to 65535 bytes.
inline void PushString(Bytes& b, const std::string& s)
{
  Push16(b, (int)s.size());
  b.insert(b.end(), s.begin(), s.end());
}

// A matrix record of 70 bytes: 2 for the leading 1, 64 for the elements and 4 for the closing
// value. The ones fall at k = 0, 5, 10 and 15, the diagonal of a 4x4 matrix.
inline void PushIdentity(Bytes& b)
{
  Push16(b, 1);
  for (int k = 0; k < 16; k++)
    PushFloat(b, k % 5 == 0 ? 1.0f : 0.0f);
  Push32(b, 3);
}

// The bytes are widened to unsigned before shifting, so a top byte above 127 is not shifted into
// the sign bit of an int. The caller must make sure that at + 3 lies inside the vector, as
// indexing is unchecked.
inline int32_t Get32(const Bytes& b, size_t at)
{
  return (int32_t)((uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) |
                   ((uint32_t)b[at + 3] << 24));
}

// Overwrites four existing bytes and never grows the vector, so sizes and offsets elsewhere in the
// data stay valid. It suits patching a count or length in a finished record; at + 3 must be inside
// the vector.
inline void Put32(Bytes& b, size_t at, int64_t value)
{
  const uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; i++)
    b[at + i] = (unsigned char)(v >> (8 * i));
}

// Signature and header (compressed flag as given), then the payload.
inline Bytes FileOf(const Bytes& payload, bool compressed = false, int version = 3)
{
  // The flag is just recorded: the payload is copied as given, so a caller passing compressed =
  // true must supply a payload that is already packed.
  Bytes file(LT_SIGNATURE, LT_SIGNATURE + LT_SIGNATURE_SIZE);
  Push16(file, version);
  file.push_back(compressed ? 1 : 0);
  file.push_back(0);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// Chunk list: version 1, the types, then the records' bytes.
inline Bytes ChunkList(const std::vector<int>& types, const Bytes& records)
{
  Bytes list;
  Push16(list, 1);
  // The count comes from types and is not checked against records, so a test can pair them freely.
  // Two types give 2 + 4 + 8 = 14 bytes before the first record.
  Push32(list, (int)types.size());
  for (int t : types)
    Push32(list, t);
  list.insert(list.end(), records.begin(), records.end());
  return list;
}

// Returns a copy, so the bytes outlive the stream, which is a local variable in the functions that
// call this.
inline Bytes StreamBytes(LTMemoryStream& stream)
{
  const unsigned char* data = stream.GetData();
  return Bytes(data, data + stream.GetSize());
}

inline int ReadBytes(const Bytes& file, LTScene& scene)
{
  LTMemoryStream stream;
  // An empty vector may return a null data pointer, so nothing is written and the handler gets an
  // empty stream.
  if (!file.empty())
    stream.Write(file.data(), (int)file.size());
  // Writing leaves the position behind the data; without the rewind the handler would start
  // reading at the end.
  stream.SetPosition(0);
  LTLRNHandler handler;
  return handler.Read(&stream, &scene);
}

// The bytes are returned whatever the handler reports. Pass result when the outcome matters, since
// nothing here checks it.
inline Bytes WriteScene(LTScene& scene, int* result = nullptr)
{
  LTMemoryStream stream;
  LTLRNHandler handler;
  const int r = handler.Write(&stream, &scene);
  if (result)
    *result = r;
  return StreamBytes(stream);
}

// The chunk list of a scene, unpacked, as the writer makes it.
inline Bytes ChunkListOf(LTScene& scene)
{
  LTMemoryStream stream;
  // EXPECT is used because ASSERT returns without a value and so compiles only in void functions.
  // After a failure the bytes written so far are still returned.
  EXPECT_EQ(LTLRNHandler::WriteChunks(&stream, &scene), LT_OK);
  return StreamBytes(stream);
}

// The unpacked chunk list inside a written (packed) file.
inline Bytes InflatedChunkList(const Bytes& file)
{
  LTMemoryStream stream;
  // Skips the first 20 bytes, which stand before the block, so file must be longer than that.
  stream.Write(file.data() + 20, (int)file.size() - 20);
  stream.SetPosition(0);
  LTMemoryStream block;
  EXPECT_EQ(block.LoadFromStream(&stream), LT_OK);
  // A block that was stored unpacked is returned as it is; decompressing is done just when the
  // block says it is needed.
  if (block.IsCompressed())
  {
    EXPECT_TRUE(block.Decompress());
  }
  return StreamBytes(block);
}

// A sound record of the given format over the given bytes, read into a sound.
inline LTSound* MakeSound(int channels, int bytesPerSample, int rate, const Bytes& samples)
{
  // The body is 2 + 4 * 4 + 1 = 19 bytes plus the samples, and its size goes in front as 32 bits.
  // The 64 sample bytes of the full scene make a body of 83 bytes and a record of 87.
  Bytes body;
  Push16(body, 1);
  Push32(body, channels);
  Push32(body, bytesPerSample);
  Push32(body, rate);
  Push32(body, (int)samples.size());
  body.push_back(0);
  body.insert(body.end(), samples.begin(), samples.end());
  Bytes record;
  Push32(record, (int)body.size());
  record.insert(record.end(), body.begin(), body.end());
  LTMemoryStream stream;
  stream.Write(record.data(), (int)record.size());
  stream.SetPosition(0);
  // The sound is handed back as a raw pointer even if reading failed, and is not deleted here; the
  // caller has to pass it on, as BuildFullScene does with SetSound.
  LTSound* sound = new LTSound;
  EXPECT_EQ(sound->ReadFromStream(&stream), LT_OK);
  return sound;
}

// Different seeds give different matrices, so a matrix that ends up on the wrong object shows in
// the comparison. Seed 0.5 translates by (0.5, 1, -0.5).
inline LTMatrix MakeMatrix(float seed)
{
  LTMatrix m;
  m.RotateY(seed);
  m.Translate(LTVector(seed, 2 * seed, -seed));
  return m;
}

// Chunk positions in the full scene.
enum
{
  // These values follow the order in which BuildFullScene constructs the chunks. Adding or moving
  // a chunk there means renumbering here.
  FULL_INSTANCE = 0,   // parent: FULL_ROOT, entity: FULL_MESH (both later)
  FULL_CHILD = 1,      // placement, parent FULL_ROOT
  FULL_ROOT = 2,       // placement, root
  FULL_RAW_TEXTURE = 3,
  FULL_JPEG_TEXTURE = 4,
  FULL_FILE_TEXTURE = 5,
  FULL_MATERIAL = 6,   // texture FULL_JPEG_TEXTURE
  FULL_PLAIN_MATERIAL = 7,
  FULL_MESH = 8,
  FULL_CAMERA = 9,
  FULL_SKELETON = 10,
  FULL_MORPH = 11,
  FULL_BONES = 12,
  FULL_CLIP = 13,
  FULL_SCRIPT = 14,
  // One more than the last position, so it has to stay at the end and grow with the list.
  FULL_COUNT = 15
};

// Start from an empty scene, or the FULL_ positions will not match. Values are chosen to differ
// between neighbouring fields and objects, so that swapped fields are noticed.
inline void BuildFullScene(LTScene& scene)
{
  // The instance and the child are constructed before their parent on purpose. Chunk 0 then refers
  // forward to chunks 2 and 8, which a reader can resolve only after those exist.
  LTInstance* instance = new LTInstance(&scene);
  LTPlacement* child = new LTPlacement(&scene);
  LTPlacement* root = new LTPlacement(&scene);
  instance->SetName("instance");
  instance->SetMatrix(MakeMatrix(0.5f));
  child->SetName("child");
  child->SetMatrix(MakeMatrix(0.25f));
  root->SetName("root");
  root->SetMatrix(MakeMatrix(1.5f));
  child->SetParent(root);
  instance->SetParent(root);

  LTTexture* raw = new LTTexture(&scene);
  raw->SetName("raw");
  raw->SetEmbedded(true);
  raw->GetBitmap()->Create(4, 3, 24);
  // The factor runs from 1 to 12, so no two pixels are equal and a flipped or shifted row is
  // caught. The largest colour, 12 * 0x102030 = 0xC18240, still fits in 24 bits.
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++)
      raw->GetBitmap()->SetPixel(x, y, 0x102030u * (unsigned)(x + 4 * y + 1));
  raw->SetFileName("raw.bmp");

  LTTexture* jpeg = new LTTexture(&scene);
  jpeg->SetName("jpeg");
  jpeg->SetEmbedded(true);
  jpeg->SetCompressed(true);
  jpeg->GetBitmap()->Create(16, 16, 24);
  // One flat colour, because JPEG is lossy: without edges the decoded bytes stay close to the
  // original, within the tolerance of 2 that ExpectScenesEqual allows.
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      jpeg->GetBitmap()->SetPixel(x, y, 0x5080B0u);
  jpeg->SetFileName("face.jpg");

  // SetEmbedded is not called and no bitmap is created: this texture is a file name alone, which
  // takes the other branch of the texture comparison.
  LTTexture* file = new LTTexture(&scene);
  file->SetName("file");
  file->SetCompressed(true);
  file->SetFileName("wood.jpg");

  LTMaterial* material = new LTMaterial(&scene);
  material->SetName("skin");
  material->SetDiffuse(LTColor(0.1f, 0.2f, 0.3f));
  material->SetAmbient(LTColor(0.4f, 0.5f, 0.6f));
  material->SetSpecular(LTColor(0.7f, 0.8f, 0.9f));
  material->SetEmissive(LTColor(0.01f, 0.02f, 0.03f));
  material->SetShininess(12.5f);
  material->SetOpacity(0.75f);
  material->SetTexture(jpeg);
  // Gets no colours and no texture, covering default values and an absent texture reference.
  LTMaterial* plain = new LTMaterial(&scene);
  plain->SetName("plain");

  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  mesh->SetName("Geo_Head");
  // The two vectors of a vertex differ, so exchanging them is detected: i = 2 gives (2, 3, -4) and
  // (1, 3.5, -5).
  for (int i = 0; i < 5; i++)
    mesh->AddVertex(LTVector((float)i, 1.0f + i, -2.0f * i), LTVector(0.5f * i, 1.5f + i, -2.5f * i));
  const int tri[3] = {0, 1, 2};
  const int quad[4] = {1, 2, 3, 4};
  LTPolygon* a = mesh->CreatePolygon(3, tri);
  LTPolygon* b = mesh->CreatePolygon(4, quad);
  for (int k = 0; k < 3; k++)
    a->SetTexCoord(k, LTTexCoord(0.1f * k, 0.2f * k));
  for (int k = 0; k < 4; k++)
    b->SetTexCoord(k, LTTexCoord(1.0f - 0.1f * k, 0.3f * k));
  // Only the triangle gets a material, so the quad covers a polygon without one.
  a->SetMaterial(material);
  a->SetFlags(5);
  b->SetFlags(0);
  mesh->SetShaded(true);
  // Done here because the mesh did not exist yet when the instance was set up.
  instance->SetEntity(mesh);

  LTCamera* camera = new LTCamera(&scene);
  camera->SetName("camera");
  camera->SetProjection(1);
  camera->SetPosition(LTVector(1.0f, 2.0f, -10.0f));
  camera->SetRotation(LTAngles(0.1f, -0.2f, 0.3f));
  camera->SetFieldOfView(0.9f);
  camera->SetNear(0.5f);
  camera->SetFar(500.0f);
  camera->SetZoom(3.5f);

  LTSkeleton* skeleton = new LTSkeleton(&scene);
  skeleton->SetName("skeleton");
  skeleton->SetMesh(mesh);
  LTBone* bones[3];
  for (int i = 0; i < 3; i++)
  {
    bones[i] = new LTBone(skeleton);
    bones[i]->SetName(LTString(i == 2 ? "Head" : i == 1 ? "Neck" : "Spine"));
    bones[i]->SetMatrix(MakeMatrix(0.1f * (i + 1)));
    // Gives lists of different lengths: {0}, {1, 2} and {2, 3, 4}. A reader that mixes up the
    // per-bone counts cannot match all three.
    for (int k = 0; k <= i; k++)
      bones[i]->AddIndex(k + i);
  }
  // Makes the chain Spine, Neck, Head; the first bone is left without a parent and becomes the
  // root.
  bones[1]->SetParent(bones[0]);
  bones[2]->SetParent(bones[1]);
  skeleton->SetRootBone(bones[0]);
  LTSkinVertex* sv0 = new LTSkinVertex;
  // Weights are passed as unsigned integers and later compared exactly, so all 32 bits have to
  // survive.
  sv0->AddLink(bones[0], LTVector(1, 2, 3), 0x3F800000u);
  sv0->AddLink(bones[2], LTVector(-1, 0, 1), 0x12345678u);
  LTSkinVertex* sv1 = new LTSkinVertex;
  // A link without a bone, to cover a null reference inside the skin.
  sv1->AddLink(nullptr, LTVector(0, 0, 0), 7u);
  skeleton->GetSkin()->AddVertex(sv0);
  skeleton->GetSkin()->AddVertex(sv1);

  LTMorphChannel* morph = new LTMorphChannel(&scene);
  morph->SetName("morph");
  morph->SetLabel("mouth");
  for (int f = 0; f < 2; f++)
  {
    LTMorphFrame* frame = new LTMorphFrame;
    frame->SetName(LTString(f == 0 ? "open" : "smile"));
    // Frame 0 uses vertex indices 0, 1, 2 and frame 1 uses 1, 2, 3, with y equal to the frame
    // number, so the frames cannot be confused.
    for (int k = 0; k < 3; k++)
      frame->AddVertex(k + f, LTVector(0.5f * k, f, 2.0f));
    morph->AddFrame(frame);
  }
  morph->SetTarget(mesh);

  LTBoneChannel* boneChannel = new LTBoneChannel(&scene);
  boneChannel->FSkeleton = skeleton;
  for (int f = 0; f < 2; f++)
  {
    LTBoneFrame* frame = new LTBoneFrame;
    frame->AddPosition(f, MakeMatrix(0.3f + f));
    // Index 7 lies beyond the three bones of the skeleton; positions carry a number, not a bone
    // pointer, and the comparison treats it as such.
    frame->AddPosition(7, MakeMatrix(-0.3f));
    boneChannel->AddFrame(frame);
  }

  LTAudioClip* clip = new LTAudioClip(&scene);
  clip->SetName("voice");
  Bytes samples;
  // The cast wraps modulo 256: i = 36 gives 252 and i = 37 gives 3. The 64 bytes are 16 sample
  // frames of 2 channels with 2 bytes each.
  for (int i = 0; i < 64; i++)
    samples.push_back((unsigned char)(i * 7));
  clip->SetSound(MakeSound(2, 2, 44100, samples));

  LTSpeechScript* script = new LTSpeechScript(&scene);
  script->SetName("speech");
  script->SetRate(25);
  LTSpeechTrack* track = new LTSpeechTrack(3, 4);
  // The values are -0.5, -0.25, 0 and 0.25, so both signs and zero occur.
  for (int k = 0; k < 4; k++)
    track->SetValue(k, 0.25f * k - 0.5f);
  script->AddTrack(track);
  // A track with no values, covering a count of zero.
  script->AddTrack(new LTSpeechTrack(9, 0));
  script->SetAudioClip(clip);
}

// Chunk pointers differ between two scenes, so references are compared by position. With -1 for
// null, two absent references match, and an absent one does not match a chunk at position 0.
inline int IndexOf(const LTChunk* chunk)
{
  return chunk ? chunk->GetIndex() : -1;
}

// Exact comparison, with no tolerance: floats are expected to survive storage unchanged. A NaN
// would fail even against itself.
inline void ExpectVectorEq(const LTVector& a, const LTVector& b)
{
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

inline void ExpectMatrixEq(const LTMatrix& a, const LTMatrix& b)
{
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(a.FElements[k], b.FElements[k]) << "element " << k;
  // The flags are stored next to the elements, so equal elements alone do not make the matrices
  // equal.
  EXPECT_EQ(a.FFlags, b.FFlags);
}

inline void ExpectBitmapEq(LTBitmap* a, LTBitmap* b, int tolerance)
{
  // ASSERT leaves this function but not its caller, so the remaining chunks are still compared.
  // The size checks must pass first, since the loops use the dimensions of a to index both
  // bitmaps.
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->GetWidth(), b->GetWidth());
  ASSERT_EQ(a->GetHeight(), b->GetHeight());
  ASSERT_EQ(a->GetPixelSize(), b->GetPixelSize());
  for (int y = 0; y < a->GetHeight(); y++)
  {
    // Compares single bytes of a row, not whole pixels, so the tolerance applies to each colour
    // component; 0 demands identical bytes.
    for (int x = 0; x < a->GetRowBytes(); x++)
    {
      EXPECT_NEAR(a->GetRow(y)[x], b->GetRow(y)[x], tolerance) << x << "," << y;
    }
  }
}

// Every field of every chunk; chunks correspond by position, references by index.
inline void ExpectScenesEqual(LTScene& a, LTScene& b)
{
  // Fatal, because the loop indexes b with the count of a. The counts asserted further down
  // protect their loops in the same way.
  ASSERT_EQ(a.GetChunkCount(), b.GetChunkCount());
  for (int i = 0; i < a.GetChunkCount(); i++)
  {
    // Adds the chunk number to failures in this pass, including those raised inside the helper
    // functions, which do not know it.
    SCOPED_TRACE("chunk " + std::to_string(i));
    LTChunk* ca = a.GetChunk(i);
    LTChunk* cb = b.GetChunk(i);
    // The casts below are unchecked and use one type for both chunks, so a mismatch must stop
    // here.
    ASSERT_EQ(ca->GetType(), cb->GetType());
    const int type = ca->GetType();
    // Bone channels have no name in the file.
    if (type != LT_CHUNK_BONECHANNEL)
    {
      EXPECT_STREQ(ca->GetName().CStr(), cb->GetName().CStr());
    }
    switch (type)
    {
      case LT_CHUNK_PLACEMENT:
      // Instances are compared as placements first and then for their entity, so both types share
      // this case.
      case LT_CHUNK_INSTANCE:
      {
        LTPlacement* pa = static_cast<LTPlacement*>(ca);
        LTPlacement* pb = static_cast<LTPlacement*>(cb);
        EXPECT_EQ(IndexOf(pa->GetParent()), IndexOf(pb->GetParent()));
        // Checks the parent's side of the link too: in the full scene the root must have two
        // children after reading.
        EXPECT_EQ(pa->GetChildCount(), pb->GetChildCount());
        ExpectMatrixEq(pa->GetMatrix(), pb->GetMatrix());
        if (type == LT_CHUNK_INSTANCE)
        {
          EXPECT_EQ(IndexOf(static_cast<LTInstance*>(ca)->GetEntity()),
                    IndexOf(static_cast<LTInstance*>(cb)->GetEntity()));
        }
        break;
      }
      case LT_CHUNK_TEXTURE:
      {
        LTTexture* ta = static_cast<LTTexture*>(ca);
        LTTexture* tb = static_cast<LTTexture*>(cb);
        EXPECT_EQ(ta->IsEmbedded(), tb->IsEmbedded());
        EXPECT_EQ(ta->GetCompressed(), tb->GetCompressed());
        EXPECT_STREQ(ta->GetFileName().CStr(), tb->GetFileName().CStr());
        // Looks at the second scene alone: a texture that was read must report 100, whatever the
        // source had.
        EXPECT_EQ(tb->GetQuality(), 100);
        if (ta->IsEmbedded())
        {
          // Compressed pixels may differ by up to 2 per byte because JPEG loses detail; other
          // bitmaps must match exactly.
          ExpectBitmapEq(ta->GetBitmap(), tb->GetBitmap(), ta->GetCompressed() ? 2 : 0);
        }
        else
        {
          // Reading a texture that is a mere file name must not load the image.
          EXPECT_EQ(tb->GetState(), LT_TEXTURE_NOTLOADED);
        }
        break;
      }
      case LT_CHUNK_MATERIAL:
      {
        LTMaterial* ma = static_cast<LTMaterial*>(ca);
        LTMaterial* mb = static_cast<LTMaterial*>(cb);
        // Holds pointers into the materials themselves, paired by kind, so one loop checks all
        // four colours.
        const LTColor* colours[4][2] = {{&ma->GetDiffuse(), &mb->GetDiffuse()},
                                        {&ma->GetAmbient(), &mb->GetAmbient()},
                                        {&ma->GetSpecular(), &mb->GetSpecular()},
                                        {&ma->GetEmissive(), &mb->GetEmissive()}};
        for (auto& c : colours)
        {
          EXPECT_EQ(c[0]->r, c[1]->r);
          EXPECT_EQ(c[0]->g, c[1]->g);
          EXPECT_EQ(c[0]->b, c[1]->b);
        }
        EXPECT_EQ(ma->GetShininess(), mb->GetShininess());
        EXPECT_EQ(ma->GetOpacity(), mb->GetOpacity());
        EXPECT_EQ(IndexOf(ma->GetTexture()), IndexOf(mb->GetTexture()));
        break;
      }
      case LT_CHUNK_POLYGONMESH:
      {
        LTPolygonMesh* ma = static_cast<LTPolygonMesh*>(ca);
        LTPolygonMesh* mb = static_cast<LTPolygonMesh*>(cb);
        ASSERT_EQ(ma->GetVertexCount(), mb->GetVertexCount());
        for (int v = 0; v < ma->GetVertexCount(); v++)
        {
          ExpectVectorEq(*ma->GetVertex(v), *mb->GetVertex(v));
          ExpectVectorEq(*ma->GetOriginalVertex(v), *mb->GetOriginalVertex(v));
        }
        ASSERT_EQ(ma->GetPolygonCount(), mb->GetPolygonCount());
        for (int p = 0; p < ma->GetPolygonCount(); p++)
        {
          LTPolygon* pa = ma->GetPolygon(p);
          LTPolygon* pb = mb->GetPolygon(p);
          ASSERT_EQ(pa->GetCount(), pb->GetCount());
          for (int k = 0; k < pa->GetCount(); k++)
          {
            EXPECT_EQ(pa->GetVertexIndex(k), pb->GetVertexIndex(k));
            EXPECT_EQ(pa->GetTexCoord(k).u, pb->GetTexCoord(k).u);
            EXPECT_EQ(pa->GetTexCoord(k).v, pb->GetTexCoord(k).v);
          }
          EXPECT_EQ(IndexOf(pa->GetMaterial()), IndexOf(pb->GetMaterial()));
          EXPECT_EQ(pa->GetFlags(), pb->GetFlags());
        }
        EXPECT_EQ(ma->GetShaded(), mb->GetShaded());
        break;
      }
      case LT_CHUNK_CAMERA:
      {
        LTCamera* ka = static_cast<LTCamera*>(ca);
        LTCamera* kb = static_cast<LTCamera*>(cb);
        EXPECT_EQ(ka->GetProjection(), kb->GetProjection());
        ExpectVectorEq(ka->GetPosition(), kb->GetPosition());
        // Each camera gets its own LTAngles, so the second call cannot overwrite the first result
        // before the comparison.
        LTAngles ra, rb;
        ExpectVectorEq(ka->GetRotation(ra), kb->GetRotation(rb));
        EXPECT_EQ(ka->GetFieldOfView(), kb->GetFieldOfView());
        EXPECT_EQ(ka->GetNear(), kb->GetNear());
        EXPECT_EQ(ka->GetFar(), kb->GetFar());
        EXPECT_EQ(ka->GetZoom(), kb->GetZoom());
        break;
      }
      case LT_CHUNK_SKELETON:
      {
        LTSkeleton* sa = static_cast<LTSkeleton*>(ca);
        LTSkeleton* sb = static_cast<LTSkeleton*>(cb);
        EXPECT_EQ(IndexOf(sa->GetMesh()), IndexOf(sb->GetMesh()));
        ASSERT_EQ(sa->GetBoneCount(), sb->GetBoneCount());
        for (int k = 0; k < sa->GetBoneCount(); k++)
        {
          LTBone* ba = sa->GetBone(k);
          LTBone* bb = sb->GetBone(k);
          EXPECT_STREQ(ba->GetName().CStr(), bb->GetName().CStr());
          // Bones are looked up in their own skeleton, since the pointers of the two scenes never
          // match.
          EXPECT_EQ(sa->IndexOfBone(ba->GetParent()), sb->IndexOfBone(bb->GetParent()));
          ExpectMatrixEq(ba->GetMatrix(), bb->GetMatrix());
          ASSERT_EQ(ba->GetIndexCount(), bb->GetIndexCount());
          for (int j = 0; j < ba->GetIndexCount(); j++)
            EXPECT_EQ(ba->GetIndex(j), bb->GetIndex(j));
        }
        EXPECT_EQ(sa->IndexOfBone(sa->GetRootBone()), sb->IndexOfBone(sb->GetRootBone()));
        ASSERT_EQ(sa->GetSkin()->GetVertexCount(), sb->GetSkin()->GetVertexCount());
        for (int v = 0; v < sa->GetSkin()->GetVertexCount(); v++)
        {
          LTSkinVertex* va = sa->GetSkin()->GetVertex(v);
          LTSkinVertex* vb = sb->GetSkin()->GetVertex(v);
          ASSERT_EQ(va->GetLinkCount(), vb->GetLinkCount());
          for (int l = 0; l < va->GetLinkCount(); l++)
          {
            EXPECT_EQ(sa->IndexOfBone(va->GetLink(l)->FBone), sb->IndexOfBone(vb->GetLink(l)->FBone));
            // Checked apart from the index, so that a missing bone cannot pass as a bone the
            // skeleton does not find.
            EXPECT_EQ(va->GetLink(l)->FBone == nullptr, vb->GetLink(l)->FBone == nullptr);
            ExpectVectorEq(va->GetLink(l)->FOffset, vb->GetLink(l)->FOffset);
            EXPECT_EQ(va->GetLink(l)->FWeight, vb->GetLink(l)->FWeight);
          }
        }
        break;
      }
      case LT_CHUNK_MORPHCHANNEL:
      {
        LTMorphChannel* ma = static_cast<LTMorphChannel*>(ca);
        LTMorphChannel* mb = static_cast<LTMorphChannel*>(cb);
        EXPECT_STREQ(ma->GetLabel().CStr(), mb->GetLabel().CStr());
        EXPECT_EQ(IndexOf(ma->GetTarget()), IndexOf(mb->GetTarget()));
        ASSERT_EQ(ma->GetFrameCount(), mb->GetFrameCount());
        for (int f = 0; f < ma->GetFrameCount(); f++)
        {
          LTMorphFrame* fa = ma->GetFrame(f);
          LTMorphFrame* fb = mb->GetFrame(f);
          EXPECT_STREQ(fa->GetName().CStr(), fb->GetName().CStr());
          ASSERT_EQ(fa->GetVertexCount(), fb->GetVertexCount());
          for (int v = 0; v < fa->GetVertexCount(); v++)
          {
            EXPECT_EQ(fa->GetVertexIndex(v), fb->GetVertexIndex(v));
            ExpectVectorEq(fa->GetVertex(v)->FPosition, fb->GetVertex(v)->FPosition);
          }
        }
        break;
      }
      case LT_CHUNK_BONECHANNEL:
      {
        LTBoneChannel* ba = static_cast<LTBoneChannel*>(ca);
        LTBoneChannel* bb = static_cast<LTBoneChannel*>(cb);
        EXPECT_EQ(IndexOf(ba->FSkeleton), IndexOf(bb->FSkeleton));
        ASSERT_EQ(ba->GetFrameCount(), bb->GetFrameCount());
        for (int f = 0; f < ba->GetFrameCount(); f++)
        {
          ASSERT_EQ(ba->GetFrame(f)->GetPositionCount(), bb->GetFrame(f)->GetPositionCount());
          for (int k = 0; k < ba->GetFrame(f)->GetPositionCount(); k++)
          {
            EXPECT_EQ(ba->GetFrame(f)->GetPosition(k)->FBoneIndex, bb->GetFrame(f)->GetPosition(k)->FBoneIndex);
            ExpectMatrixEq(ba->GetFrame(f)->GetPosition(k)->FMatrix, bb->GetFrame(f)->GetPosition(k)->FMatrix);
          }
        }
        break;
      }
      case LT_CHUNK_AUDIOCLIP:
      {
        LTSound* sa = static_cast<LTAudioClip*>(ca)->GetSound();
        LTSound* sb = static_cast<LTAudioClip*>(cb)->GetSound();
        // A clip without a sound fails here, even if both sides lack one.
        ASSERT_TRUE(sa && sb);
        EXPECT_EQ(sa->GetChannels(), sb->GetChannels());
        EXPECT_EQ(sa->GetBitsPerSample(), sb->GetBitsPerSample());
        EXPECT_EQ(sa->GetSampleRate(), sb->GetSampleRate());
        // Must hold before memcmp, which reads that many bytes from both buffers.
        ASSERT_EQ(sa->GetSize(), sb->GetSize());
        EXPECT_EQ(0, std::memcmp(sa->GetData(), sb->GetData(), (size_t)sa->GetSize()));
        break;
      }
      case LT_CHUNK_SPEECHSCRIPT:
      {
        LTSpeechScript* sa = static_cast<LTSpeechScript*>(ca);
        LTSpeechScript* sb = static_cast<LTSpeechScript*>(cb);
        EXPECT_EQ(sa->GetRate(), sb->GetRate());
        EXPECT_EQ(IndexOf(sa->GetAudioClip()), IndexOf(sb->GetAudioClip()));
        ASSERT_EQ(sa->GetTrackCount(), sb->GetTrackCount());
        for (int t = 0; t < sa->GetTrackCount(); t++)
        {
          EXPECT_EQ(sa->GetTrack(t)->GetID(), sb->GetTrack(t)->GetID());
          // Fatal before the values are indexed; for the empty track the loop then does nothing.
          ASSERT_EQ(sa->GetTrack(t)->GetCount(), sb->GetTrack(t)->GetCount());
          for (int k = 0; k < sa->GetTrack(t)->GetCount(); k++)
            EXPECT_EQ(sa->GetTrack(t)->GetValue(k), sb->GetTrack(t)->GetValue(k));
        }
        break;
      }
      default:
        // A chunk type without a case fails instead of passing unchecked, so a new type needs its
        // comparison added above.
        ADD_FAILURE() << "unexpected type " << type;
    }
  }
}

} // namespace lrntest

#endif
