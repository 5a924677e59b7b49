/*
 * Assembles the talking-head scene so that what is referred to exists first: the texture, the
 * materials that use it, the head mesh that takes the materials, then camera, instance, audio clip
 * and speech script. Build holds the voice from its first line until the clip accepts it, so a
 * failure before that point deletes it. WriteFile chains the wave reader, Build and the LRN writer
 * over a local scene, then reopens the written file to check its size.
 */
#include "tools/example/ltexamplescene.h"

#include "audio/ltsound.h"
#include "common/ltbox.h"
#include "common/ltfile.h"
#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltspeechscript.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "tools/example/ltexampletexture.h"
#include "tools/example/ltwavereader.h"

namespace
{

bool IsVoice(const LTSound* sound)
{
  if (sound->GetChannels() != 1 || sound->GetBitsPerSample() != 16 ||
      sound->GetSampleRate() != LT_EXAMPLE_VOICE_RATE)
    return false;
  // The rate has just been matched, so dividing by the constant gives the true length: 66150
  // frames make 3 seconds and 132300 make 6, and both limits are accepted.
  const float seconds = (float)sound->GetFrameCount() / (float)LT_EXAMPLE_VOICE_RATE;
  return seconds >= LT_EXAMPLE_VOICE_MIN_SECONDS && seconds <= LT_EXAMPLE_VOICE_MAX_SECONDS;
}

LTMaterial* NewMaterial(LTScene* scene, const char* name, const LTColor& colour, LTTexture* texture)
{
  LTMaterial* material = new LTMaterial(scene);
  material->SetName(name);
  material->Reset(texture);
  material->SetDiffuse(colour);
  material->SetAmbient(colour);
  // Opaque: the renderer blends no textured material drawn at full opacity.
  material->SetOpacity(1.0f);
  return material;
}

}

int LTExampleScene::Build(LTScene* scene, LTSound* voice, LTExampleSceneParts* parts)
{
  if (!scene || !voice)
  {
    // Deleting null is harmless, so this one branch serves a missing voice and a missing scene
    // alike.
    delete voice;
    return LT_ERR_INTERNAL;
  }
  if (!IsVoice(voice))
  {
    delete voice;
    return LT_ERR_NOT_SUPPORTED;
  }
  // Results gather in a local, so the caller's parts stay untouched when Build fails halfway.
  LTExampleSceneParts made;

  LTTexture* texture = new LTTexture(scene);
  texture->SetName("Tex_Head");
  texture->SetEmbedded(true);
  texture->SetCompressed(true);
  LTBitmap* bitmap = texture->GetBitmap();
  if (!bitmap || !LTExampleTexture::Paint(bitmap))
  {
    delete voice;
    return LT_ERR_NO_MEMORY;
  }
  made.Texture = texture;
  made.Materials.Skin = NewMaterial(scene, "Mat_Skin", LTColor(1.0f, 0.93f, 0.87f), texture);
  made.Materials.Eyes = NewMaterial(scene, "Mat_Eyes", LTColor(1.0f, 1.0f, 1.0f), texture);
  made.Materials.Mouth = NewMaterial(scene, "Mat_Mouth", LTColor(1.0f, 1.0f, 1.0f), texture);

  if (!LTExampleHead::Build(scene, made.Materials, made.Head))
  {
    delete voice;
    return LT_ERR_NO_MEMORY;
  }

  // The scene's own camera looks at the head from the front, as the player's does.
  LTCamera* camera = new LTCamera(scene);
  camera->SetName("Camera_Front");
  camera->SetProjection(LT_PROJECTION_ORTHO);
  LTBox bounds;
  // The bounds are asked for after the head is built, since the camera is fitted to them.
  scene->GetBounds(bounds);
  camera->FitToBox(bounds, LT_VIEW_FRONT);
  made.Camera = camera;

  LTInstance* instance = new LTInstance(scene);
  instance->SetName("Head");
  instance->SetEntity(made.Head.Mesh);
  made.Instance = instance;

  LTAudioClip* clip = new LTAudioClip(scene);
  clip->SetName("Voice");
  if (!clip->SetSound(voice))
  {
    // A refused voice still belongs to Build. Once SetSound succeeds the clip has it, and it must
    // not be deleted here.
    delete voice;
    return LT_ERR_NO_MEMORY;
  }
  made.Clip = clip;
  LTSpeechScript* script = new LTSpeechScript(scene);
  script->SetName("Speech");
  script->SetAudioClip(clip);
  made.Script = script;

  if (parts)
    *parts = made;
  return LT_OK;
}

int LTExampleScene::WriteFile(const char* voiceFile, const char* sceneFile)
{
  LTSound* voice = new LTSound();
  const int read = LTWaveReader::ReadFile(voiceFile, voice);
  if (read != LT_OK)
  {
    delete voice;
    return read;
  }
  LTScene scene;
  const int built = Build(&scene, voice);
  // Build has already taken or deleted the voice, so a failure here needs no cleanup of it.
  if (built != LT_OK)
    return built;
  LTLRNHandler handler;
  const int written = handler.WriteFile(sceneFile, &scene);
  if (written != LT_OK)
    return written;
  LTFile file;
  if (!file.OpenRead(sceneFile, "rb"))
    return LT_ERR_OPEN;
  // The limit itself fails: 1048576 bytes give LT_ERR_WRITE, one byte fewer passes. The file stays
  // on disk either way.
  return file.GetSize() < LT_EXAMPLE_MAX_FILE_BYTES ? LT_OK : LT_ERR_WRITE;
}
