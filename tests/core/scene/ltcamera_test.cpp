/*
 * Checks a camera that turns its position, rotation, projection, zoom and viewport into view,
 * camera-to-world and projection matrices, each with a validity flag. The matrix getters build on
 * demand and raise the flag, and a real change lowers only the flags it affects, so staleness
 * tests must call the getters first. Later tests place the camera with FitToBox and move it with
 * Orbit, Pan and Dolly, often judging the result by where a world point lands in camera space. The
 * comparison helpers range from bitwise to a fixed tolerance, depending on how much rounding the
 * checked path may add.
 */
#include "core/scene/ltcamera.h"

#include "common/ltprojection.h"
#include "core/scene/ltscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{

// Compares bits, so even 0 and -0 differ and the expected matrix must be built by the same
// operations in the same order. The flags are compared too, since equal elements can carry
// different flags.
void ExpectSameMatrix(const LTMatrix& actual, const LTMatrix& expected)
{
  EXPECT_EQ(0, std::memcmp(actual.FElements, expected.FElements, sizeof(actual.FElements)));
  EXPECT_EQ(actual.FFlags, expected.FFlags);
}

// EXPECT_FLOAT_EQ allows four units in the last place, which is almost no slack around zero.
// Results that should cancel to zero need ExpectNear instead.
void ExpectVector(const LTVector& v, float x, float y, float z)
{
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

// Exact, where the formulas fix every rounding.
void ExpectExact(const LTVector& v, const LTVector& e)
{
  EXPECT_EQ(v.x, e.x);
  EXPECT_EQ(v.y, e.y);
  EXPECT_EQ(v.z, e.z);
}

void ExpectNear(const LTVector& v, const LTVector& e, float tolerance)
{
  EXPECT_NEAR(v.x, e.x, tolerance);
  EXPECT_NEAR(v.y, e.y, tolerance);
  EXPECT_NEAR(v.z, e.z, tolerance);
}

// GetRotation takes an LTAngles from its caller; returning by value here keeps the result
// independent of the local.
LTAngles Rotation(const LTCamera& camera)
{
  LTAngles a;
  return camera.GetRotation(a);
}

// Builds all three matrices.
void Build(LTCamera& camera)
{
  camera.GetViewMatrix();
  camera.GetCameraMatrix();
  // Passing the stored viewport size back keeps this call from changing it.
  camera.GetProjectionMatrix(camera.GetViewportWidth(), camera.GetViewportHeight());
}

const LTBox UNIT_BOX(LTVector(-1, -1, -1), LTVector(1, 1, 1));

} // namespace

TEST(LTCameraTest, NewCamera)
{
  LTScene scene;
  // Constructing with a scene is enough to register the camera there; no separate add call is
  // made.
  LTCamera* inScene = new LTCamera(&scene);
  EXPECT_EQ(inScene->GetType(), LT_CHUNK_CAMERA);
  EXPECT_EQ(inScene->GetKind(), LT_KIND_CAMERA);
  EXPECT_TRUE(inScene->IsKindOf(LT_CHUNK_CAMERA));
  EXPECT_TRUE(inScene->IsKindOf(LT_CHUNK_CHUNK));
  EXPECT_FALSE(inScene->IsKindOf(LT_CHUNK_ENTITY));
  EXPECT_TRUE(inScene->CanRead() && inScene->CanWrite());
  ASSERT_EQ(scene.GetChunkCount(), 1);
  EXPECT_EQ(scene.GetChunk(0), inScene);

  LTCamera camera(nullptr);
  EXPECT_EQ(camera.GetScene(), nullptr);
  EXPECT_EQ(camera.GetProjection(), 0);
  ExpectVector(camera.GetPosition(), 0, 0, 0);
  ExpectVector(Rotation(camera), 0, 0, 0);
  EXPECT_EQ(camera.GetFieldOfView(), 0.7853982f);
  EXPECT_EQ(camera.GetNear(), 0.01f);
  EXPECT_EQ(camera.GetFar(), 3000.0f);
  EXPECT_EQ(camera.GetZoom(), 1.0f);
  EXPECT_EQ(camera.GetMinZoom(), 1e-8f);
  EXPECT_EQ(camera.GetMaxZoom(), 2147483648.0f);
  // Construction builds no matrix; each flag waits for its getter.
  EXPECT_FALSE(camera.IsViewValid() || camera.IsCameraValid() || camera.IsProjectionValid());

  // The view matrix has the identity's elements but is only affine.
  const LTMatrix& view = camera.GetViewMatrix();
  EXPECT_EQ(0, std::memcmp(view.FElements, LTMatrix().FElements, sizeof(view.FElements)));
  EXPECT_EQ(view.FFlags, LT_MATRIX_AFFINE);
  EXPECT_EQ(camera.GetCameraMatrix().FFlags, LT_MATRIX_AFFINE);

  ExpectSameMatrix(camera.GetProjectionMatrix(100, 100),
                   LTPerspectiveMatrix(100, 100, 0.7853982f, 0.01f, 3000.0f));
  // The size passed to GetProjectionMatrix is stored as the viewport, so that getter also changes
  // state.
  EXPECT_EQ(camera.GetViewportWidth(), 100.0f);
  EXPECT_EQ(camera.GetViewportHeight(), 100.0f);
}

