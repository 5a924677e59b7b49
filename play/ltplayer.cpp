/*
 * Drives a talking head from window messages. Play only raises a flag; the next timer tick draws
 * the scene once, starts the speech from the scene's first audio clip, and from then on each tick
 * feeds the sound device and redraws. Every redraw asks the speech player for the current audio
 * time and poses the head mesh with it before the renderer draws, so picture and sound share one
 * clock. The renderer manager hides whether drawing goes through an off-screen bitmap or straight
 * into the window.
 */
#include "play/ltplayer.h"

#include <cmath>
#include <new>

#include "audio/ltsound.h"
#include "audio/ltsoundchannel.h"
#include "audio/ltspeechgenerator.h"
#include "audio/ltwavesoundchannel.h"
#include "audio/ltwavesounddevice.h"
#include "common/ltassert.h"
#include "common/ltbox.h"
#include "common/ltcolor.h"
#include "common/ltlist.h"
#include "common/ltperformancecounter.h"
#include "common/ltstring.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltextension.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglrenderer.h"
#include "platform/ltdevicecontext.h"
#include "play/lttoolmanager.h"

namespace
{

// The entity whose face and head the speech moves.
const char* const LT_HEAD_NAME = "Geo_Head";

// The output format asked of the device; each channel opens in its sound's own.
const int LT_DEVICE_CHANNELS = 2;
const int LT_DEVICE_BITS = 16;
const int LT_DEVICE_RATE = 22050;

}  // namespace

// Renderer manager.

LTRendererManager::LTRendererManager(LTWindowHandle window)
  : FWindowHandle(window),
    FRendererType(LT_RENDERER_BITMAP),
    FBitmapGenerator(nullptr),
    FRenderer(nullptr)
{
  CreateRenderer();
}

LTRendererManager::~LTRendererManager()
{
  DestroyRenderer();
}

// Overwrites the pointer without freeing it, so DestroyRenderer must have run before. An unknown
// type creates nothing. The result is true even when the allocation fails; a null GetRenderer is
// what tells the caller.
bool LTRendererManager::CreateRenderer()
{
  if (FRendererType == LT_RENDERER_BITMAP)
  {
    LTRect rect;
    // Right and Bottom serve as width and height, which relies on a client rectangle that starts
    // at 0, 0.
    LTGetClientRect(FWindowHandle, &rect);
    FBitmapGenerator = new (std::nothrow) LTOpenGLBitmapGenerator(rect.Right, rect.Bottom);
  }
  else if (FRendererType == LT_RENDERER_WINDOW)
  {
    FRenderer = new (std::nothrow) LTOpenGLRenderer(FWindowHandle);
  }
  return true;
}

bool LTRendererManager::DestroyRenderer()
{
  if (FRendererType == LT_RENDERER_BITMAP)
  {
    delete FBitmapGenerator;
    FBitmapGenerator = nullptr;
  }
  else
  {
    delete FRenderer;
    FRenderer = nullptr;
  }
  return true;
}

bool LTRendererManager::RecreateRenderer()
{
  DestroyRenderer();
  return CreateRenderer();
}

bool LTRendererManager::SetRendererType(int type)
{
  if (type == FRendererType)
    return true;
  // Must run while FRendererType still holds the old type, because that value selects which
  // pointer is freed.
  DestroyRenderer();
  FRendererType = type;
  return CreateRenderer();
}

LTRenderer* LTRendererManager::GetRenderer() const
{
  if (FRendererType == LT_RENDERER_BITMAP)
    return FBitmapGenerator ? FBitmapGenerator->GetRenderer() : nullptr;
  return FRenderer;
}

bool LTRendererManager::Resize()
{
  if (FRendererType == LT_RENDERER_BITMAP)
  {
    LTRect rect;
    LTGetClientRect(FWindowHandle, &rect);
    if (FBitmapGenerator)
      FBitmapGenerator->Resize(rect.Right, rect.Bottom);
    return true;
  }
  if (FRendererType == LT_RENDERER_WINDOW && FRenderer)
    return FRenderer->Resize();
  return true;
}

bool LTRendererManager::Present()
{
  // Only the bitmap needs copying; the window renderer has drawn into the window itself.
  if (FRendererType != LT_RENDERER_BITMAP || !FBitmapGenerator)
    return true;
  LTDeviceContext dc = LTGetDC(FWindowHandle);
  FBitmapGenerator->BlitTo(dc, 0, 0);
  LTReleaseDC(FWindowHandle, dc);
  return true;
}

