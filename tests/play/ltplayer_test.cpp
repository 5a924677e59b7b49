// The player driven by its view window's messages, on the test window host: frames are
// the host's presents (the real off-screen renderer) or fills.

#include "play/ltplayer.h"

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "audio/ltsoundchannel.h"
#include "audio/ltspeechgenerator.h"
#include "common/ltangles.h"
#include "common/ltbox.h"
#include "core/ltrenderer.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "play/lttoolmanager.h"
#include "support/ltscriptedclock.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttalkingscene.h"
#include "support/lttestwindowhost.h"

namespace
{

// Tells when it is deleted.
class WatchedScene : public LTScene
{
public:
  // The flag belongs to the test and has to outlive the scene. It is cleared here, so a later true
  // can only come from the destructor.
  explicit WatchedScene(bool* deleted) : FDeleted(deleted) { *FDeleted = false; }
  ~WatchedScene() override { *FDeleted = true; }

private:
  bool* FDeleted;
};

// Pixels whose colour is not black.
int Lit(const LTTestWindowHost::Picture& picture)
{
  // The whole colour value is compared with 0, so a pixel counts once however dark it is. A 64 by
  // 48 picture gives 0 to 3072.
  int n = 0;
  for (int y = 0; y < picture.Height; y++)
    for (int x = 0; x < picture.Width; x++)
      n += picture.At(x, y) != 0 ? 1 : 0;
  return n;
}

// Joins a player to a scripted window, clock and wave device. Messages the host sends go through
// the window procedure to the player, and what the player asks of the window ends up in the host's
// log, which the tests compare as text.
class PlayerTest : public ::testing::Test
{
protected:
  PlayerTest() : FHost(64, 48)
  {
    // Speech runs without a wave device unless a test sets the count to 1, which it does before
    // the speech starts.
    FWave.SetDeviceCount(0);
    // The player is created before the window procedure is installed, because the procedure reads
    // FPlayer, which has no value until this assignment.
    FPlayer = new LTPlayer(FHost.GetWindow());
    FHost.SetWindowProc([this](unsigned message, LTWParam wParam, LTLParam lParam) {
      return FPlayer ? FPlayer->HandleMessage(message, wParam, lParam) : 0;
    });
  }
  ~PlayerTest() override
  {
    // A stopping channel waits for the device to report its buffers.
    FWave.Run(256, 200);
    // A test may have deleted the player already. It then has to leave FPlayer null, which makes
    // this delete do nothing.
    delete FPlayer;
  }

  // A talking scene shown and its first tick run: speaking from now on.
  LTTalkingScene ShowTalking(LTScene* scene = nullptr)
  {
    // The player takes over the scene with SetScene and deletes it later, so the pointers returned
    // from here are good only while the player keeps that scene.
    LTTalkingScene talking = LTMakeTalkingScene(scene);
    FPlayer->SetScene(talking.Scene);
    FHost.Tick();
    EXPECT_TRUE(FPlayer->GetSpeechPlayer()->IsPlaying());
    // Drops the records of the start, such as its two presents, so that a test's log begins with
    // its own first action.
    FHost.ClearRecords();
    return talking;
  }

  LTScriptedWaveOut FWave;
  LTScriptedClock FClock;
  LTTestWindowHost FHost;
  // A plain pointer, so that a test can end the player early and look at what its destruction did.
  LTPlayer* FPlayer;
};

TEST_F(PlayerTest, StartsIdleWithItsTimerAnOrthographicCameraAndTheBitmapRenderer)
{
  // The same 256 comes back in "kill 256;" when the player is destroyed.
  EXPECT_EQ(FHost.GetLog(), "timer 256 20;");
  EXPECT_EQ(FPlayer->GetScene(), nullptr);
  EXPECT_FALSE(FPlayer->IsPlaying());
  EXPECT_TRUE(FPlayer->GetSmoothShading());
  EXPECT_FLOAT_EQ(FPlayer->GetVolume(), 1.0f);
  EXPECT_EQ(FPlayer->GetRendererType(), LT_RENDERER_BITMAP);
  LTOpenGLBitmapGenerator* generator = FPlayer->GetRendererManager()->GetBitmapGenerator();
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->GetWidth(), 64);
  EXPECT_EQ(generator->GetHeight(), 48);
  ASSERT_NE(FPlayer->GetCamera(), nullptr);
  EXPECT_EQ(FPlayer->GetCamera()->GetProjection(), LT_PROJECTION_ORTHO);
  EXPECT_EQ(FPlayer->GetCamera()->GetScene(), nullptr);
  ASSERT_NE(FPlayer->GetToolManager(), nullptr);
  EXPECT_EQ(FPlayer->GetToolManager()->GetTool(), LT_TOOL_ROTATE);
  EXPECT_EQ(FPlayer->GetToolManager()->GetScene(), nullptr);
}