TEST(LTCameraTest, MatricesFollowTheirBuildingOrder)
{
  LTCamera camera(nullptr);
  LTVector position(1.5f, -2.0f, 7.0f);
  // The first angle turns about Y, the second about X and the third about Z. All differ and none
  // is zero, so a swapped axis, order or sign shows up.
  LTAngles angles(0.7f, -0.3f, 0.2f);
  camera.SetPosition(position);
  camera.SetRotation(angles);

  LTMatrix view;
  view.Translate(-position);
  view.RotateY(0.7f);
  view.RotateX(-0.3f);
  view.RotateZ(0.2f);
  ExpectSameMatrix(camera.GetViewMatrix(), view);

  // Undoes the view step by step: the rotations in reverse order with negated angles, then the
  // translation last with the position's own sign.
  LTMatrix toWorld;
  toWorld.RotateZ(-0.2f);
  toWorld.RotateX(0.3f);
  toWorld.RotateY(-0.7f);
  toWorld.Translate(position);
  ExpectSameMatrix(camera.GetCameraMatrix(), toWorld);

  // The two are inverses: the camera sits at the origin of its own space.
  ExpectNear(camera.GetViewMatrix().TransformPoint(position), LTVector(), 1e-5f);
  LTVector p(3, 4, 5);
  ExpectNear(camera.GetCameraMatrix().TransformPoint(camera.GetViewMatrix().TransformPoint(p)), p, 1e-5f);

  // Projection: perspective for 0, orthographic for any other value.
  camera.SetZoom(4.0f);
  // The zoom of 4 leaves the perspective matrix unchanged; only the orthographic ones below take
  // it.
  ExpectSameMatrix(camera.GetProjectionMatrix(640, 480),
                   LTPerspectiveMatrix(640, 480, 0.7853982f, 0.01f, 3000.0f));
  for (int projection : {1, 2, -1})
  {
    camera.SetProjection(projection);
    ExpectSameMatrix(camera.GetProjectionMatrix(640, 480),
                     LTOrthoMatrix(4.0f, 640, 480, 0.01f, 3000.0f));
  }
}