// Speech player.

LTSpeechPlayer::LTSpeechPlayer()
  : FSound(nullptr),
    FGenerator(nullptr),
    FClock(nullptr),
    FDevice(nullptr),
    FChannel(nullptr),
    FVolume(1.0f)
{
}

LTSpeechPlayer::~LTSpeechPlayer()
{
  Stop();
}

bool LTSpeechPlayer::Play(LTSound* sound)
{
  // Frees the previous sound, so the argument must not be the one GetSound returns.
  Stop();
  if (!sound)
    return true;
  // Ownership passes here, before anything can fail, so each exit below leaves the sound for Stop
  // to free.
  FSound = sound;
  // Comes before the generator and the channel receive the sound, so both work from the normalised
  // samples.
  FSound->Normalize();
  FGenerator = new (std::nothrow) LTSpeechGenerator(FSound);
  if (!FGenerator)
  {
    Stop();
    return true;
  }
  if (LTWaveSoundChannel::GetDeviceCount() == 0)
  {
    // The clock starts with the speech and stands in for the playing position in GetTime.
    FClock = new (std::nothrow) LTPerformanceCounter();
    return true;
  }
  FDevice = new (std::nothrow) LTWaveSoundDevice();
  if (!FDevice)
    return true;
  FDevice->Open(LT_DEVICE_CHANNELS, LT_DEVICE_BITS, LT_DEVICE_RATE);
  FChannel = FDevice->CreateChannel(FSound);
  if (FChannel)
  {
    FChannel->Loop();
    // A channel that does not play ignores the volume: set it once started.
    FChannel->SetVolume(FVolume);
  }
  return true;
}

// Returns to idle but keeps FVolume. Null pointers are fine to delete, so it may be called when
// idle, twice in a row, or from a Play that got only halfway.
bool LTSpeechPlayer::Stop()
{
  // The device goes first: its channel reads the sound while it plays.
  delete FDevice;
  FDevice = nullptr;
  // The channel belongs to the device, so it is only cleared here and never deleted.
  FChannel = nullptr;
  delete FSound;
  FSound = nullptr;
  delete FGenerator;
  FGenerator = nullptr;
  delete FClock;
  FClock = nullptr;
  return true;
}

float LTSpeechPlayer::BytesToSeconds(int size, int frameSize, int rate)
{
  if (frameSize <= 0 || rate <= 0)
    return 0.0f;
  // Doubles keep the product from overflowing int. For example, 44100 bytes in 2-byte frames at a
  // rate of 22050 give 1 second.
  return float(double(size) / (double(rate) * double(frameSize)));
}

float LTSpeechPlayer::FramesToSeconds(int bytes, int frameSize, int rate)
{
  if (frameSize <= 0 || rate <= 0)
    return 0.0f;
  // The integer division drops a partial frame: 5 bytes in 2-byte frames count as 2 frames.
  return float(bytes / frameSize) / float(rate);
}

float LTSpeechPlayer::GetDuration() const
{
  if (!FSound)
    return 0.0f;
  return BytesToSeconds(FSound->GetSize(), FSound->GetFrameSize(), FSound->GetSampleRate());
}

float LTSpeechPlayer::GetTime() const
{
  if (!IsPlaying())
    return 0.0f;
  // FSound needs no null check: IsPlaying means that FGenerator exists, and FSound is set before
  // it and cleared in the same Stop.
  if (FChannel)
    return FramesToSeconds(FChannel->GetPosition(), FSound->GetFrameSize(), FSound->GetSampleRate());
  if (!FClock)
    return 0.0f;
  const float t = float(FClock->GetElapsed());
  const float d = GetDuration();
  // The clock runs on while the speech repeats, so it is wrapped: 7.5 seconds into a 3 second
  // sound gives 1.5. A duration of 0 skips the wrap, since fmod by 0 gives not a number.
  return d != 0.0f ? std::fmod(t, d) : t;
}

void LTSpeechPlayer::Update(LTPolygonMesh* mesh, LTMorphChannel* morph, LTPolygonMesh* mesh2,
                            LTMorphChannel* morph2, const LTList* extraMeshes,
                            const LTVector* base, const LTVector* base2)
{
  if (!FGenerator)
    return;
  FGenerator->SetTime(GetTime());
  FGenerator->Apply(mesh, morph, mesh2, morph2, extraMeshes, base, base2);
}