// A player needs the window it draws into: without one it stops at once, naming the field.
TEST(LTPlayerDeathTest, ANullWindowIsAnInternalError)
{
  // This style runs the test program again for the dying statement instead of only forking, so
  // threads left by other tests can't disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern leaves the folders before play/ open, since they depend on where the program was
  // built.
  EXPECT_DEATH(LTPlayer player(nullptr), "Assertion failed: FWindowHandle, file .*play/ltplayer\\.cpp");
}

TEST_F(PlayerTest, DestructionStopsTheSpeechKillsTheTimerAndDeletesTheScene)
{
  // The device has to be there before ShowTalking starts the speech, otherwise no stream would be
  // open for the destructor to close.
  FWave.SetDeviceCount(1);
  bool deleted = false;
  ShowTalking(new WatchedScene(&deleted));
  EXPECT_EQ(FWave.GetOpenStreams(), 1);
  FWave.Run(256, 200);
  delete FPlayer;
  // Keeps the fixture's destructor from deleting the player twice and makes the window procedure
  // answer 0 from here on.
  FPlayer = nullptr;
  EXPECT_EQ(FHost.GetLog(), "kill 256;");
  EXPECT_TRUE(deleted);
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
}

TEST_F(PlayerTest, EachMessageReachesItsHandler)
{
  // The rows below expect a player that is speaking: the foreign timer's tick draws one frame
  // then, where an idle player's tick draws none.
  ShowTalking();
  struct Case
  {
    const char* Name;
    unsigned Message;
    LTWParam WParam;
    LTLParam LParam;
    // The host's whole log for this one message, each entry ended by a semicolon; empty when the
    // window is asked for nothing.
    const char* Calls;
  };
  // The rows share one player, so their order counts. The move without the button comes before the
  // button goes down at (10, 10); the drag to (30, 12) needs that press, and the release ends it.
  const Case cases[] = {
    {"paint draws a frame", LT_WM_PAINT, 0, 0, "present;"},
    {"size resizes and invalidates", LT_WM_SIZE, LT_SIZE_RESTORED, LTMakeSizeLParam(64, 48), "invalidate;"},
    {"erase background", LT_WM_ERASEBKGND, 0, 0, ""},
    {"enter size-move", LT_WM_ENTERSIZEMOVE, 0, 0, ""},
    {"exit size-move", LT_WM_EXITSIZEMOVE, 0, 0, ""},
    {"a message nobody handles", 0x0001, 0, 0, ""},
    {"a tick of another timer", LT_WM_TIMER, 7, 0, "present;"},
    {"a move without the button", LT_WM_MOUSEMOVE, 0, LTMakeMouseLParam(10, 10), ""},
    {"button down", LT_WM_LBUTTONDOWN, LT_MK_LBUTTON, LTMakeMouseLParam(10, 10), "capture;"},
    {"a drag while speaking", LT_WM_MOUSEMOVE, LT_MK_LBUTTON, LTMakeMouseLParam(30, 12), "invalidate;"},
    {"button up", LT_WM_LBUTTONUP, 0, LTMakeMouseLParam(30, 12), "release;"},
  };
  for (const Case& c : cases)
  {
    FHost.ClearRecords();
    EXPECT_EQ(FHost.Send(c.Message, c.WParam, c.LParam), 0) << c.Name;
    EXPECT_EQ(FHost.GetLog(), c.Calls) << c.Name;
  }
}

TEST_F(PlayerTest, SizeFollowsTheClientArea)
{
  FHost.Resize(80, 60);
  LTOpenGLBitmapGenerator* generator = FPlayer->GetRendererManager()->GetBitmapGenerator();
  // The bitmap has its new size before anything is painted, so the first frame after a resize
  // already fits.
  EXPECT_EQ(generator->GetWidth(), 80);
  EXPECT_EQ(generator->GetHeight(), 60);
  FHost.Paint();
  ASSERT_EQ(FHost.GetPictures().size(), 1u);
  EXPECT_EQ(FHost.GetPictures()[0].Width, 80);
  EXPECT_EQ(FHost.GetPictures()[0].Height, 60);
  EXPECT_EQ(FHost.GetPictures()[0].X, 0);
  EXPECT_EQ(FHost.GetPictures()[0].Y, 0);
}