TEST(LTCameraTest, EachChangeMarksOnlyItsMatricesStale)
{
  // Setters compare by value after clamping. So -0 equals 0 and changes nothing, and a zoom of -1
  // is no change when the zoom already sits at 1e-8. A dolly with projection 1 stales the view
  // matrices as well as the projection, even though the position stays.
  struct Case
  {
    const char* name;
    std::function<void(LTCamera&)> change;
    bool viewStale;    // the view and camera-to-world matrices
    bool projectionStale;
  } cases[] = {
    {"position", [](LTCamera& c) { c.SetPosition(LTVector(0, 0, 1)); }, true, false},
    {"same position", [](LTCamera& c) { c.SetPosition(LTVector(0, 0, 0)); }, false, false},
    {"-0 position", [](LTCamera& c) { c.SetPosition(LTVector(-0.0f, 0, 0)); }, false, false},
    {"rotation", [](LTCamera& c) { c.SetRotation(LTAngles(0, 0, 0.1f)); }, true, false},
    {"same rotation", [](LTCamera& c) { c.SetRotation(LTAngles(0, 0, 0)); }, false, false},
    {"orbit", [](LTCamera& c) { c.Orbit(LTVector(0, 0, 5), 0.0f, 0.1f); }, true, false},
    {"orbit 0 0", [](LTCamera& c) { c.Orbit(LTVector(0, 0, 5), 0.0f, 0.0f); }, false, false},
    {"pan", [](LTCamera& c) { c.Pan(1.0f, 0.0f); }, true, false},
    {"pan 0 0", [](LTCamera& c) { c.Pan(0.0f, 0.0f); }, false, false},
    {"dolly", [](LTCamera& c) { c.Dolly(LTVector(0, 0, 5), 1.0f); }, true, false},
    {"dolly 0", [](LTCamera& c) { c.Dolly(LTVector(0, 0, 5), 0.0f); }, false, false},
    {"dolly ortho", [](LTCamera& c) { c.SetProjection(1); Build(c); c.Dolly(LTVector(), 0.5f); }, true, true},
    {"projection", [](LTCamera& c) { c.SetProjection(1); }, false, true},
    {"same projection", [](LTCamera& c) { c.SetProjection(0); }, false, false},
    {"field of view", [](LTCamera& c) { c.SetFieldOfView(1.0f); }, false, true},
    {"same field of view", [](LTCamera& c) { c.SetFieldOfView(0.7853982f); }, false, false},
    {"near", [](LTCamera& c) { c.SetNear(0.5f); }, false, true},
    {"same near", [](LTCamera& c) { c.SetNear(0.01f); }, false, false},
    {"far", [](LTCamera& c) { c.SetFar(10.0f); }, false, true},
    {"same far", [](LTCamera& c) { c.SetFar(3000.0f); }, false, false},
    {"zoom", [](LTCamera& c) { c.SetZoom(2.0f); }, false, true},
    {"same zoom", [](LTCamera& c) { c.SetZoom(1.0f); }, false, false},
    {"zoom clamped to the bound it has", [](LTCamera& c) { c.SetZoom(1e-8f); Build(c); c.SetZoom(-1.0f); }, false, false},
    {"viewport width", [](LTCamera& c) { c.SetViewportSize(800, 480); }, false, true},
    {"viewport height", [](LTCamera& c) { c.SetViewportSize(640, 600); }, false, true},
    {"same viewport", [](LTCamera& c) { c.SetViewportSize(640, 480); }, false, false},
    {"same size through the getter", [](LTCamera& c) { c.GetProjectionMatrix(640, 480); c.SetFar(3000.0f); }, false, false},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.name);
    LTCamera camera(nullptr);
    // All three flags must be up before the change, or a stale result would prove nothing. The 640
    // by 480 viewport is also what the viewport cases compare against.
    camera.GetViewMatrix();
    camera.GetCameraMatrix();
    camera.GetProjectionMatrix(640, 480);
    k.change(camera);
    EXPECT_EQ(camera.IsViewValid(), !k.viewStale);
    EXPECT_EQ(camera.IsCameraValid(), !k.viewStale);
    EXPECT_EQ(camera.IsProjectionValid(), !k.projectionStale);
  }
}

TEST(LTCameraTest, ZoomIsClamped)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN must land on the lower bound. Every ordered comparison with NaN is false, so the way the
  // clamp is written decides this, and reordering its tests could let NaN through.
  struct Case
  {
    float zoom, expected;
  } cases[] = {
    {0.0f, 1e-8f}, {-5.0f, 1e-8f}, {nan, 1e-8f}, {-inf, 1e-8f}, {1e-9f, 1e-8f},
    {1e-8f, 1e-8f}, {2.5f, 2.5f}, {2147483648.0f, 2147483648.0f}, {3e9f, 2147483648.0f},
    {inf, 2147483648.0f},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.zoom);
    LTCamera camera(nullptr);
    camera.SetZoom(k.zoom);
    EXPECT_EQ(camera.GetZoom(), k.expected);
  }
}

TEST(LTCameraTest, BoxViewPoints)
{
  // The centre is (2, 4, 7). Views 0 to 5 replace one coordinate with a face's: min x, max x, max
  // z, min z, max y, min y. Any other view in the table gives the centre itself.
  const LTBox box(LTVector(1, 2, 3), LTVector(3, 6, 11));
  struct Case
  {
    int view;
    LTVector point;
  } cases[] = {
    {0, LTVector(1, 4, 7)}, {1, LTVector(3, 4, 7)}, {2, LTVector(2, 4, 11)},
    {3, LTVector(2, 4, 3)}, {4, LTVector(2, 6, 7)}, {5, LTVector(2, 2, 7)},
    {6, LTVector(2, 4, 7)}, {7, LTVector(2, 4, 7)}, {-1, LTVector(2, 4, 7)},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.view);
    // Starting from a point that no case expects exposes a view for which nothing is written.
    LTVector out(9, 9, 9);
    LTVector& result = LTCamera::GetBoxViewPoint(box, k.view, out);
    EXPECT_EQ(&result, &out);
    ExpectVector(out, k.point.x, k.point.y, k.point.z);
  }
}

