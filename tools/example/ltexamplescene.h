#ifndef LTEXAMPLESCENE_H
#define LTEXAMPLESCENE_H

#include "tools/example/ltexamplehead.h"

class LTAudioClip;
class LTCamera;
class LTInstance;
class LTScene;
class LTSound;
class LTSpeechScript;
class LTTexture;

// The voice the example scene takes: 22050 Hz, mono, 16-bit, this long.
constexpr int LT_EXAMPLE_VOICE_RATE = 22050;
constexpr float LT_EXAMPLE_VOICE_MIN_SECONDS = 3.0f;
constexpr float LT_EXAMPLE_VOICE_MAX_SECONDS = 6.0f;
// The file must stay small enough to ship beside the player.
constexpr int LT_EXAMPLE_MAX_FILE_BYTES = 1024 * 1024;

// What LTExampleScene::Build made; the scene owns all of it.
struct LTExampleSceneParts
{
  LTExampleHeadParts Head;
  LTExampleMaterials Materials;
  LTTexture* Texture = nullptr;
  LTCamera* Camera = nullptr;
  LTInstance* Instance = nullptr;
  LTAudioClip* Clip = nullptr;
  LTSpeechScript* Script = nullptr;
};

// The scene the player opens when it starts without a file: the talking head with its
// materials and JPEG-packed texture, a camera fitted to it from the front, an instance
// that places the head, the voice as the scene's audio clip and a speech script that
// refers to the clip.
class LTExampleScene
{
public:
  // Builds into an empty scene. voice is taken over (and deleted when it cannot be
  // used). LT_OK; LT_ERR_NOT_SUPPORTED for a voice of another format or length;
  // LT_ERR_NO_MEMORY.
  static int Build(LTScene* scene, LTSound* voice, LTExampleSceneParts* parts = nullptr);
  // Reads the voice (a RIFF WAVE file), builds the scene and writes it as an LRN file.
  // LT_OK or the first failure (of the wave reader, Build or the LRN writer), and
  // LT_ERR_WRITE when the file comes out at LT_EXAMPLE_MAX_FILE_BYTES or more.
  static int WriteFile(const char* voiceFile, const char* sceneFile);
};

#endif