TEST_F(PlayerTest, ThePlayRequestDrawsTwoFramesOnTheFirstTickThenOnePerTick)
{
  LTTalkingScene talking = LTMakeTalkingScene();
  FPlayer->SetScene(talking.Scene);
  // A waiting request counts as playing although the speech player is still silent; only the tick
  // turns the one into the other.
  EXPECT_TRUE(FPlayer->IsRestartPending());
  EXPECT_TRUE(FPlayer->IsPlaying());
  EXPECT_FALSE(FPlayer->GetSpeechPlayer()->IsPlaying());
  FHost.ClearRecords();
  FHost.Tick();
  EXPECT_EQ(FHost.GetLog(), "present;present;");
  EXPECT_FALSE(FPlayer->IsRestartPending());
  EXPECT_TRUE(FPlayer->GetSpeechPlayer()->IsPlaying());
  ASSERT_NE(FPlayer->GetSpeechPlayer()->GetSound(), nullptr);
  // Another object of equal size: the two checks together tell a copy from the clip's own sound.
  EXPECT_NE(FPlayer->GetSpeechPlayer()->GetSound(), talking.Clip->GetSound()) << "a copy";
  EXPECT_EQ(FPlayer->GetSpeechPlayer()->GetSound()->GetSize(), talking.Clip->GetSound()->GetSize());
  for (int i = 0; i < 3; i++)
  {
    FHost.ClearRecords();
    FHost.Tick();
    EXPECT_EQ(FHost.GetLog(), "present;");
  }
}

TEST_F(PlayerTest, TheFaceMovesWithTheSpeech)
{
  LTTalkingScene talking = ShowTalking();
  LTMorphFrame* mouth = talking.Morph->FindFrame(LTSpeechGenerator::GetChannelName(LT_SPEECH_OX));
  ASSERT_NE(mouth, nullptr);
  FClock.Advance(160);  // the loudest part of the first syllable
  float opened = 0.0f;
  // The scripted clock stands still during these ticks. Taking the largest weight of the six keeps
  // the check from depending on which tick opens the mouth furthest.
  for (int i = 0; i < 6; i++)
  {
    FHost.Tick();
    opened = std::max(opened, mouth->GetWeight());
  }
  EXPECT_GT(opened, 0.5f);
  // 160 on the clock is 0.16 in speech time; the six ticks added nothing to it.
  EXPECT_NEAR(FPlayer->GetSpeechPlayer()->GetTime(), 0.16f, 1e-5f);
}

TEST_F(PlayerTest, WithoutSoundTheRequestEndsIdle)
{
  struct Case
  {
    const char* Name;
    bool Clip;
  };
  // Both cases use the same player, so the second SetScene also replaces the scene of the first,
  // which had gone idle.
  for (const Case& c : {Case{"no audio clip", false}, Case{"a clip after the first empty one", true}})
  {
    LTTalkingScene talking = LTMakeTalkingScene();
    if (c.Clip)
    {
      // The first clip holds an empty sound: its silence is spoken, the next clip's
      // voice is not looked at.
      talking.Clip->GetSound()->Clear();
      LTFillVoice(new LTAudioClip(talking.Scene));
    }
    else
    {
      // The scene lives on without its clip. talking.Clip dangles from here and is not used again
      // in this case.
      delete talking.Clip;
    }
    FPlayer->SetScene(talking.Scene);
    FHost.ClearRecords();
    FHost.Tick();
    if (c.Clip)
    {
      // An empty sound is still a start, with the two frames of any other. Without a clip the
      // request is used up by a single frame and the player goes idle.
      EXPECT_EQ(FHost.GetLog(), "present;present;") << c.Name;
      ASSERT_TRUE(FPlayer->GetSpeechPlayer()->IsPlaying()) << c.Name;
      EXPECT_EQ(FPlayer->GetSpeechPlayer()->GetSound()->GetSize(), 0) << c.Name;
    }
    else
    {
      EXPECT_EQ(FHost.GetLog(), "present;") << c.Name;
      EXPECT_FALSE(FPlayer->IsPlaying()) << c.Name;
      FHost.ClearRecords();
      FHost.Tick();
      EXPECT_EQ(FHost.GetLog(), "") << "idle ticks draw nothing";
    }
  }
}