TEST(LTCameraTest, FitToBoxExamples)
{
  const float r = 1.7320508f;  // radius of the unit box
  // View 6 stands back along z by 5 radii in orthographic and 10 in perspective, and rises
  // 0.33584237 times that: 5 * 1.7320508 gives z 8.66 and y 2.908. The tilt of -0.32400697 is the
  // negated arctangent of that ratio. Views 7 and -1 put the camera at the centre, with no
  // direction to aim along, so the rotation stays zero. The zoom is half the box's height, which a
  // zero box brings down to the minimum.
  struct Case
  {
    const char* name;
    int projection;
    LTBox box;
    int view;
    LTVector position;
    LTAngles rotation;
    float zoom;
    // Loosens only the rotation check; position and zoom are still compared exactly.
    bool exact = true;
  } cases[] = {
    {"front, ortho", 1, UNIT_BOX, 2, LTVector(0, 0, r), LTAngles(-3.1415927f, 0, 0), 1.0f},
    {"elevated, ortho", 1, UNIT_BOX, 6, LTVector(0, 2.9084804f, 8.6602545f),
     LTAngles(-3.1415927f, -0.32400697f, 0), 1.0f},
    {"elevated, perspective", 0, UNIT_BOX, 6, LTVector(0, 5.8169608f, 17.320509f),
     LTAngles(-3.1415927f, -0.32400697f, 0), 1.0f},
    {"view 7", 1, UNIT_BOX, 7, LTVector(0, 0, 0), LTAngles(0, 0, 0), 1.0f},
    {"view -1", 0, UNIT_BOX, -1, LTVector(0, 0, 0), LTAngles(0, 0, 0), 1.0f},
    {"zero box", 1, LTBox(), 2, LTVector(0, 0, 0), LTAngles(0, 0, 0), 1e-8f},
    // Off the origin, higher than wide: the given box's centre and radius, the
    // scaled box's radius for view 6, the zoom from the height.
    {"off-centre elevated, ortho", 1, LTBox(LTVector(1, 2, 3), LTVector(3, 6, 7)), 6,
     LTVector(2, 4 + 0.33584237f * 15.0f, 20), LTAngles(-3.1415927f, -0.32400697f, 0), 2.0f, false},
    {"off-centre right, perspective", 0, LTBox(LTVector(1, 2, 3), LTVector(3, 6, 7)), 1,
     LTVector(5, 4, 5), LTAngles(1.5707964f, 0, 0), 2.0f, false},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.name);
    LTCamera camera(nullptr);
    camera.SetProjection(k.projection);
    // A new camera's zoom is 1, which several cases expect. Starting from 123 makes sure that
    // FitToBox sets it.
    camera.SetZoom(123.0f);
    camera.FitToBox(k.box, k.view);
    ExpectExact(camera.GetPosition(), k.position);
    if (k.exact)
      ExpectExact(Rotation(camera), k.rotation);
    else
      ExpectVector(Rotation(camera), k.rotation.x, k.rotation.y, k.rotation.z);
    EXPECT_EQ(camera.GetZoom(), k.zoom);
  }
}

TEST(LTCameraTest, FitToBoxFromEachFaceAimsAtTheCentre)
{
  const LTBox box(LTVector(1, 2, 3), LTVector(3, 6, 7));
  const LTVector c(2, 4, 5);
  // The half extents are 1, 2 and 2, so the radius is sqrt(1 + 4 + 4) = 3.
  const float r = 3.0f;
  // Indexed by view, in the same order as the box view points. The camera stands one radius from
  // the centre, not on the face: view 1 gives (5, 4, 5), although the face lies at x = 3.
  const LTVector offsets[6] = {LTVector(-r, 0, 0), LTVector(r, 0, 0), LTVector(0, 0, r),
                               LTVector(0, 0, -r), LTVector(0, r, 0), LTVector(0, -r, 0)};
  for (int projection : {0, 1})
  {
    for (int view = 0; view < 6; view++)
    {
      SCOPED_TRACE(testing::Message() << "projection " << projection << ", view " << view);
      LTCamera camera(nullptr);
      camera.SetProjection(projection);
      camera.FitToBox(box, view);
      LTVector p = c + offsets[view];
      ExpectVector(camera.GetPosition(), p.x, p.y, p.z);
      // The centre lies ahead on the camera's +z axis, at distance r.
      ExpectNear(camera.GetViewMatrix().TransformPoint(c), LTVector(0, 0, r), 1e-5f);
      // Half of the height of 4, whichever side is viewed and in either projection.
      EXPECT_EQ(camera.GetZoom(), 2.0f);
    }
  }
}

