// The camera tools: rotate, pan and zoom drags on a camera fitted to a scene's box.

#include "play/lttoolmanager.h"

#include <gtest/gtest.h>

#include "common/ltangles.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "support/lttestwindowhost.h"

namespace
{

// A scene whose box runs from min to max (one mesh with those two vertices).
LTScene* BoxScene(const LTVector& min, const LTVector& max)
{
  // Two opposite corners are enough, as the box spans the lowest and highest vertex coordinates.
  // The mesh is attached to the scene, and the caller deletes only the scene.
  LTScene* scene = new LTScene();
  LTPolygonMesh* mesh = new LTPolygonMesh(scene);
  mesh->AddVertex(min);
  mesh->AddVertex(max);
  return scene;
}

void ExpectSameCamera(LTCamera& actual, LTCamera& expected)
{
  LTAngles a, e;
  actual.GetRotation(a);
  expected.GetRotation(e);
  for (int i = 0; i < 3; i++)
  {
    // Reads x, y and z as three floats in a row. Positions run to hundreds of units, where a float
    // is coarser, so they get a wider tolerance than the angles.
    EXPECT_NEAR((&actual.GetPosition().x)[i], (&expected.GetPosition().x)[i], 1e-4f) << "position " << i;
    EXPECT_NEAR((&a.x)[i], (&e.x)[i], 1e-6f) << "angle " << i;
  }
  EXPECT_FLOAT_EQ(actual.GetZoom(), expected.GetZoom());
}

class ToolManagerTest : public ::testing::Test
{
protected:
  // A box with a diagonal of 500 units centred on (150, 200, 0).
  ToolManagerTest()
    : FScene(BoxScene(LTVector(0, 0, 0), LTVector(300, 400, 0))),
      FCamera(nullptr),
      FReference(nullptr),
      FTools(FScene, &FCamera)
  {
    // Both cameras start out identical. The tools then move FCamera, while a test makes the
    // expected camera call on FReference and compares the two. The sides of 300 and 400 give the
    // diagonal of 500.
    for (LTCamera* camera : {&FCamera, &FReference})
    {
      camera->SetProjection(LT_PROJECTION_ORTHO);
      camera->FitToBox(LTBox(LTVector(0, 0, 0), LTVector(300, 400, 0)), LT_VIEW_FRONT);
    }
  }
  ~ToolManagerTest() override { delete FScene; }

  // A drag from (x0, y0) to (x1, y1); the result of the move.
  bool Drag(int x0, int y0, int x1, int y1)
  {
    // The whole drag arrives as a single move, so the returned value and the distance belong to
    // that one call.
    FTools.MouseDown(x0, y0);
    const bool moved = FTools.MouseMove(x1, y1);
    FTools.MouseUp();
    return moved;
  }