TEST_F(PlayerTest, StopEndsTheSpeechButNotAPendingRequest)
{
  ShowTalking();
  EXPECT_TRUE(FPlayer->Stop());
  EXPECT_FALSE(FPlayer->IsPlaying());
  FHost.Tick();
  EXPECT_EQ(FHost.GetLog(), "");

  FPlayer->Play();
  // Stop acts on the speech only. The request made by Play survives it, so the player still counts
  // as playing and the next tick speaks.
  FPlayer->Stop();
  EXPECT_TRUE(FPlayer->IsPlaying());
  FHost.Tick();
  EXPECT_TRUE(FPlayer->GetSpeechPlayer()->IsPlaying());
}

TEST_F(PlayerTest, PlayWhileSpeakingRestartsFromTheBeginningAtTheNextTick)
{
  ShowTalking();
  FClock.Advance(300);
  EXPECT_NEAR(FPlayer->GetSpeechPlayer()->GetTime(), 0.3f, 1e-5f);
  EXPECT_TRUE(FPlayer->Play());
  // Play only notes the request; the old speech runs on at its own time until the tick.
  EXPECT_NEAR(FPlayer->GetSpeechPlayer()->GetTime(), 0.3f, 1e-5f) << "not before the tick";
  FHost.Tick();
  EXPECT_EQ(FHost.GetLog(), "present;present;");
  // The clock has not moved since the tick, so a restarted speech reads 0 where a continued one
  // would still read 0.3.
  EXPECT_FLOAT_EQ(FPlayer->GetSpeechPlayer()->GetTime(), 0.0f);
}

TEST_F(PlayerTest, SetSceneShowsTheNewSceneFromTheFront)
{
  bool oldDeleted = false;
  ShowTalking(new WatchedScene(&oldDeleted));
  // Set while the old scene is shown, to see that the setting is carried over to the meshes of the
  // next one.
  FPlayer->SetSmoothShading(false);
  LTRenderer* old = FPlayer->GetRendererManager()->GetRenderer();
  // The small limit marks the old renderer. Comparing addresses would prove nothing, as a new
  // renderer may be placed where the freed one was.
  old->SetMaxTextureSize(4);
  ASSERT_EQ(old->GetMaxTextureSize(), 4);
  FHost.ClearRecords();

  LTTalkingScene talking = LTMakeTalkingScene();
  // A second mesh shows that the shading reaches more than the head, and its vertex at x = 3
  // counts in the bounds the camera is fitted to.
  LTPolygonMesh* other = new LTPolygonMesh(talking.Scene);
  other->AddVertex(LTVector(3.0f, 0.0f, 0.0f));
  FPlayer->SetScene(talking.Scene);
  EXPECT_TRUE(oldDeleted);
  EXPECT_EQ(FPlayer->GetScene(), talking.Scene);
  EXPECT_FALSE(FPlayer->GetSpeechPlayer()->IsPlaying()) << "stopped; restarts at the next tick";
  EXPECT_TRUE(FPlayer->IsRestartPending());
  EXPECT_EQ(FHost.GetLog(), "invalidate;");
  EXPECT_EQ(FPlayer->GetToolManager()->GetScene(), talking.Scene);
  EXPECT_GT(FPlayer->GetRendererManager()->GetRenderer()->GetMaxTextureSize(), 4) << "a fresh renderer";
  EXPECT_FALSE(talking.Head->GetShaded());
  EXPECT_FALSE(other->GetShaded());

  // A camera of the test's own goes through the same steps, projection first and then the fit from
  // the front, and the player's camera must agree with it in position, angles and zoom.
  LTCamera expected(nullptr);
  expected.SetProjection(LT_PROJECTION_ORTHO);
  LTBox bounds;
  expected.FitToBox(talking.Scene->GetBounds(bounds), LT_VIEW_FRONT);
  LTCamera* camera = FPlayer->GetCamera();
  LTAngles a, e;
  camera->GetRotation(a);
  expected.GetRotation(e);
  EXPECT_FLOAT_EQ(camera->GetPosition().x, expected.GetPosition().x);
  EXPECT_FLOAT_EQ(camera->GetPosition().y, expected.GetPosition().y);
  EXPECT_FLOAT_EQ(camera->GetPosition().z, expected.GetPosition().z);
  EXPECT_GT(camera->GetPosition().z, bounds.GetCenter().z) << "in front, on the +z side";
  EXPECT_FLOAT_EQ(a.x, e.x);
  EXPECT_FLOAT_EQ(a.y, e.y);
  EXPECT_FLOAT_EQ(camera->GetZoom(), expected.GetZoom());
}