TEST(LTCameraTest, OrbitKeepsTheCentreAhead)
{
  LTCamera camera(nullptr);
  camera.SetProjection(1);
  const LTBox box(LTVector(1, 2, 3), LTVector(3, 6, 7));
  camera.FitToBox(box, 6);
  const LTVector c = box.GetCenter();
  // The centre in camera space, taken before any orbit. If its x and y stay near zero and its z is
  // kept, the camera still aims at the centre from the same distance.
  const LTVector ahead = camera.GetViewMatrix().TransformPoint(c);
  ASSERT_NEAR(ahead.x, 0.0f, 1e-5f);
  ASSERT_NEAR(ahead.y, 0.0f, 1e-5f);
  const LTAngles before = Rotation(camera);

  camera.Orbit(c, 0.3f, 0.2f);
  LTAngles after = Rotation(camera);
  // Orbit subtracts its angles from the rotation. Exact equality holds because the test does the
  // same float subtraction.
  EXPECT_EQ(after.x, before.x - 0.3f);
  EXPECT_EQ(after.y, before.y - 0.2f);
  EXPECT_EQ(after.z, before.z);
  ExpectNear(camera.GetViewMatrix().TransformPoint(c), ahead, 1e-4f);

  // Yaw alone swings about the vertical line through the centre: the height stays.
  float y = camera.GetPosition().y;
  // Continues from the pose left by the first orbit, so the swing starts with a changed tilt and
  // errors from both moves add up within the tolerance.
  camera.Orbit(c, -1.0f, 0.0f);
  EXPECT_NEAR(camera.GetPosition().y, y, 1e-5f);
  ExpectNear(camera.GetViewMatrix().TransformPoint(c), ahead, 1e-4f);
}

TEST(LTCameraTest, PanMovesAlongTheCameraAxes)
{
  LTCamera camera(nullptr);
  camera.SetPosition(LTVector(1, 2, 3));
  camera.SetRotation(LTAngles(0.6f, -0.4f, 0.3f));
  // A copy, so the axes below are those from before the pan.
  const LTMatrix toWorld = camera.GetCameraMatrix();
  const LTVector right = toWorld.TransformDirection(LTVector(1, 0, 0));
  const LTVector up = toWorld.TransformDirection(LTVector(0, 1, 0));

  camera.Pan(0.5f, 0.25f);
  // The two arguments have opposite senses: a positive first one moves the camera against its
  // right axis, a positive second one along its up axis.
  LTVector expected = LTVector(1, 2, 3) + right * -0.5f + up * 0.25f;
  ExpectNear(camera.GetPosition(), expected, 1e-5f);
  ExpectVector(Rotation(camera), 0.6f, -0.4f, 0.3f);
}

TEST(LTCameraTest, DollyMovesOrZooms)
{
  // Orthographic (projection 1): the zoom drops, clamped, and the position stays.
  {
    LTCamera camera(nullptr);
    camera.SetProjection(1);
    camera.SetPosition(LTVector(1, 1, 1));
    camera.SetZoom(5.0f);
    camera.Dolly(LTVector(0, 0, 0), 2.0f);
    EXPECT_EQ(camera.GetZoom(), 3.0f);
    ExpectVector(camera.GetPosition(), 1, 1, 1);
    camera.SetZoom(1.0f);
    // 1 - 2 would be negative, so the zoom stops at the minimum. The next dolly starts from that
    // clamped value: 1e-8 + 4 rounds to exactly 4 in float.
    camera.Dolly(LTVector(0, 0, 0), 2.0f);
    EXPECT_EQ(camera.GetZoom(), 1e-8f);
    camera.Dolly(LTVector(0, 0, 0), -4.0f);
    EXPECT_EQ(camera.GetZoom(), 4.0f);
  }
  // Perspective and other orthographic values: the position moves toward the
  // target; the zoom stays.
  for (int projection : {0, 2})
  {
    SCOPED_TRACE(projection);
    LTCamera camera(nullptr);
    camera.SetProjection(projection);
    camera.SetPosition(LTVector(0, 0, 10));
    camera.Dolly(LTVector(0, 0, 4), 2.0f);
    ExpectVector(camera.GetPosition(), 0, 0, 8);
    // The target is 5 away along (0.6, 0.8, 0), so a distance of -5 backs off by (-3, -4, 0). The
    // amount is a length in world units, not a fraction of the way.
    camera.Dolly(LTVector(3, 4, 8), -5.0f);
    ExpectVector(camera.GetPosition(), -3, -4, 8);
    EXPECT_EQ(camera.GetZoom(), 1.0f);
    // A target at the position gives no direction.
    camera.Dolly(LTVector(-3, -4, 8), 2.0f);
    ExpectVector(camera.GetPosition(), -3, -4, 8);
  }
}