void LTSpeechPlayer::UpdateDevice()
{
  if (FDevice)
    FDevice->Update();
}

// The value is stored even without a channel, and Play hands it to the next one. An unchanged
// volume does not reach the channel.
bool LTSpeechPlayer::SetVolume(float volume)
{
  if (volume == FVolume)
    return true;
  FVolume = volume;
  return FChannel ? FChannel->SetVolume(volume) : true;
}

// Player.

LTPlayer::LTPlayer(LTWindowHandle window)
  : FWindowHandle(window),
    FRendererManager(nullptr),
    FScene(nullptr),
    FSmoothShading(true),
    FCamera(nullptr),
    FToolManager(nullptr),
    FSpeechPlayer(nullptr),
    FRestartPending(false)
{
  LT_ASSERT(FWindowHandle);
  FRendererManager = new (std::nothrow) LTRendererManager(FWindowHandle);
  FScene = nullptr;
  FSmoothShading = true;
  // Made before the tool manager, which receives this pointer.
  FCamera = new (std::nothrow) LTCamera(nullptr);
  if (FCamera)
    FCamera->SetProjection(LT_PROJECTION_ORTHO);
  FToolManager = new (std::nothrow) LTToolManager(nullptr, FCamera);
  FSpeechPlayer = new (std::nothrow) LTSpeechPlayer();
  FRestartPending = false;
  // Started last, once the members that Tick uses are in place; the destructor kills the timer
  // before it frees them.
  LTSetTimer(FWindowHandle, TIMER_ID, TIMER_PERIOD);
}

LTPlayer::~LTPlayer()
{
  Stop();
  LTKillTimer(FWindowHandle, TIMER_ID);
  delete FSpeechPlayer;
  FSpeechPlayer = nullptr;
  delete FRendererManager;
  FRendererManager = nullptr;
  delete FScene;
  FScene = nullptr;
  delete FCamera;
  FCamera = nullptr;
  delete FToolManager;
  FToolManager = nullptr;
}

// Returns 0 whether or not the message was handled, so the result tells the caller nothing. Mouse
// messages cause a repaint only when the tool manager returns true for them.
intptr_t LTPlayer::HandleMessage(unsigned message, LTWParam wParam, LTLParam lParam)
{
  switch (message)
  {
  case LT_WM_SIZE:
    Resize();
    Invalidate();
    break;
  case LT_WM_PAINT:
    Render();
    break;
  case LT_WM_TIMER:
    Tick();
    break;
  case LT_WM_MOUSEMOVE:
  case LT_WM_LBUTTONDOWN:
  case LT_WM_LBUTTONUP:
    if (FToolManager && FToolManager->HandleMessage(FWindowHandle, message, wParam, lParam))
      Invalidate();
    break;
  default:
    break;
  }
  return 0;
}

void LTPlayer::Tick()
{
  if (FRestartPending)
  {
    // Drawn before the sound starts, so the time this first picture takes, perhaps with a renderer
    // just recreated by SetScene, does not count as speech time.
    Render();
    StartSpeech();
    // Cleared whatever StartSpeech returned: a scene without a clip gets one attempt, not one per
    // tick.
    FRestartPending = false;
  }
  // The flag is down by now, so true means the speech player exists and is speaking; it needs no
  // null check inside.
  if (IsPlaying())
  {
    FSpeechPlayer->UpdateDevice();
    Render();
  }
}

void LTPlayer::Render()
{
  if (FSpeechPlayer && FScene)
  {
    LTEntity* head = FScene->FindEntity(LTString(LT_HEAD_NAME));
    LTMorphChannel* morph = head ? FScene->FindMorphChannel(head) : nullptr;
    // The kind check is what makes the cast to LTPolygonMesh below valid. When no speech is
    // active, Update returns at once and the mesh keeps its pose.
    if (morph && head->IsKindOf(LT_CHUNK_POLYGONMESH))
    {
      LTList extraMeshes;
      FSpeechPlayer->Update(static_cast<LTPolygonMesh*>(head), morph, nullptr, nullptr,
                            &extraMeshes, nullptr, nullptr);
    }
  }
  LTRenderer* renderer = FRendererManager ? FRendererManager->GetRenderer() : nullptr;
  if (!renderer || !renderer->BeginScene())
  {
    // The window still gets painted, in a plain system colour, when there is no renderer or it
    // cannot begin a scene.
    Fill();
    return;
  }
  renderer->Clear(LTColor(0.0f, 0.0f, 0.0f));
  if (FScene && FCamera)
    FScene->Render(renderer, FCamera);
  renderer->EndScene();
  // FRendererManager cannot be null here, as the renderer came from it.
  FRendererManager->Present();
}

