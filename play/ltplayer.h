#ifndef LTPLAYER_H
#define LTPLAYER_H

#include "platform/ltwindowservices.h"

class LTCamera;
class LTList;
class LTMorphChannel;
class LTOpenGLBitmapGenerator;
class LTOpenGLRenderer;
class LTPerformanceCounter;
class LTPolygonMesh;
class LTRenderer;
class LTScene;
class LTSound;
class LTSoundChannel;
class LTSoundDevice;
class LTSpeechGenerator;
class LTToolManager;
class LTVector;

// Renderer types of LTRendererManager; any other value means no renderer.
constexpr int LT_RENDERER_BITMAP = 0;  // off-screen bitmap copied into the window
constexpr int LT_RENDERER_WINDOW = 1;  // OpenGL drawing into the window itself

// Owns the renderer of the 3D view: an off-screen bitmap generator of the window's
// client size (type 0), a renderer on the window (type 1), or none.
class LTRendererManager
{
public:
  // Creates the type 0 renderer at once.
  explicit LTRendererManager(LTWindowHandle window);
  virtual ~LTRendererManager();

  LTRendererManager(const LTRendererManager&) = delete;
  LTRendererManager& operator=(const LTRendererManager&) = delete;

  bool CreateRenderer();
  bool DestroyRenderer();
  bool RecreateRenderer();
  LTWindowHandle GetWindowHandle() const { return FWindowHandle; }
  int GetRendererType() const { return FRendererType; }
  // The current type: true, nothing recreated. Otherwise the old renderer goes
  // before the new one is made at the current client size.
  bool SetRendererType(int type);
  // Null without a renderer.
  LTRenderer* GetRenderer() const;
  LTOpenGLBitmapGenerator* GetBitmapGenerator() const { return FBitmapGenerator; }
  // Type 0 follows the client size; type 1 asks its renderer.
  bool Resize();
  // Type 0: copies the off-screen picture to the window's top-left corner.
  bool Present();

protected:
  LTWindowHandle FWindowHandle;
  int FRendererType;
  LTOpenGLBitmapGenerator* FBitmapGenerator;  // owned; only while the type is 0
  LTOpenGLRenderer* FRenderer;                // owned; only while the type is 1
};

// Plays the speech of the shown scene: its sound (normalised) looping on a wave
// output device when the system has one, and the speech generator driven from the
// playing position; without a device, from a clock wrapped at the sound's
// duration. Speaking lasts from Play to Stop.
class LTSpeechPlayer
{
public:
  LTSpeechPlayer();
  virtual ~LTSpeechPlayer();

  LTSpeechPlayer(const LTSpeechPlayer&) = delete;
  LTSpeechPlayer& operator=(const LTSpeechPlayer&) = delete;

  // Takes the sound over (a null one leaves the player idle) and starts speaking.
  bool Play(LTSound* sound);
  bool Stop();
  bool IsPlaying() const { return FGenerator != nullptr; }
  LTSound* GetSound() const { return FSound; }
  // Null while idle or without a device.
  LTSoundChannel* GetChannel() const { return FChannel; }
  // Seconds; 0 while idle.
  float GetDuration() const;
  // The audio position in seconds; 0 while idle.
  float GetTime() const;
  // While speaking: the generator's time, then one animation frame on the meshes.
  void Update(LTPolygonMesh* mesh, LTMorphChannel* morph, LTPolygonMesh* mesh2,
              LTMorphChannel* morph2, const LTList* extraMeshes, const LTVector* base,
              const LTVector* base2);
  // Frees finished output buffers and queues the next pass.
  void UpdateDevice();
  float GetVolume() const { return FVolume; }
  // Kept across Stop and Play; the channel's result while one plays.
  bool SetVolume(float volume);

  // size bytes of sample frames of frameSize bytes at rate frames per second, in
  // seconds; 0 when the rate or the frame size is not positive.
  static float BytesToSeconds(int size, int frameSize, int rate);
  // The same, counting whole frames only.
  static float FramesToSeconds(int bytes, int frameSize, int rate);

protected:
  LTSound* FSound;                // owned
  LTSpeechGenerator* FGenerator;  // owned
  LTPerformanceCounter* FClock;   // owned; without a device
  LTSoundDevice* FDevice;         // owned
  LTSoundChannel* FChannel;       // the device's
  float FVolume;
};

// The engine of the 3D view: owns the shown scene, its own orthographic camera, the
// camera tools, the renderer manager and the speech player, and is driven by the
// view window's messages (size, paint, its 20 ms timer, mouse).
class LTPlayer
{
public:
  enum
  {
    TIMER_ID = 256,
    TIMER_PERIOD = 20
  };

  // window must not be null.
  explicit LTPlayer(LTWindowHandle window);
  virtual ~LTPlayer();

  LTPlayer(const LTPlayer&) = delete;
  LTPlayer& operator=(const LTPlayer&) = delete;

  intptr_t HandleMessage(unsigned message, LTWParam wParam, LTLParam lParam);
  void Render();
  void Invalidate();
  bool Resize();

  LTScene* GetScene() const { return FScene; }
  // Takes the scene over (null allowed), shows it and asks for its speech.
  bool SetScene(LTScene* scene);
  LTToolManager* GetToolManager() const { return FToolManager; }
  LTSpeechPlayer* GetSpeechPlayer() const { return FSpeechPlayer; }
  LTRendererManager* GetRendererManager() const { return FRendererManager; }
  LTCamera* GetCamera() const { return FCamera; }
  LTWindowHandle GetWindowHandle() const { return FWindowHandle; }
  int GetRendererType() const;
  bool SetRendererType(int type);
  // A play request pending or speech active.
  bool IsPlaying() const;
  bool IsRestartPending() const { return FRestartPending; }
  // The speech (re)starts from its beginning at the next timer tick.
  bool Play();
  // Does not cancel a pending request.
  bool Stop();
  bool GetSmoothShading() const { return FSmoothShading; }
  void SetSmoothShading(bool on);
  float GetVolume() const;
  bool SetVolume(float volume);
  void ApplySmoothShading();
  bool StartSpeech();

protected:
  void Tick();
  void Fill();

  LTWindowHandle FWindowHandle;
  LTRendererManager* FRendererManager;
  LTScene* FScene;
  bool FSmoothShading;
  LTCamera* FCamera;
  LTToolManager* FToolManager;
  LTSpeechPlayer* FSpeechPlayer;
  bool FRestartPending;
};

#endif