TEST_F(PlayerTest, SetSceneWithNullLeavesABlackViewAndTheCamera)
{
  bool deleted = false;
  ShowTalking(new WatchedScene(&deleted));
  // Position and zoom are copied before the scene goes, so they keep the old view to compare with.
  const LTVector position = FPlayer->GetCamera()->GetPosition();
  const float zoom = FPlayer->GetCamera()->GetZoom();
  EXPECT_TRUE(FPlayer->SetScene(nullptr));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(FPlayer->GetScene(), nullptr);
  EXPECT_EQ(FPlayer->GetToolManager()->GetScene(), nullptr);
  EXPECT_FALSE(FPlayer->GetSpeechPlayer()->IsPlaying());
  EXPECT_FLOAT_EQ(FPlayer->GetCamera()->GetPosition().z, position.z);
  EXPECT_FLOAT_EQ(FPlayer->GetCamera()->GetZoom(), zoom);
  FHost.ClearRecords();
  FHost.Tick();
  // SetScene leaves a request even for null. The tick draws one frame, finds nothing to speak and
  // ends the request, as with a scene that has no clip.
  EXPECT_EQ(FHost.GetLog(), "present;") << "nothing to start";
  EXPECT_FALSE(FPlayer->IsPlaying());
  ASSERT_EQ(FHost.GetPictures().size(), 1u);
  EXPECT_EQ(Lit(FHost.GetPictures()[0]), 0);
}

// The scene shown already must not be freed and then drawn.
TEST_F(PlayerTest, SetSceneWithTheSceneShownKeepsIt)
{
  bool deleted = false;
  LTTalkingScene talking = ShowTalking(new WatchedScene(&deleted));
  EXPECT_TRUE(FPlayer->SetScene(talking.Scene));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(FPlayer->GetScene(), talking.Scene);
  EXPECT_EQ(FPlayer->GetToolManager()->GetScene(), talking.Scene);
  EXPECT_TRUE(FPlayer->IsRestartPending());
  FHost.ClearRecords();
  FHost.Tick();
  EXPECT_EQ(FHost.GetLog(), "present;present;");
  // The second frame of the tick has something lit, so the scene was still whole after being set
  // again.
  EXPECT_GT(Lit(FHost.GetPictures()[1]), 0);
}

TEST_F(PlayerTest, WithoutAUsableRendererTheViewIsFilledWithTheWorkspaceColour)
{
  struct Case
  {
    const char* Name;
    int Type;
    int Width;
    int Height;
  };
  const Case cases[] = {
    {"no renderer", 2, 64, 48},
    {"a window renderer without a window surface", LT_RENDERER_WINDOW, 64, 48},
    {"a bitmap too wide to be made", LT_RENDERER_BITMAP, 70000, 16},
  };
  // Set once, before the loop. The cases only paint, so the request made here is still waiting for
  // the tick after the last of them.
  LTTalkingScene talking = LTMakeTalkingScene();
  FPlayer->SetScene(talking.Scene);
  for (const Case& c : cases)
  {
    // Goes through -1 so that the client size changes before the renderer of this case is made,
    // and a type equal to the last one is still a switch.
    FPlayer->SetRendererType(-1);
    FHost.SetClientSize(c.Width, c.Height);
    FPlayer->SetRendererType(c.Type);
    FHost.ClearRecords();
    FHost.Paint();
    EXPECT_EQ(FHost.GetLog(), "fill;") << c.Name;
    ASSERT_EQ(FHost.GetFills().size(), 1u) << c.Name;
    const LTTestWindowHost::Fill& fill = FHost.GetFills()[0];
    EXPECT_EQ(fill.Colour, LTRGB(171, 171, 171)) << c.Name;
    EXPECT_EQ(fill.Rect.Left, 0);
    EXPECT_EQ(fill.Rect.Top, 0);
    EXPECT_EQ(fill.Rect.Right, c.Width) << c.Name;
    EXPECT_EQ(fill.Rect.Bottom, c.Height) << c.Name;
  }
  // The first tick still starts the speech.
  FHost.ClearRecords();
  FHost.Tick();
  // Two fills stand in for the two presents of a start, made with the last case's bitmap renderer
  // still set. A missing picture doesn't hold up the speech.
  EXPECT_EQ(FHost.GetLog(), "fill;fill;");
  EXPECT_TRUE(FPlayer->GetSpeechPlayer()->IsPlaying());
}