void LTPlayer::Fill()
{
  LTRect rect;
  LTGetClientRect(FWindowHandle, &rect);
  LTDeviceContext dc = LTGetDC(FWindowHandle);
  LTFillRect(dc, &rect, LTGetSysColor(LT_COLOR_APPWORKSPACE));
  LTReleaseDC(FWindowHandle, dc);
}

void LTPlayer::Invalidate()
{
  LTInvalidateRect(FWindowHandle, nullptr);
}

bool LTPlayer::Resize()
{
  return FRendererManager && FRendererManager->Resize();
}

bool LTPlayer::SetScene(LTScene* scene)
{
  if (FSpeechPlayer)
    FSpeechPlayer->Stop();
  // The scene shown already is shown again, not freed.
  if (scene != FScene)
    delete FScene;
  // Stays null while the renderer is recreated, so nothing that runs meanwhile can reach a scene
  // that was just freed.
  FScene = nullptr;
  if (FRendererManager)
    FRendererManager->RecreateRenderer();
  FScene = scene;
  if (FToolManager)
    FToolManager->SetScene(scene);
  if (FScene && FCamera)
  {
    LTBox bounds;
    FScene->GetBounds(bounds);
    FCamera->FitToBox(bounds, LT_VIEW_FRONT);
  }
  // The shading choice belongs to the player, so the meshes of a new scene have to be given it.
  ApplySmoothShading();
  Invalidate();
  // Also raised for a null scene; StartSpeech then returns false and the tick drops the request.
  Play();
  return true;
}

int LTPlayer::GetRendererType() const
{
  return FRendererManager ? FRendererManager->GetRendererType() : -1;
}

bool LTPlayer::SetRendererType(int type)
{
  if (!FRendererManager || !FRendererManager->SetRendererType(type))
    return false;
  Invalidate();
  return true;
}

bool LTPlayer::IsPlaying() const
{
  return FRestartPending || (FSpeechPlayer && FSpeechPlayer->IsPlaying());
}

bool LTPlayer::Play()
{
  FRestartPending = true;
  return true;
}

bool LTPlayer::Stop()
{
  if (FSpeechPlayer)
    FSpeechPlayer->Stop();
  return true;
}

void LTPlayer::SetSmoothShading(bool on)
{
  if (on == FSmoothShading)
    return;
  FSmoothShading = on;
  ApplySmoothShading();
  Invalidate();
}

float LTPlayer::GetVolume() const
{
  return FSpeechPlayer ? FSpeechPlayer->GetVolume() : 0.0f;
}

bool LTPlayer::SetVolume(float volume)
{
  return FSpeechPlayer && FSpeechPlayer->SetVolume(volume);
}

void LTPlayer::ApplySmoothShading()
{
  if (!FScene)
    return;
  const int count = FScene->GetMeshCount();
  for (int i = 0; i < count; i++)
  {
    LTPolygonMesh* mesh = FScene->GetMesh(i);
    if (mesh)
      mesh->SetShaded(FSmoothShading);
  }
}

bool LTPlayer::StartSpeech()
{
  if (!FScene || !FSpeechPlayer)
    return false;
  LTAudioClip* clip = nullptr;
  const int count = FScene->GetExtensionCount();
  // Stops at the first audio clip; later ones are not played.
  for (int i = 0; i < count && !clip; i++)
  {
    LTExtension* extension = FScene->GetExtension(i);
    if (extension && extension->IsKindOf(LT_CHUNK_AUDIOCLIP))
      clip = static_cast<LTAudioClip*>(extension);
  }
  if (!clip || !clip->GetSound())
    return false;
  // The speech player normalises its sound and deletes it in Stop, so it gets a copy and the
  // clip's own sound stays as it was for the next start.
  LTSound* copy = new (std::nothrow) LTSound(*clip->GetSound());
  if (!copy)
    return false;
  FSpeechPlayer->Play(copy);
  return true;
}