  // Declared before FTools, which takes the scene and the camera's address in its constructor.
  LTScene* FScene;
  LTCamera FCamera;
  LTCamera FReference;
  LTToolManager FTools;
};

TEST_F(ToolManagerTest, StartsRotatingWithTheScaleOf500)
{
  EXPECT_EQ(FTools.GetTool(), LT_TOOL_ROTATE);
  // The scale is the length of the box's diagonal. At 500 a pan of one pixel is one unit, which
  // keeps the numbers below simple.
  EXPECT_FLOAT_EQ(FTools.GetScale(), 500.0f);
  EXPECT_EQ(FTools.GetScene(), FScene);
  EXPECT_FALSE(FTools.IsDragging());
  LTBox box;
  FTools.GetTargetBox(box);
  EXPECT_FLOAT_EQ(box.GetSize().Length(), 500.0f);
}

TEST_F(ToolManagerTest, RotateOrbitsTheBoxCentreByAHundredthRadianPerPixel)
{
  // Two tool numbers rotate in the same way. The cameras aren't reset between rounds, so the
  // reference has to repeat every orbit too.
  for (int tool : {LT_TOOL_ROTATE, LT_TOOL_ROTATE_TOO})
  {
    FTools.SetTool(tool);
    // 100 pixels to the right are 1 radian about the vertical; the 20 pixels upwards below are
    // -0.2 about the other angle.
    EXPECT_TRUE(Drag(20, 30, 120, 30));
    FReference.Orbit(LTVector(150, 200, 0), 1.0f, 0.0f);
    ExpectSameCamera(FCamera, FReference);
    EXPECT_TRUE(Drag(0, 0, 0, -20));
    FReference.Orbit(LTVector(150, 200, 0), 0.0f, -0.2f);
    ExpectSameCamera(FCamera, FReference);
  }
}

TEST_F(ToolManagerTest, PanMovesByTheDiagonalOver500PerPixel)
{
  FTools.SetTool(LT_TOOL_PAN);
  // A copy, because the drag changes the camera's own position.
  const LTVector before = FCamera.GetPosition();
  EXPECT_TRUE(Drag(10, 10, 11, 10));
  EXPECT_NEAR((FCamera.GetPosition() - before).Length(), 1.0f, 1e-4f);
  FReference.Pan(1.0f, 0.0f);
  ExpectSameCamera(FCamera, FReference);
  EXPECT_TRUE(Drag(10, 10, 7, 14));
  FReference.Pan(-3.0f, 4.0f);
  ExpectSameCamera(FCamera, FReference);
}

TEST_F(ToolManagerTest, ZoomStepsFollowTheDragAndUpwardsIsNegative)
{
  FTools.SetTool(LT_TOOL_ZOOM);
  // Starting at 5 leaves room in both directions: a step of -2 gives 7, then a step of +3 gives 4.
  FCamera.SetZoom(5.0f);
  EXPECT_TRUE(Drag(0, 50, 0, 48));
  EXPECT_FLOAT_EQ(FCamera.GetZoom(), 7.0f) << "a step of -2 widens the orthographic view";
  EXPECT_TRUE(Drag(0, 50, 0, 53));
  EXPECT_FLOAT_EQ(FCamera.GetZoom(), 4.0f);

  // A perspective camera moves toward the pivot straight ahead.
  FCamera.SetProjection(LT_PROJECTION_PERSPECTIVE);
  const LTVector before = FCamera.GetPosition();
  // In perspective the same drag moves the camera and not its zoom: ten pixels are ten units at
  // this scale.
  EXPECT_TRUE(Drag(0, 0, 0, 10));
  const LTVector moved = FCamera.GetPosition() - before;
  EXPECT_NEAR(moved.z, -10.0f, 1e-3f) << "the fitted camera looks toward -z";
  EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
}

TEST_F(ToolManagerTest, ThePivotLiesFarStraightAhead)
{
  FTools.MouseDown(5, 5);
  // Pressing the button sets the pivot about 1e12 units ahead of the camera. Scaling the
  // difference back leaves a direction of length 1 to compare.
  const LTVector ahead = (FTools.GetPivot() - FCamera.GetPosition()) * 1e-12f;
  EXPECT_NEAR(ahead.x, 0.0f, 1e-6f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-6f);
  EXPECT_NEAR(ahead.z, -1.0f, 1e-6f) << "the fitted camera looks toward -z";
}

TEST_F(ToolManagerTest, AZeroBoxMovesNothingThoughTheViewRepaints)
{
  LTScene empty;
  // An empty scene has a box of size 0, so the scale is 0 and any drag distance is multiplied
  // away. MouseMove still reports true, as a tool and a scene are set.
  FTools.SetScene(&empty);
  LTBox box;
  FTools.GetTargetBox(box);
  EXPECT_FLOAT_EQ(box.GetSize().Length(), 0.0f);
  for (int tool : {LT_TOOL_PAN, LT_TOOL_ZOOM})
  {
    FTools.SetTool(tool);
    EXPECT_TRUE(Drag(0, 0, 40, 30));
    ExpectSameCamera(FCamera, FReference);
  }
  // The local scene is destroyed before the fixture's tools, so the fixture's own scene goes back
  // first.
  FTools.SetScene(FScene);
}

TEST_F(ToolManagerTest, NothingMovesWithoutAToolASceneOrTheButton)
{
  // Unknown tool numbers are accepted and behave like no tool.
  for (int tool : {LT_TOOL_NONE, 5, -1})
  {
    FTools.SetTool(tool);
    EXPECT_FALSE(Drag(0, 0, 40, 30)) << "tool " << tool;
  }
  FTools.SetTool(LT_TOOL_ROTATE);
  EXPECT_FALSE(FTools.MouseMove(70, 80)) << "no button down";
  // A move without the button still records the position, though it leaves the camera alone.
  EXPECT_EQ(FTools.GetLastX(), 70);
  EXPECT_EQ(FTools.GetLastY(), 80);
  FTools.SetScene(nullptr);
  EXPECT_FALSE(Drag(0, 0, 40, 30));
  LTBox box;
  FTools.GetTargetBox(box);
  EXPECT_FLOAT_EQ(box.GetSize().Length(), 0.0f);
  ExpectSameCamera(FCamera, FReference);
}

TEST_F(ToolManagerTest, AnotherToolOrSceneEndsTheDrag)
{
  FTools.MouseDown(0, 0);
  FTools.SetTool(LT_TOOL_ROTATE);
  EXPECT_TRUE(FTools.IsDragging()) << "the same tool keeps the drag";
  FTools.SetTool(LT_TOOL_PAN);
  EXPECT_FALSE(FTools.IsDragging());
  // The button was never released, yet the move does nothing: a new drag needs another MouseDown.
  EXPECT_FALSE(FTools.MouseMove(10, 0));

  FTools.MouseDown(0, 0);
  FTools.SetScene(FScene);
  EXPECT_TRUE(FTools.IsDragging());
  LTScene other;
  FTools.SetScene(&other);
  EXPECT_FALSE(FTools.IsDragging());
  // Replaces the local scene before it goes out of scope; the comparison then shows that none of
  // the switching moved the camera.
  FTools.SetScene(FScene);
  ExpectSameCamera(FCamera, FReference);
}

// Through the window's messages: signed 16-bit positions, capture while the button is
// down.
TEST_F(ToolManagerTest, MessagesCarrySignedPositionsAndCaptureTheMouse)
{
  LTTestWindowHost host;
  LTWindowHandle window = host.GetWindow();
  // Handling a press returns false; true is kept for a move that changed the view. Read as
  // unsigned, -5 would come out as 65531.
  EXPECT_FALSE(FTools.HandleMessage(window, LT_WM_LBUTTONDOWN, LT_MK_LBUTTON, LTMakeMouseLParam(-5, -7)));
  EXPECT_TRUE(host.IsCaptured());
  EXPECT_EQ(FTools.GetLastX(), -5);
  EXPECT_EQ(FTools.GetLastY(), -7);
  // From -5 to 95 is 100 pixels, or 1 radian, which is right only if the start kept its sign.
  EXPECT_TRUE(FTools.HandleMessage(window, LT_WM_MOUSEMOVE, LT_MK_LBUTTON, LTMakeMouseLParam(95, -7)));
  FReference.Orbit(LTVector(150, 200, 0), 1.0f, 0.0f);
  ExpectSameCamera(FCamera, FReference);
  // Messages other than the mouse ones are ignored: their parameter isn't read as a position, so
  // the last one stays at 95.
  EXPECT_FALSE(FTools.HandleMessage(window, LT_WM_PAINT, 0, LTMakeMouseLParam(500, 500)));
  EXPECT_EQ(FTools.GetLastX(), 95);
  EXPECT_FALSE(FTools.HandleMessage(window, LT_WM_LBUTTONUP, 0, LTMakeMouseLParam(95, -7)));
  EXPECT_FALSE(host.IsCaptured());
  EXPECT_EQ(host.GetLog(), "capture;release;");
}

// A captured mouse far outside the window: the position stops at the edge of the
// 16-bit range instead of wrapping to the other side.
TEST_F(ToolManagerTest, FarPositionsAreClampedNotWrapped)
{
  LTTestWindowHost host;
  LTWindowHandle window = host.GetWindow();
  FTools.HandleMessage(window, LT_WM_LBUTTONDOWN, LT_MK_LBUTTON, LTMakeMouseLParam(32700, 0));
  // Cut to 16 bits, 40000 would come back as -25536 and swing the camera the other way. Stopped at
  // 32767, the drag is 67 pixels long, or 0.67 radians.
  FTools.HandleMessage(window, LT_WM_MOUSEMOVE, LT_MK_LBUTTON, LTMakeMouseLParam(40000, 0));
  EXPECT_EQ(FTools.GetLastX(), 32767);
  FReference.Orbit(LTVector(150, 200, 0), 0.67f, 0.0f);
  ExpectSameCamera(FCamera, FReference);
  FTools.HandleMessage(window, LT_WM_MOUSEMOVE, LT_MK_LBUTTON, LTMakeMouseLParam(-32700, 0));
  FTools.HandleMessage(window, LT_WM_MOUSEMOVE, LT_MK_LBUTTON, LTMakeMouseLParam(-70000, 0));
  // The lower limit mirrors the upper one, so it is -32767 and not -32768. Wrapped, -70000 would
  // have read as -4464.
  EXPECT_EQ(FTools.GetLastX(), -32767);
}

}  // namespace