TEST_F(PlayerTest, SwitchingTheRendererRepaintsEvenForTheSameType)
{
  // The first type is the one the player starts with, which is the repeated case. The last is the
  // bitmap renderer again, so that the paint after the loop has a picture to present.
  for (int type : {LT_RENDERER_BITMAP, LT_RENDERER_WINDOW, 2, LT_RENDERER_BITMAP})
  {
    FHost.ClearRecords();
    EXPECT_TRUE(FPlayer->SetRendererType(type));
    EXPECT_EQ(FPlayer->GetRendererType(), type);
    EXPECT_EQ(FHost.GetLog(), "invalidate;") << "type " << type;
  }
  FHost.ClearRecords();
  FHost.Paint();
  EXPECT_EQ(FHost.GetLog(), "present;");
}

TEST_F(PlayerTest, SmoothShadingChangesTouchTheMeshesAndRepaint)
{
  LTTalkingScene talking = LTMakeTalkingScene();
  FPlayer->SetScene(talking.Scene);
  EXPECT_TRUE(talking.Head->GetShaded());
  // Changed behind the player's back: if setting the same value still went through the meshes, the
  // head would be shaded again and the check below would fail.
  talking.Head->SetShaded(false);
  FHost.ClearRecords();
  FPlayer->SetSmoothShading(true);
  EXPECT_EQ(FHost.GetLog(), "") << "the same value does nothing";
  EXPECT_FALSE(talking.Head->GetShaded());
  // Two real changes, hence two invalidates, and the second one shades the head again.
  FPlayer->SetSmoothShading(false);
  FPlayer->SetSmoothShading(true);
  EXPECT_EQ(FHost.GetLog(), "invalidate;invalidate;");
  EXPECT_TRUE(talking.Head->GetShaded());
}

TEST_F(PlayerTest, VolumeGoesToTheSpeechPlayerAndStays)
{
  FWave.SetDeviceCount(1);
  // Set before there is any speech, so the value has to be kept and given to the channel when it
  // opens.
  EXPECT_TRUE(FPlayer->SetVolume(0.25f));
  ShowTalking();
  EXPECT_FLOAT_EQ(FPlayer->GetVolume(), 0.25f);
  // The channel keeps the volume in whole steps of 65535: 0.25 * 65535 is 16383.75, cut to 16383,
  // so it reads back as about 0.24999 while the player still says 0.25.
  EXPECT_FLOAT_EQ(FPlayer->GetSpeechPlayer()->GetChannel()->GetVolume(), 16383.0f / 65535.0f);
}

// The real off-screen renderer through the player: the example scene's head is drawn,
// and a camera drag turns it.
TEST_F(PlayerTest, AFrameOfTheExampleSceneShowsTheHeadAndADragTurnsIt)
{
  FHost.Resize(128, 128);
  LTScene* scene = new LTScene();
  LTLRNHandler handler;
  ASSERT_EQ(handler.ReadFile(TESMARO_EXAMPLE_LRN, scene), 1);
  FPlayer->SetScene(scene);
  FHost.ClearRecords();
  // Painted without a tick, here and after the drag, so the speech never starts and can't be what
  // changes the face between the two pictures.
  FHost.Paint();
  ASSERT_EQ(FHost.GetPictures().size(), 1u);
  // A copy, because the second paint adds to the host's list, which may move the pictures it
  // holds.
  const LTTestWindowHost::Picture before = FHost.GetPictures()[0];
  // At least a quarter of the view: more than 4096 of 16384 pixels.
  EXPECT_GT(Lit(before), 128 * 128 / 4) << "the head fills much of the view";
  const uint32_t centre = before.At(64, 64);
  // Red is read from bits 16 to 23 and blue from the lowest eight.
  EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF) << "skin: more red than blue, " << std::hex << centre;

  // A drag of 40 pixels to the right at constant height, made with the rotate tool the player
  // starts with.
  FHost.MouseDown(40, 64);
  FHost.MouseMove(80, 64);
  FHost.MouseUp(80, 64);
  FHost.Paint();
  ASSERT_EQ(FHost.GetPictures().size(), 2u);
  const LTTestWindowHost::Picture& after = FHost.GetPictures()[1];
  int changed = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++)
      changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
  EXPECT_GT(changed, 200) << "the face turned away";
}

}  // namespace
