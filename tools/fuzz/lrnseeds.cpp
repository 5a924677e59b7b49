// Writes the seed corpus of lrnread_fuzz: small scenes made by the writer, each
// packed (as the writer stores them) and unpacked (so that mutations reach the
// records directly). Usage: lrnseeds <folder>
#include "audio/ltsound.h"
#include "common/ltangles.h"
#include "common/ltmatrix.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltbonechannel.h"
#include "core/scene/ltboneframe.h"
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
#include "core/scene/ltspeechscript.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"

#include <cstdio>
#include <string>

namespace
{

// The record is laid out by hand, low byte first: 0x40, 0x1F is 0x1F40 = 8000. The leading 27
// counts the bytes after it, 2 + 4 * 4 + 1 = 19 of fields and 8 of samples, so it must change with
// the sample count. The caller takes over the new sound.
LTSound* MakeSound()
{
  // A sound record: sub-block size, version 1, mono, 16-bit, 8000 Hz, 8 bytes.
  const unsigned char record[] = {27, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x40, 0x1F, 0, 0,
                                  8, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  LTMemoryStream stream;
  stream.Write(record, (int)sizeof(record));
  stream.SetPosition(0);
  LTSound* sound = new LTSound;
  sound->ReadFromStream(&stream);
  return sound;
}

// Adds one object of each kind a still scene needs, tied together by references. The jpeg argument
// changes only the compressed flag of the embedded texture, so two scenes built with different
// values are otherwise alike.
void Geometry(LTScene& scene, bool jpeg)
{
  LTTexture* texture = new LTTexture(&scene);
  texture->SetName("tex");
  texture->SetEmbedded(true);
  texture->SetCompressed(jpeg);
  texture->GetBitmap()->Create(8, 8, 24);
  // Each column is 8 brighter in all three colour bytes: column 7 gets 0x203040 + 0x383838 =
  // 0x586878. No byte carries into the next one.
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++)
      texture->GetBitmap()->SetPixel(x, y, 0x203040u + 0x080808u * (unsigned)x);
  // This texture has a file name but no pixels set here, so the seed holds a named texture beside
  // the embedded one. The material uses only the embedded one.
  LTTexture* named = new LTTexture(&scene);
  named->SetFileName("wood.jpg");
  LTMaterial* material = new LTMaterial(&scene);
  material->SetName("mat");
  material->SetTexture(texture);
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  mesh->SetName("Geo_Head");
  // Five vertices cover the indices 0 to 4 used by the polygons below; vertex 3, for example, is
  // (3, 1, 1.5).
  for (int i = 0; i < 5; i++)
    mesh->AddVertex(LTVector((float)i, (float)(i % 2), 0.5f * i));
  const int tri[3] = {0, 1, 2};
  const int quad[4] = {1, 2, 3, 4};
  // One polygon gets a material and the other gets flags, so the two records differ in more than
  // their corner count.
  mesh->CreatePolygon(3, tri)->SetMaterial(material);
  mesh->CreatePolygon(4, quad)->SetFlags(3);
  mesh->SetShaded(true);
  LTCamera* camera = new LTCamera(&scene);
  camera->SetName("cam");
  camera->SetPosition(LTVector(0, 1, -5));
  camera->SetRotation(LTAngles(0.1f, 0.2f, 0.0f));
  LTPlacement* root = new LTPlacement(&scene);
  root->SetName("root");
  LTInstance* instance = new LTInstance(&scene);
  instance->SetParent(root);
  instance->SetEntity(mesh);
  LTMatrix m;
  m.Translate(LTVector(1, 2, 3));
  instance->SetMatrix(m);
}

// Builds each object before the ones that refer to it: the mesh before its skeleton and morph
// channel, the skeleton before the bone channel, the clip before the script. Keep that order when
// adding more.
void Animation(LTScene& scene)
{
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  for (int i = 0; i < 3; i++)
    mesh->AddVertex(LTVector((float)i, 0, 0));
  LTSkeleton* skeleton = new LTSkeleton(&scene);
  skeleton->SetMesh(mesh);
  LTBone* a = new LTBone(skeleton);
  a->SetName("Spine");
  // The two bones share out the indices 0, 1 and 2, one for each vertex of the mesh.
  a->AddIndex(0);
  LTBone* b = new LTBone(skeleton);
  b->SetName("Head");
  b->AddIndex(1);
  b->AddIndex(2);
  b->SetParent(a);
  skeleton->SetRootBone(a);
  LTSkinVertex* vertex = new LTSkinVertex;
  vertex->AddLink(b, LTVector(0, 1, 0), 0x3F800000u);
  // A link without a bone puts a null reference into the seed next to the real one.
  vertex->AddLink(nullptr, LTVector(0, 0, 0), 0);
  skeleton->GetSkin()->AddVertex(vertex);
  LTMorphChannel* morph = new LTMorphChannel(&scene);
  morph->SetLabel("mouth");
  LTMorphFrame* frame = new LTMorphFrame;
  frame->SetName("open");
  // Index 1 must stay below the three vertices of the mesh that the channel targets.
  frame->AddVertex(1, LTVector(1, -1, 0));
  morph->AddFrame(frame);
  morph->SetTarget(mesh);
  LTBoneChannel* bones = new LTBoneChannel(&scene);
  bones->FSkeleton = skeleton;
  LTBoneFrame* pose = new LTBoneFrame;
  LTMatrix m;
  m.RotateX(0.5f);
  pose->AddPosition(1, m);
  bones->AddFrame(pose);
  LTAudioClip* clip = new LTAudioClip(&scene);
  clip->SetName("voice");
  clip->SetSound(MakeSound());
  LTSpeechScript* script = new LTSpeechScript(&scene);
  script->SetAudioClip(clip);
  LTSpeechTrack* track = new LTSpeechTrack(1, 3);
  track->SetValue(2, 0.5f);
  script->AddTrack(track);
}

// True only when the file opened, took every byte and closed without error. Binary mode keeps
// line-end translation from altering the bytes.
bool Save(const std::string& path, LTMemoryStream& stream)
{
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const size_t n = std::fwrite(stream.GetData(), 1, (size_t)stream.GetSize(), file);
  // The close comes first in the condition so that it happens even after a short write. It also
  // flushes the buffer, so a full disk may show up only here.
  return std::fclose(file) == 0 && n == (size_t)stream.GetSize();
}

// Makes two files of one scene: "geometry" gives geometry-packed.lrn and geometry.lrn. The first
// failure ends it, and a packed file already saved stays on disk.
bool WriteBoth(LTScene& scene, const std::string& folder, const std::string& name)
{
  LTLRNHandler handler;
  LTMemoryStream packed;
  if (handler.Write(&packed, &scene) != LT_OK || !Save(folder + "/" + name + "-packed.lrn", packed))
    return false;
  LTMemoryStream plain;
  // The unpacked form is put together from the handler's own steps. They append to one stream, so
  // signature, header and chunks must run in this order, and a failed step stops the rest.
  if (LTLRNHandler::WriteSignature(&plain) != LT_OK || LTLRNHandler::WriteHeader(&plain, false, false) != LT_OK ||
      LTLRNHandler::WriteChunks(&plain, &scene) != LT_OK)
    return false;
  return Save(folder + "/" + name + ".lrn", plain);
}

}

// Exits with 2 for wrong arguments, 1 when a seed can't be made and 0 after all six files. The
// folder must already exist, since opening a file doesn't create it.
int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: lrnseeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  LTScene raw;
  Geometry(raw, false);
  LTScene jpeg;
  Geometry(jpeg, true);
  LTScene animation;
  Animation(animation);
  // The chain stops at the first scene that fails, so later ones are not written.
  const bool ok = WriteBoth(raw, folder, "geometry") && WriteBoth(jpeg, folder, "jpeg") &&
                  WriteBoth(animation, folder, "animation");
  if (!ok)
    std::fprintf(stderr, "lrnseeds: writing the seeds failed\n");
  return ok ? 0 : 1;
}
