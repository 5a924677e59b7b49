/*
 * Tests a polygon mesh and its polygons from bare construction up to drawing and running out of
 * memory. A mesh keeps two positions for a vertex, a rest one and a working one; bounds, planes,
 * normals and drawing are checked against the working one, with different values in the two arrays
 * so that a mix-up shows. Planes, normals and bounds are cached, and a fixture checks which
 * operations make which cache stale. Drawing is checked by reading back the calls logged by a
 * recording renderer. The allocation hooks at the top act on the whole program, so a test that
 * arms them must disarm them again.
 */
#include "core/scene/ltpolygonmesh.h"

#include "common/ltformathandler.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltscene.h"
#include "support/ltrecordingrenderer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Allocation faults for this program. malloc and realloc fail above 64 MiB (the
// sanitizer build gets the same limit from its own allocator). Without the
// sanitizer the limit can be lowered for a moment, and the n-th call from now can
// be made to fail.
namespace
{
// A request of exactly this size still passes, because the check fails only larger ones. The
// memory tests also derive the size of a full vertex array from it.
const size_t kDefaultAllocationLimit = size_t(64) << 20;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime looks this function up by name at start. Without allocator_may_return_null
// an oversized request would abort the program instead of returning null, and the failure paths
// could not be tested.
extern "C" const char* __asan_default_options()
{
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace
{
// Tests that need an allocation to fail at a chosen moment read this and skip themselves. The two
// empty functions below keep their calls compiling in the sanitizer build.
const bool kAllocationFaults = false;
void SetAllocationLimit(size_t) {}
void FailAllocationAfter(int) {}
} // namespace
#else
// The C library's own entry points. The replacements below must forward to these, as calling
// malloc from inside malloc would recurse without end.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace
{
const bool kAllocationFaults = true;
size_t GAllocationLimit = kDefaultAllocationLimit;
// Number of allocations still to succeed before one fails; a negative value means no fault is
// armed.
int GAllocationCountdown = -1;

// Shared by malloc and realloc, so both use up the same countdown.
bool AllocationFails(size_t size)
{
  // Example with the countdown at 1: the first call compares 1 with 0, leaves 0 and goes on to the
  // size check; the second finds 0, leaves -1 and fails. The fault thus disarms itself after one
  // failure. The decrement sits behind the >= 0 test, so a disarmed counter stays at -1.
  if (GAllocationCountdown >= 0 && GAllocationCountdown-- == 0)
    return true;
  return size > GAllocationLimit;
}

// Stays in force until it is set again, unlike the countdown, so the caller has to restore
// kDefaultAllocationLimit.
void SetAllocationLimit(size_t limit)
{
  GAllocationLimit = limit;
}

// The call after `succeeding` more successful ones fails; -1 disarms.
void FailAllocationAfter(int succeeding)
{
  // Any allocation of the program counts, including those of the test framework, so nothing else
  // may allocate between arming this and the call under test.
  GAllocationCountdown = succeeding;
}
} // namespace

// A definition in the program takes the place of the C library's. The usual operator new gets its
// memory from malloc, so objects made with new are under the same limit.
extern "C" void* malloc(size_t size)
{
  return AllocationFails(size) ? nullptr : __libc_malloc(size);
}

extern "C" void* realloc(void* block, size_t size)
{
  // A refused request returns before the library sees the block, so the old block stays valid and
  // unchanged, as the standard demands of a failing realloc.
  return AllocationFails(size) ? nullptr : __libc_realloc(block, size);
}
#endif

namespace
{

// Compares exactly, without a tolerance. Expected values must therefore be exact in float or come
// from the same arithmetic as the code under test. The sign of a zero does not matter, since -0
// equals +0.
void ExpectVector(const LTVector& v, float x, float y, float z)
{
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

void ExpectBox(const LTBox& box, const LTVector& min, const LTVector& max)
{
  ExpectVector(box.FMin, min.x, min.y, min.z);
  ExpectVector(box.FMax, max.x, max.y, max.z);
}

void ExpectColor(const LTColor& c, float r, float g, float b)
{
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}

// The shading term: computed in double precision, stored as a float.
float ShadingTerm(float nz)
{
  // Maps the z of a unit normal from -1..1 to 0.1..1: -1 gives 0.1, 0 gives 0.55 and 1 gives 1.
  // The cast comes last, because rounding to float earlier can change the last bit and the tests
  // compare exactly.
  return static_cast<float>((static_cast<double>(nz) + 1.0) * 0.45 + 0.1);
}

// The order of a, b and c decides which way the face points. The polygon stays the mesh's
// property; the result is null when the polygon array cannot grow.
LTPolygon* AddTriangle(LTPolygonMesh& mesh, int a, int b, int c)
{
  const int indices[3] = {a, b, c};
  return mesh.CreatePolygon(3, indices);
}

LTPolygon* AddQuad(LTPolygonMesh& mesh, int a, int b, int c, int d)
{
  const int indices[4] = {a, b, c, d};
  return mesh.CreatePolygon(4, indices);
}

// The unit square at z = 0, as one quad facing +z.
void MakeUnitQuad(LTPolygonMesh& mesh)
{
  mesh.AddVertex(LTVector(0, 0, 0));
  mesh.AddVertex(LTVector(1, 0, 0));
  mesh.AddVertex(LTVector(1, 1, 0));
  mesh.AddVertex(LTVector(0, 1, 0));
  // The indices are fixed, so the mesh has to be empty on entry for them to name the four vertices
  // just added.
  AddQuad(mesh, 0, 1, 2, 3);
}

// ---------------------------------------------------------------------------
// Polygons

TEST(LTPolygonTest, ConstructionTakesCornersInOrderOrReversed)
{
  // One index more than a polygon can hold, and values unlike the corner numbers, so a corner
  // cannot be taken for its index.
  const int indices[5] = {10, 11, 12, 13, 14};
  struct Case
  {
    int count;
    bool reverse;
    std::vector<int> corners;
  };
  // The cut to four comes before the reversal: five reversed indices give 13, 12, 11, 10 and not
  // 14, 13, 12, 11.
  const Case cases[] = {
    {3, false, {10, 11, 12}},
    {3, true, {12, 11, 10}},
    {4, true, {13, 12, 11, 10}},
    {5, false, {10, 11, 12, 13}},  // cut to four, the first four kept
    {5, true, {13, 12, 11, 10}},
    {0, false, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("count " + std::to_string(c.count) + (c.reverse ? " reversed" : ""));
    LTPolygon polygon(nullptr, c.count, indices, c.reverse);
    ASSERT_EQ(polygon.GetCount(), static_cast<int>(c.corners.size()));
    for (int i = 0; i < polygon.GetCount(); i++)
      EXPECT_EQ(polygon.GetVertexIndex(i), c.corners[i]);
  }

  // Without an index array the corners still exist and refer to vertex 0. Other tests rely on this
  // to make a polygon from a count alone.
  LTPolygon noIndexes(nullptr, 3, nullptr, false);
  EXPECT_EQ(noIndexes.GetCount(), 3);
  EXPECT_EQ(noIndexes.GetVertexIndex(2), 0);
}

TEST(LTPolygonTest, DefaultsAndInit)
{
  LTMaterial material(nullptr);
  const int indices[3] = {0, 1, 2};
  LTPolygon polygon(nullptr, 3, indices, false);
  // A new polygon is visible, has no material in either layer and carries the default plane,
  // normal (0, 1, 0) at distance 0, until UpdatePlane is called.
  EXPECT_EQ(polygon.GetFlags(), LT_POLYGON_VISIBLE);
  EXPECT_EQ(polygon.GetMaterial(), nullptr);
  EXPECT_EQ(polygon.GetLayerMaterial(1), nullptr);
  ExpectVector(polygon.GetPlane().FNormal, 0, 1, 0);
  EXPECT_EQ(polygon.GetPlane().FDistance, 0.0f);
  EXPECT_EQ(polygon.GetTexCoord(2).u, 0.0f);
  EXPECT_EQ(polygon.GetNormalIndex(2), 0);

  // SetMaterial and SetTexCoord write layer 0, which the layer getters below confirm.
  polygon.SetMaterial(&material);
  polygon.SetLayerMaterial(1, &material);
  polygon.SetFlags(6);
  polygon.SetTexCoord(1, LTTexCoord(0.25f, 0.75f));
  EXPECT_EQ(polygon.GetLayerMaterial(0), &material);
  // The texture coordinate calls take the corner first and the layer second, while the material
  // calls take the layer first. Corner 1 was set in layer 0 only, so its layer 1 value is still 0.
  EXPECT_EQ(polygon.GetLayerTexCoord(1, 0).v, 0.75f);
  EXPECT_EQ(polygon.GetLayerTexCoord(1, 1).v, 0.0f);

  LTPolygonMesh mesh(nullptr);
  // Init ties the polygon to the mesh and puts the rest back to an empty state: the three corners,
  // both materials and the flags 6 set above are gone.
  polygon.Init(&mesh);
  EXPECT_EQ(polygon.GetMesh(), &mesh);
  EXPECT_EQ(polygon.GetCount(), 0);
  EXPECT_EQ(polygon.GetMaterial(), nullptr);
  EXPECT_EQ(polygon.GetLayerMaterial(1), nullptr);
  EXPECT_EQ(polygon.GetFlags(), LT_POLYGON_VISIBLE);
}

TEST(LTPolygonTest, PlaneOfTheFirstThreeCornersOrTheDefault)
{
  const LTVector vertices[5] = {LTVector(0, 1, 0), LTVector(1, 1, 0), LTVector(1, 1, 1),
                                LTVector(7, 8, 9), LTVector(2, 1, 0)};
  const int quad[4] = {0, 1, 2, 3};  // the fourth corner is off the plane and ignored
  LTPolygon polygon(nullptr, 4, quad, false);
  // From corner 0 the edges are (1, 0, 0) and (1, 0, 1); their cross product is (0, -1, 0). The
  // distance is the normal times a corner, -1 * 1 = -1, so it is not negated.
  polygon.UpdatePlane(vertices);
  ExpectVector(polygon.GetPlane().FNormal, 0, -1, 0);
  EXPECT_EQ(polygon.GetPlane().FDistance, -1.0f);

  // ComputePlane writes to the caller's plane and returns a reference to that same object, which
  // allows its use inside an expression.
  LTPlane out;
  EXPECT_EQ(&polygon.ComputePlane(vertices, out), &out);
  ExpectVector(out.FNormal, 0, -1, 0);

  // The points (0, 1, 0), (1, 1, 0) and (2, 1, 0) have a zero cross product. The result must be
  // plain zeros, not the NaN that a division by the zero length would give.
  const int line[3] = {0, 1, 4};  // collinear: the degenerate plane
  LTPolygon collinear(nullptr, 3, line, false);
  collinear.UpdatePlane(vertices);
  ExpectVector(collinear.GetPlane().FNormal, 0, 0, 0);
  EXPECT_EQ(collinear.GetPlane().FDistance, 0.0f);

  // Fewer than three corners span no plane, so the polygon has the default one and not the
  // all-zero plane of the collinear case.
  const int pair[2] = {0, 2};
  LTPolygon segment(nullptr, 2, pair, false);
  segment.UpdatePlane(vertices);
  ExpectVector(segment.GetPlane().FNormal, 0, 1, 0);
  EXPECT_EQ(segment.GetPlane().FDistance, 0.0f);
}

TEST(LTPolygonTest, VerticesAndBoundsUseTheWorkingPositions)
{
  LTPolygonMesh mesh(nullptr);
  // With two arguments the first is the rest position and the second the working one. The rest
  // values lie far outside the expected box, so using them by mistake would show.
  mesh.AddVertex(LTVector(100, 100, 100), LTVector(5, 5, 5));
  mesh.AddVertex(LTVector(-100, 0, 0), LTVector(1, -2, 3));
  mesh.AddVertex(LTVector(0, 0, 0), LTVector(4, 0, -1));
  // The corners start at vertex 1, so corner number and vertex index differ: corner 0 is vertex 1
  // and corner 2 is vertex 0, the start of the array.
  LTPolygon* polygon = AddTriangle(mesh, 1, 2, 0);
  ASSERT_NE(polygon, nullptr);

  EXPECT_EQ(polygon->GetVertex(0), mesh.GetVertex(1));
  EXPECT_EQ(polygon->GetVertex(2), mesh.GetVertices());

  LTBox box;
  EXPECT_EQ(&polygon->GetBounds(box), &box);
  ExpectBox(box, LTVector(1, -2, -1), LTVector(5, 5, 5));

  polygon->UpdatePlane();  // on the working vertices
  // Built from the same points in corner order, so the two normals can be compared exactly.
  LTPlane expected(*mesh.GetVertex(1), *mesh.GetVertex(2), *mesh.GetVertex(0));
  ExpectVector(polygon->GetPlane().FNormal, expected.FNormal.x, expected.FNormal.y,
               expected.FNormal.z);

  // No corners give a box with both ends at the origin, and the previous content of box is
  // overwritten.
  LTPolygon empty(&mesh, 0, nullptr, false);
  ExpectBox(empty.GetBounds(box), LTVector(), LTVector());
}

// ---------------------------------------------------------------------------
// Mesh as a chunk

TEST(LTPolygonMeshTest, IsAnEntityOfTypeFour)
{
  LTScene scene;
  // Constructing a mesh with a scene enters it in the scene's mesh list and entity list; no
  // separate add call is needed.
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  EXPECT_EQ(mesh->GetType(), LT_CHUNK_POLYGONMESH);
  EXPECT_EQ(mesh->GetKind(), LT_KIND_ENTITY);
  EXPECT_TRUE(mesh->CanRead());
  EXPECT_TRUE(mesh->CanWrite());
  // A mesh answers to its own type and to the general types entity and chunk, but not to other
  // specific types.
  const struct
  {
    int type;
    bool kind;
  } kinds[] = {{LT_CHUNK_POLYGONMESH, true}, {LT_CHUNK_ENTITY, true}, {LT_CHUNK_CHUNK, true},
               {LT_CHUNK_SKELETON, false}, {LT_CHUNK_MATERIAL, false}, {LT_CHUNK_INSTANCE, false}};
  for (const auto& k : kinds)
    EXPECT_EQ(mesh->IsKindOf(k.type), k.kind) << "type " << k.type;

  ASSERT_EQ(scene.GetMeshCount(), 1);
  EXPECT_EQ(scene.GetMesh(0), mesh);
  EXPECT_EQ(scene.GetEntity(0), mesh);

  // The scene sees the box of the working vertices.
  mesh->AddVertex(LTVector(9, 9, 9), LTVector(1, 2, 3));
  mesh->AddVertex(LTVector(-1, 5, 0));
  LTBox box;
  // The rest position (9, 9, 9) of the first vertex must not appear. The second vertex was added
  // with one argument, which sets both positions.
  ExpectBox(scene.GetBounds(box), LTVector(-1, 2, 0), LTVector(1, 5, 3));

  // A mesh takes itself out of its scene when deleted, so it has to go while the scene still
  // exists.
  delete mesh;
  EXPECT_EQ(scene.GetEntityCount(), 0);
}

// ---------------------------------------------------------------------------
// Vertex and polygon arrays

TEST(LTPolygonMeshTest, VertexArraysGrowBy128AndKeepBothPositions)
{
  LTPolygonMesh mesh(nullptr);
  EXPECT_EQ(mesh.GetVertexCapacity(), 0);
  // The rest array counts in x and the working array in y, so the checks after the growth can tell
  // the two apart.
  for (int i = 0; i < 128; i++)
    ASSERT_EQ(mesh.AddVertex(LTVector(float(i), 0, 0), LTVector(0, float(i), 0)), i);
  EXPECT_EQ(mesh.GetVertexCapacity(), 128);

  // The 129th vertex finds the arrays full and makes them grow from 128 to 256.
  EXPECT_EQ(mesh.AddVertex(LTVector(7, 8, 9)), 128);
  EXPECT_EQ(mesh.GetVertexCount(), 129);
  EXPECT_EQ(mesh.GetVertexCapacity(), 256);
  ExpectVector(*mesh.GetVertex(128), 7, 8, 9);
  ExpectVector(*mesh.GetOriginalVertex(128), 7, 8, 9);
  for (int i = 0; i < 128; i++)
  {
    ASSERT_EQ(mesh.GetOriginalVertices()[i].x, float(i));
    ASSERT_EQ(mesh.GetVertices()[i].y, float(i));
  }

  // Brings the count to 257, one past the capacity of 256, so one more step gives 384. The step is
  // a fixed 128 and not a doubling, which would give 512.
  for (int i = 129; i < 257; i++)
    mesh.AddVertex(LTVector());
  EXPECT_EQ(mesh.GetVertexCapacity(), 384);
}

TEST(LTPolygonMeshTest, AddVertexTakesItsValuesBeforeTheArraysMove)
{
  LTPolygonMesh mesh(nullptr);
  for (int i = 0; i < 128; i++)
    mesh.AddVertex(LTVector(float(i), 1, 2), LTVector(float(i), 3, 4));
  // The arrays must be exactly full here, otherwise the next call would not move them and the test
  // would prove nothing.
  ASSERT_EQ(mesh.GetVertexCapacity(), mesh.GetVertexCount());

  // Both arguments live in the arrays that this call reallocates.
  EXPECT_EQ(mesh.AddVertex(*mesh.GetOriginalVertex(5), *mesh.GetVertex(7)), 128);
  ExpectVector(*mesh.GetOriginalVertex(128), 5, 1, 2);
  ExpectVector(*mesh.GetVertex(128), 7, 3, 4);
}

TEST(LTPolygonMeshTest, CapacityRequests)
{
  LTPolygonMesh mesh(nullptr);
  // A request for nothing succeeds on an empty mesh; it is not taken for a failed allocation.
  EXPECT_TRUE(mesh.SetVertexCapacity(0));
  EXPECT_TRUE(mesh.SetPolygonCapacity(0));

  // A reserved capacity is used exactly, without the growth step.
  ASSERT_TRUE(mesh.SetVertexCapacity(5));
  for (int i = 0; i < 5; i++)
    mesh.AddVertex(LTVector(float(i), 0, 0), LTVector(0, 0, float(i)));
  EXPECT_EQ(mesh.GetVertexCapacity(), 5);

  // A capacity below the count of five would drop vertices, so it is refused, as is a negative
  // one. A refusal leaves the capacity as it was.
  EXPECT_FALSE(mesh.SetVertexCapacity(4));
  EXPECT_FALSE(mesh.SetVertexCapacity(-1));
  EXPECT_EQ(mesh.GetVertexCapacity(), 5);
  EXPECT_TRUE(mesh.SetVertexCapacity(5));
  EXPECT_TRUE(mesh.SetVertexCapacity(1000));
  EXPECT_EQ(mesh.GetVertexCapacity(), 1000);
  EXPECT_TRUE(mesh.SetVertexCapacity(5));  // shrinking to the count keeps the content
  EXPECT_EQ(mesh.GetVertexCapacity(), 5);
  for (int i = 0; i < 5; i++)
  {
    EXPECT_EQ(mesh.GetOriginalVertex(i)->x, float(i));
    EXPECT_EQ(mesh.GetVertex(i)->z, float(i));
  }

  ASSERT_TRUE(mesh.SetPolygonCapacity(2));
  AddTriangle(mesh, 0, 1, 2);
  AddTriangle(mesh, 2, 3, 4);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 2);
  EXPECT_FALSE(mesh.SetPolygonCapacity(1));
  EXPECT_TRUE(mesh.SetPolygonCapacity(2));
  EXPECT_NE(AddTriangle(mesh, 0, 2, 4), nullptr);
  // The step of 64 is added to the present capacity, 2 + 64 = 66; the sum is not rounded up to a
  // multiple of 64.
  EXPECT_EQ(mesh.GetPolygonCapacity(), 66);
  // Three is exactly the polygon count, the smallest value that is accepted now.
  EXPECT_TRUE(mesh.SetPolygonCapacity(3));
  EXPECT_EQ(mesh.GetPolygon(2)->GetVertexIndex(1), 2);
}

TEST(LTPolygonMeshTest, PolygonsAreNumberedAndOwnedInInsertionOrder)
{
  LTPolygonMesh mesh(nullptr);
  MakeUnitQuad(mesh);
  // A null polygon is refused with -1 and takes up no number, so the count stays at one.
  EXPECT_EQ(mesh.AddPolygon(nullptr), -1);
  EXPECT_EQ(mesh.GetPolygonCount(), 1);

  const int indices[3] = {3, 2, 1};
  // Reversing 3, 2, 1 stores 1, 2, 3, hence the corner 0 checked below is vertex 1.
  LTPolygon* reversed = mesh.CreatePolygon(3, indices, true);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(reversed->GetMesh(), &mesh);
  EXPECT_EQ(reversed->GetVertexIndex(0), 1);
  EXPECT_EQ(mesh.GetPolygon(1), reversed);

  // On success the mesh takes over the polygon, so the caller must not delete it. The result is
  // its index.
  EXPECT_EQ(mesh.AddPolygon(new LTPolygon(&mesh, 3, indices, false)), 2);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 64);
  for (int i = 3; i < 64; i++)
    AddTriangle(mesh, 0, 1, 2);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 64);
  EXPECT_EQ(mesh.AddPolygon(new LTPolygon(&mesh, 3, indices, false)), 64);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 128);
  // Growth moves only the array of pointers. The polygons stay where they are, so pointers held by
  // callers remain usable.
  EXPECT_EQ(mesh.GetPolygon(1), reversed);
}

TEST(LTPolygonMeshTest, VertexSetters)
{
  LTPolygonMesh mesh(nullptr);
  mesh.AddVertex(LTVector(1, 1, 1), LTVector(2, 2, 2));
  mesh.AddVertex(LTVector(3, 3, 3));

  // SetVertex touches the working position only.
  mesh.SetVertex(0, LTVector(5, 5, 5));
  ExpectVector(*mesh.GetVertex(0), 5, 5, 5);
  ExpectVector(*mesh.GetOriginalVertex(0), 1, 1, 1);

  // Equal to the working vertex: the differing rest vertex stays.
  mesh.SetVertexAndOriginal(0, LTVector(5, 5, 5));
  ExpectVector(*mesh.GetOriginalVertex(0), 1, 1, 1);
  // The comparison is made with the working position alone. (6, 6, 6) differs from (5, 5, 5), so
  // both positions are written.
  mesh.SetVertexAndOriginal(0, LTVector(6, 6, 6));
  ExpectVector(*mesh.GetVertex(0), 6, 6, 6);
  ExpectVector(*mesh.GetOriginalVertex(0), 6, 6, 6);

  mesh.SetOriginalVertex(1, LTVector(-1, 0, 1));
  ExpectVector(*mesh.GetVertex(1), 3, 3, 3);
  mesh.SetVertex(0, LTVector(0, 0, 0));
  // Copies the rest positions over the working ones. Vertex 1 shows it: its rest position was
  // changed alone before, and reaches the working array only now.
  mesh.ResetVertices();
  ExpectVector(*mesh.GetVertex(0), 6, 6, 6);
  ExpectVector(*mesh.GetVertex(1), -1, 0, 1);
}

// ---------------------------------------------------------------------------
// Caches

// A small mesh with every cache valid.
class LTPolygonMeshCacheTest : public ::testing::Test
{
protected:
  // Besides the framework, StalenessTable calls this directly for each row. It expects an empty
  // mesh, as the quad uses the indices 0 to 3.
  void SetUp() override
  {
    FMesh.AddVertex(LTVector(0, 0, 0));
    FMesh.AddVertex(LTVector(1, 0, 0));
    FMesh.AddVertex(LTVector(1, 1, 0), LTVector(1, 1, 0));
    // The only vertex whose two positions differ. It makes the effect of ResetVertices visible and
    // keeps SetVertexAndOriginal from being tested on equal positions.
    FMesh.AddVertex(LTVector(9, 9, 9), LTVector(0, 1, 0));
    FPolygon = AddQuad(FMesh, 0, 1, 2, 3);
    // Updating the normals brings the planes up to date as well; the bounds have a cache of their
    // own and need the GetBounds call below.
    ASSERT_TRUE(FMesh.UpdateNormals());
    LTBox box;
    FMesh.GetBounds(box);
    ASSERT_TRUE(FMesh.GetPlanesValid() && FMesh.GetNormalsValid() && FMesh.GetBoundsValid());
  }

  LTPolygonMesh FMesh{nullptr};
  LTMaterial FMaterial{nullptr};
  // Belongs to FMesh. Clearing the mesh leaves this pointer dangling until SetUp assigns it again.
  LTPolygon* FPolygon = nullptr;
};

TEST_F(LTPolygonMeshCacheTest, StalenessTable)
{
  // The three flags are the cache states expected after the operation, starting from a mesh with
  // all three valid.
  struct Row
  {
    const char* operation;
    std::function<void(LTPolygonMesh&, LTPolygon*, LTMaterial*)> apply;
    bool planes;
    bool normals;
    bool bounds;
  };
  const LTVector shift(0, 0, 1);
  // The rows follow from what each cache reads. A new vertex is in no polygon yet, so only the
  // bounds go stale. A new polygon needs a plane and changes normals, but the bounds cover
  // vertices and stay valid. A moved working vertex spoils all three, while a rest vertex feeds
  // none. The setters compare by value, so writing -0 over +0 counts as no change.
  const Row rows[] = {
    {"AddVertex", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.AddVertex(LTVector(2, 2, 2)); },
     true, true, false},
    {"AddPolygon",
     [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.AddPolygon(new LTPolygon(&m, 3, nullptr, false)); },
     false, false, true},
    {"CreatePolygon", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { AddTriangle(m, 0, 1, 2); },
     false, false, true},
    {"SetVertex changed", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetVertex(1, LTVector(1, 0, 5)); },
     false, false, false},
    {"SetVertex unchanged", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetVertex(1, LTVector(1, 0, 0)); },
     true, true, true},
    {"SetVertex -0 for +0", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetVertex(0, LTVector(-0.0f, 0, 0)); },
     true, true, true},
    {"SetVertexAndOriginal changed",
     [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetVertexAndOriginal(1, LTVector(1, 0, 5)); },
     false, false, false},
    {"SetVertexAndOriginal equal to working",
     [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetVertexAndOriginal(3, LTVector(0, 1, 0)); },
     true, true, true},
    {"ResetVertices", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.ResetVertices(); },
     false, false, false},
    {"Transform",
     [shift](LTPolygonMesh& m, LTPolygon*, LTMaterial*) {
       LTMatrix t;
       t.Translate(shift);
       m.Transform(t);
     },
     false, false, false},
    {"InvalidateCaches", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.InvalidateCaches(); },
     false, false, false},
    {"SetOriginalVertex",
     [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetOriginalVertex(0, LTVector(4, 4, 4)); },
     true, true, true},
    {"SetShaded", [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) { m.SetShaded(true); },
     true, true, true},
    {"polygon setters",
     [](LTPolygonMesh&, LTPolygon* p, LTMaterial* material) {
       // Flags, material and texture coordinates have no part in planes, normals or bounds.
       p->SetFlags(0);
       p->SetMaterial(material);
       p->SetTexCoord(0, LTTexCoord(1, 1));
     },
     true, true, true},
    {"Render and RenderWireframe",
     [](LTPolygonMesh& m, LTPolygon*, LTMaterial*) {
       LTRenderer renderer;
       m.Render(&renderer);
       m.RenderWireframe(&renderer);
     },
     true, true, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.operation);
    // The order matters: Clear drops the mesh left by the row before, SetUp builds it anew and
    // renews FPolygon, and only then is FPolygon handed to the operation.
    FMesh.Clear();
    SetUp();
    row.apply(FMesh, FPolygon, &FMaterial);
    EXPECT_EQ(FMesh.GetPlanesValid(), row.planes);
    EXPECT_EQ(FMesh.GetNormalsValid(), row.normals);
    EXPECT_EQ(FMesh.GetBoundsValid(), row.bounds);
  }
}

TEST_F(LTPolygonMeshCacheTest, EachUpdateMakesItsOwnCacheValid)
{
  FMesh.InvalidateCaches();
  FMesh.UpdatePlanes();
  EXPECT_TRUE(FMesh.GetPlanesValid());
  EXPECT_FALSE(FMesh.GetNormalsValid());
  EXPECT_FALSE(FMesh.GetBoundsValid());

  FMesh.InvalidateCaches();
  FMesh.UpdateNormals();  // brings the planes up to date first
  EXPECT_TRUE(FMesh.GetPlanesValid());
  EXPECT_TRUE(FMesh.GetNormalsValid());
  EXPECT_FALSE(FMesh.GetBoundsValid());

  // Bounds need neither planes nor normals, so asking for them leaves the other two stale.
  FMesh.InvalidateCaches();
  LTBox box;
  FMesh.GetBounds(box);
  EXPECT_FALSE(FMesh.GetPlanesValid());
  EXPECT_FALSE(FMesh.GetNormalsValid());
  EXPECT_TRUE(FMesh.GetBoundsValid());
}

TEST_F(LTPolygonMeshCacheTest, ValidCachesAreNotRecomputed)
{
  // Writing the raw array without InvalidateCaches is invisible to valid caches.
  FMesh.GetVertices()[2] = LTVector(50, 50, -50);
  LTBox box;
  ExpectBox(FMesh.GetBounds(box), LTVector(0, 0, 0), LTVector(1, 1, 0));
  FMesh.UpdatePlanes();
  FMesh.UpdateNormals();
  ExpectVector(FPolygon->GetPlane().FNormal, 0, 0, 1);
  ExpectVector(*FMesh.GetNormal(2), 0, 0, 1);

  FMesh.InvalidateCaches();
  ExpectBox(FMesh.GetBounds(box), LTVector(0, 0, -50), LTVector(50, 50, 0));
  FMesh.UpdateNormals();
  // Vertex 2 is one of the three corners that define the plane. The edges (1, 0, 0) and (50, 50,
  // -50) give (0, 50, 50), so the unit normal has a z of about 0.707.
  EXPECT_NE(FPolygon->GetPlane().FNormal.z, 1.0f);
  EXPECT_NE(FMesh.GetNormal(2)->z, 1.0f);

  FMesh.ResetVertices();  // back to the rest positions, (9, 9, 9) among them
  ExpectBox(FMesh.GetBounds(box), LTVector(0, 0, 0), LTVector(9, 9, 9));
}

// ---------------------------------------------------------------------------
// Normals and bounds

TEST(LTPolygonMeshTest, NormalsAreUnweightedSumsOfFaceNormalsPerCorner)
{
  LTPolygonMesh mesh(nullptr);
  mesh.AddVertex(LTVector(0, 0, 0));   // 0: shared by both faces
  mesh.AddVertex(LTVector(10, 0, 0));  // 1, 2: a large face at z = 0, facing +z
  mesh.AddVertex(LTVector(0, 10, 0));
  mesh.AddVertex(LTVector(0, 1, 0));   // 3, 4: a small face at x = 0, facing +x
  mesh.AddVertex(LTVector(0, 0, 1));
  mesh.AddVertex(LTVector(5, 5, 5));   // 5: in no polygon
  AddTriangle(mesh, 0, 1, 2);
  LTPolygon* side = AddTriangle(mesh, 0, 3, 4);
  side->SetFlags(0);  // invisible faces count too
  // Corner 1 is vertex 3, so the 0 shows that normal indices are not set when a polygon is made;
  // UpdateNormals writes them.
  EXPECT_EQ(side->GetNormalIndex(1), 0);

  ASSERT_TRUE(mesh.UpdateNormals());
  EXPECT_EQ(mesh.GetNormalCount(), 6);
  // The large face has 100 times the area of the small one, yet both add a unit normal: (1, 0, 0)
  // + (0, 0, 1). Weighting by area would tilt the sum almost fully towards +z.
  LTVector shared(1, 0, 1);
  shared.Normalize();
  ExpectVector(*mesh.GetNormal(0), shared.x, shared.y, shared.z);
  ExpectVector(*mesh.GetNormal(1), 0, 0, 1);
  ExpectVector(*mesh.GetNormal(4), 1, 0, 0);
  // A vertex used by no polygon keeps a zero sum, and normalizing leaves it zero instead of
  // dividing by its length.
  ExpectVector(*mesh.GetNormal(5), 0, 0, 0);
  for (int p = 0; p < mesh.GetPolygonCount(); p++)
    for (int i = 0; i < mesh.GetPolygon(p)->GetCount(); i++)
      EXPECT_EQ(mesh.GetPolygon(p)->GetNormalIndex(i), mesh.GetPolygon(p)->GetVertexIndex(i));

  // The normal array follows the vertex count at the next update.
  mesh.AddVertex(LTVector(1, 1, 1));
  // The polygon is needed as well as the vertex. Adding a vertex alone leaves the normals valid,
  // and UpdateNormals would return without resizing the array.
  AddTriangle(mesh, 6, 1, 2);
  ASSERT_TRUE(mesh.UpdateNormals());
  EXPECT_EQ(mesh.GetNormalCount(), 7);
}

TEST(LTPolygonMeshTest, OpposedFacesLeaveAZeroNormal)
{
  LTPolygonMesh mesh(nullptr);
  MakeUnitQuad(mesh);
  // The same corners in reverse order face -z, so at each vertex +z and -z add up to zero.
  AddQuad(mesh, 3, 2, 1, 0);
  mesh.UpdateNormals();
  for (int i = 0; i < 4; i++)
    ExpectVector(*mesh.GetNormal(i), 0, 0, 0);
}

TEST(LTPolygonMeshTest, MeshWithoutVertices)
{
  LTPolygonMesh mesh(nullptr);
  // Having nothing to compute is a success and makes the cache valid, although the array pointer
  // stays null. A null array therefore does not by itself mean failure.
  EXPECT_TRUE(mesh.UpdateNormals());
  EXPECT_TRUE(mesh.GetNormalsValid());
  EXPECT_EQ(mesh.GetNormals(), nullptr);
  EXPECT_EQ(mesh.GetNormalCount(), 0);
  // Starts with a box that is not zero, so that a call which left it untouched would be noticed.
  LTBox box(LTVector(1, 1, 1), LTVector(2, 2, 2));
  ExpectBox(mesh.GetBounds(box), LTVector(), LTVector());
  box = LTBox(LTVector(1, 1, 1), LTVector(2, 2, 2));
  ExpectBox(mesh.ComputeBounds(box), LTVector(), LTVector());
  EXPECT_EQ(mesh.GetTriangleCount(), 0);

  LTRecordingRenderer renderer;
  mesh.SetShaded(true);
  mesh.Render(&renderer);
  mesh.RenderWireframe(&renderer);
  EXPECT_EQ(renderer.Size(), 0u);
}

TEST(LTPolygonMeshTest, BoundsOfTheVerticesAndOfThePolygons)
{
  LTPolygonMesh mesh(nullptr);
  mesh.AddVertex(LTVector(9, 9, 9), LTVector(1, 2, 3));
  mesh.AddVertex(LTVector(-4, 0, 0));
  mesh.AddVertex(LTVector(2, -1, 7));
  mesh.AddVertex(LTVector(20, 20, 20));  // in no polygon
  LTPolygon* triangle = AddTriangle(mesh, 0, 1, 2);
  triangle->SetFlags(0);  // included whatever its flags

  LTBox box;
  // GetBounds covers every vertex, so the unused one at 20 counts; ComputeBounds goes over the
  // polygons and leaves it out.
  ExpectBox(mesh.GetBounds(box), LTVector(-4, -1, 0), LTVector(20, 20, 20));
  ExpectBox(mesh.ComputeBounds(box), LTVector(-4, -1, 0), LTVector(2, 2, 7));

  // A polygon without corners has the zero box and so adds the origin.
  mesh.AddPolygon(new LTPolygon(&mesh, 0, nullptr, false));
  // The old box already contained the origin. After the move the triangle alone spans x from 1 and
  // z from 1, so the zeros in the expected minimum can only come from the empty polygon.
  mesh.SetVertex(1, LTVector(4, 1, 1));
  ExpectBox(mesh.ComputeBounds(box), LTVector(0, -1, 0), LTVector(4, 2, 7));
}

TEST(LTPolygonMeshTest, TransformMovesRestAndWorkingVertices)
{
  LTPolygonMesh mesh(nullptr);
  mesh.AddVertex(LTVector(1, 0, 0), LTVector(0, 1, 0));
  LTMatrix m;
  m.Translate(LTVector(10, 20, 30));
  mesh.Transform(m);
  // Each position is moved from its own value: rest x is 1 + 10 = 11 and working y is 1 + 20 = 21.
  ExpectVector(*mesh.GetOriginalVertex(0), 11, 20, 30);
  ExpectVector(*mesh.GetVertex(0), 10, 21, 30);
  LTBox box;
  ExpectBox(mesh.GetBounds(box), LTVector(10, 21, 30), LTVector(10, 21, 30));
}

TEST(LTPolygonMeshTest, TriangleCountOfEveryPolygon)
{
  LTPolygonMesh mesh(nullptr);
  MakeUnitQuad(mesh);
  AddTriangle(mesh, 0, 1, 2);
  // A polygon of n corners counts as n - 2 triangles, here 2 + 1.
  EXPECT_EQ(mesh.GetTriangleCount(), 3);
  AddQuad(mesh, 0, 1, 2, 3)->SetFlags(0);
  const int pair[2] = {0, 1};
  mesh.CreatePolygon(2, pair);
  // The hidden quad adds two, since flags are not looked at, and the two-corner polygon adds none.
  EXPECT_EQ(mesh.GetTriangleCount(), 5);
}

TEST(LTPolygonMeshTest, ClearEmptiesTheMesh)
{
  LTPolygonMesh mesh(nullptr);
  MakeUnitQuad(mesh);
  mesh.UpdateNormals();
  LTBox box;
  mesh.GetBounds(box);
  mesh.Clear();
  EXPECT_EQ(mesh.GetVertexCount(), 0);
  EXPECT_EQ(mesh.GetVertexCapacity(), 0);
  EXPECT_EQ(mesh.GetPolygonCount(), 0);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 0);
  EXPECT_EQ(mesh.GetNormalCount(), 0);
  EXPECT_EQ(mesh.GetVertices(), nullptr);
  // The bounds were cached before the Clear, so a zero box shows that the cache was dropped with
  // the vertices.
  ExpectBox(mesh.GetBounds(box), LTVector(), LTVector());

  MakeUnitQuad(mesh);  // usable again
  EXPECT_EQ(mesh.GetTriangleCount(), 2);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(LTPolygonMeshDrawTest, EachVisiblePolygonIsOneMaterialAndOneFan)
{
  LTPolygonMesh mesh(nullptr);
  LTMaterial red(nullptr);
  red.SetDiffuse(LTColor(1, 0, 0));
  // The working x equals the vertex number, which lets the checks below identify a vertex by its x
  // alone.
  for (int i = 0; i < 4; i++)
    mesh.AddVertex(LTVector(100, 100, 100), LTVector(float(i), float(i * i), 0));
  LTPolygon* quad = AddQuad(mesh, 0, 1, 2, 3);
  quad->SetMaterial(&red);
  for (int i = 0; i < 4; i++)
    quad->SetTexCoord(i, LTTexCoord(0.1f * i, 1.0f - 0.1f * i));
  AddTriangle(mesh, 3, 1, 0);

  LTRecordingRenderer renderer;
  mesh.Render(&renderer);
  // The recorder logs a fan and then the triangles it splits into: two for the quad, one for the
  // triangle.
  EXPECT_EQ(renderer.CallNames({LTRenderCall::SetMaterial, LTRenderCall::DrawTriangleFan,
                                 LTRenderCall::DrawTriangle}),
            "SetMaterial DrawTriangleFan DrawTriangle DrawTriangle "
            "SetMaterial DrawTriangleFan DrawTriangle");
  const auto materials = renderer.Find(LTRenderCall::SetMaterial);
  EXPECT_EQ(materials[0]->FMaterial, &red);
  // A polygon without a material still sends SetMaterial, with null. Otherwise it would be drawn
  // with the red of the polygon before it.
  EXPECT_EQ(materials[1]->FMaterial, nullptr);

  const auto fans = renderer.Find(LTRenderCall::DrawTriangleFan);
  ASSERT_EQ(fans[0]->FCount, 4);
  EXPECT_EQ(fans[0]->FCurrentMaterial, &red);  // drawn with its material current
  for (int i = 0; i < 4; i++)
  {
    const LTVertex& v = fans[0]->FVertexArray[i];
    ExpectVector(v.FPosition, float(i), float(i * i), 0);  // working, not rest
    // Shading is off here, and the vertices carry a zero normal.
    ExpectVector(v.FNormal, 0, 0, 0);
    ExpectColor(v.FColor, 1, 0, 0);
    EXPECT_EQ(v.FTexCoord.u, 0.1f * i);
    EXPECT_EQ(v.FTexCoord.v, 1.0f - 0.1f * i);
  }
  ASSERT_EQ(fans[1]->FCount, 3);
  ExpectVector(fans[1]->FVertexArray[0].FPosition, 3, 9, 0);
  ExpectColor(fans[1]->FVertexArray[0].FColor, 1, 1, 1);  // no material: white

  // The fan is split as (0, i, i + 1).
  const auto triangles = renderer.Triangles();
  ASSERT_EQ(triangles.size(), 3u);
  const int expected[3][3] = {{0, 1, 2}, {0, 2, 3}, {3, 1, 0}};
  for (int t = 0; t < 3; t++)
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(triangles[t]->FVertices[k].FPosition.x, float(expected[t][k]))
        << "triangle " << t << " corner " << k;
}

TEST(LTPolygonMeshDrawTest, ShadingTermPerCorner)
{
  struct Case
  {
    const char* name;
    LTVector a, b, c;  // one triangle
    LTColor diffuse;
    bool shaded;
    float expected;    // the colour factor, 1 for unshaded
  };
  // Winding sets the normal: the same three points taken as (0,0,0), (0,1,0), (1,0,0) face -z and
  // get the darkest factor, 0.1. For the tilted face the edges (1, 0, 0) and (0, 4, 3) give (0,
  // -3, 4), which has length 5 and so a unit normal of (0, -0.6, 0.8).
  const Case cases[] = {
    {"facing +z", LTVector(0, 0, 0), LTVector(1, 0, 0), LTVector(0, 1, 0), LTColor(1, 1, 1), true, 1.0f},
    {"facing -z", LTVector(0, 0, 0), LTVector(0, 1, 0), LTVector(1, 0, 0), LTColor(1, 1, 1), true, 0.1f},
    {"normal in the xy plane", LTVector(0, 0, 0), LTVector(0, 1, 0), LTVector(0, 0, 1), LTColor(1, 1, 1),
     true, 0.55f},
    // Normal (0, -0.6, 0.8): the term rounds differently in single precision
    // (0.909999967 there, 0.910000026 from double).
    {"tilted", LTVector(0, 0, 0), LTVector(1, 0, 0), LTVector(0, 4, 3), LTColor(0.7f, 0.5f, 0.25f), true,
     ShadingTerm(0.8f)},
    {"unshaded", LTVector(0, 0, 0), LTVector(0, 1, 0), LTVector(1, 0, 0), LTColor(0.3f, 0.6f, 0.9f), false,
     1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTPolygonMesh mesh(nullptr);
    LTMaterial material(nullptr);
    material.SetDiffuse(c.diffuse);
    mesh.AddVertex(c.a);
    mesh.AddVertex(c.b);
    mesh.AddVertex(c.c);
    AddTriangle(mesh, 0, 1, 2)->SetMaterial(&material);
    mesh.SetShaded(c.shaded);

    LTRecordingRenderer renderer;
    mesh.Render(&renderer);
    const auto fans = renderer.Find(LTRenderCall::DrawTriangleFan);
    ASSERT_EQ(fans.size(), 1u);
    for (int i = 0; i < 3; i++)
    {
      // The factor scales the material's diffuse colour. Forming the product from the same float
      // factor keeps the exact comparison valid.
      const LTColor expected = c.diffuse * c.expected;
      ExpectColor(fans[0]->FVertexArray[i].FColor, expected.r, expected.g, expected.b);
    }
    if (c.shaded)
    {
      // Ties the expected factor to the normal that the mesh really computed. Nothing but Render
      // was called before, so drawing shaded brings the normals up to date itself.
      EXPECT_EQ(ShadingTerm(mesh.GetNormal(0)->z), c.expected);
      EXPECT_TRUE(mesh.GetNormalsValid());
    }
    else
    {
      EXPECT_FALSE(mesh.GetNormalsValid());  // unshaded drawing needs no normals
    }
  }
}

TEST(LTPolygonMeshDrawTest, ShadingFollowsEachVertexNormal)
{
  // Two faces, +z and +x, share vertex 0; a zero normal shades as 0.55.
  LTPolygonMesh mesh(nullptr);
  mesh.AddVertex(LTVector(0, 0, 0));
  mesh.AddVertex(LTVector(1, 0, 0));
  mesh.AddVertex(LTVector(0, 1, 0));
  mesh.AddVertex(LTVector(0, 0, 1));
  mesh.AddVertex(LTVector(5, 0, 0));
  mesh.AddVertex(LTVector(6, 0, 0));
  mesh.AddVertex(LTVector(5, 1, 0));
  AddTriangle(mesh, 0, 1, 2);
  AddTriangle(mesh, 0, 2, 3);
  AddTriangle(mesh, 4, 5, 6);
  AddTriangle(mesh, 6, 5, 4)->SetFlags(0);  // cancels the normals of 4, 5, 6
  mesh.SetShaded(true);

  LTRecordingRenderer renderer;
  mesh.Render(&renderer);
  const auto fans = renderer.Find(LTRenderCall::DrawTriangleFan);
  // The fourth triangle is hidden and gives no fan, yet it took part in the normals.
  ASSERT_EQ(fans.size(), 3u);
  LTVector shared(1, 0, 1);
  shared.Normalize();
  EXPECT_EQ(fans[0]->FVertexArray[0].FColor.r, ShadingTerm(shared.z));
  EXPECT_EQ(fans[0]->FVertexArray[1].FColor.r, 1.0f);
  // Vertex 3 belongs to the second face only. Its normal is +x, so z is 0 and the term is 0.55.
  EXPECT_EQ(fans[1]->FVertexArray[2].FColor.r, 0.55f);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(fans[2]->FVertexArray[i].FColor.g, 0.55f);

  // A moved vertex is shaded from its new normals at the next draw.
  mesh.SetVertex(3, LTVector(1, 0, 0));  // the second face now lies at z = 0, facing -z
  renderer.ClearLog();
  mesh.Render(&renderer);
  EXPECT_EQ(renderer.Find(LTRenderCall::DrawTriangleFan)[1]->FVertexArray[2].FColor.b, 0.1f);
}

TEST(LTPolygonMeshDrawTest, InvisiblePolygonsAreSkipped)
{
  LTPolygonMesh mesh(nullptr);
  LTMaterial first(nullptr);
  LTMaterial hidden(nullptr);
  LTMaterial last(nullptr);
  MakeUnitQuad(mesh);
  mesh.GetPolygon(0)->SetMaterial(&first);
  AddTriangle(mesh, 0, 1, 2)->SetMaterial(&hidden);
  mesh.GetPolygon(1)->SetFlags(0);
  AddTriangle(mesh, 1, 2, 3)->SetMaterial(&hidden);
  // Sets every bit but the visible one, which must still hide the polygon.
  mesh.GetPolygon(2)->SetFlags(~LT_POLYGON_VISIBLE);  // other bits do not count
  AddTriangle(mesh, 2, 3, 0)->SetMaterial(&last);
  mesh.GetPolygon(3)->SetFlags(LT_POLYGON_VISIBLE | 8);

  LTRecordingRenderer renderer;
  mesh.Render(&renderer);
  const auto materials = renderer.Find(LTRenderCall::SetMaterial);
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0]->FMaterial, &first);
  EXPECT_EQ(materials[1]->FMaterial, &last);
  EXPECT_EQ(renderer.Count(LTRenderCall::DrawTriangleFan), 2);

  renderer.ClearLog();
  mesh.RenderWireframe(&renderer);
  // One line per edge of the visible polygons: four for the quad and three for the last triangle.
  EXPECT_EQ(renderer.Count(LTRenderCall::DrawLine), 4 + 3);
}

TEST(LTPolygonMeshDrawTest, LayerOneHasItsOwnMaterialsAndTextureCoordinates)
{
  LTPolygonMesh mesh(nullptr);
  LTMaterial base(nullptr);
  LTMaterial overlay(nullptr);
  overlay.SetDiffuse(LTColor(0, 0.5f, 0));
  MakeUnitQuad(mesh);
  LTPolygon* quad = mesh.GetPolygon(0);
  quad->SetMaterial(&base);
  quad->SetLayerMaterial(1, &overlay);
  quad->SetTexCoord(2, LTTexCoord(0.25f, 0.25f));
  // The same corner gets different coordinates in the two layers, corner first and layer second in
  // the call.
  quad->SetLayerTexCoord(2, 1, LTTexCoord(0.75f, 0.5f));

  LTRecordingRenderer renderer;
  // Layer 1 is drawn first, so the first fan and material in the log are the overlay's; Render
  // then draws layer 0.
  mesh.RenderLayer(&renderer, 1);
  mesh.Render(&renderer);
  const auto materials = renderer.Find(LTRenderCall::SetMaterial);
  const auto fans = renderer.Find(LTRenderCall::DrawTriangleFan);
  ASSERT_EQ(fans.size(), 2u);
  EXPECT_EQ(materials[0]->FMaterial, &overlay);
  ExpectColor(fans[0]->FVertexArray[2].FColor, 0, 0.5f, 0);
  EXPECT_EQ(fans[0]->FVertexArray[2].FTexCoord.u, 0.75f);
  EXPECT_EQ(materials[1]->FMaterial, &base);
  EXPECT_EQ(fans[1]->FVertexArray[2].FTexCoord.u, 0.25f);
}

TEST(LTPolygonMeshDrawTest, WireframeOutlinesEachVisiblePolygon)
{
  LTPolygonMesh mesh(nullptr);
  mesh.AddVertex(LTVector(9, 9, 9), LTVector(0, 0, 0));
  mesh.AddVertex(LTVector(1, 0, 0));
  mesh.AddVertex(LTVector(0, 1, 0));
  AddTriangle(mesh, 0, 1, 2);
  const int pair[2] = {1, 2};
  mesh.CreatePolygon(2, pair);
  // One corner has no edge and gives no line, which leaves 3 + 2 + 0 = 5 lines.
  const int single[1] = {0};
  mesh.CreatePolygon(1, single);

  LTRecordingRenderer renderer;
  mesh.RenderWireframe(&renderer);
  const auto lines = renderer.Find(LTRenderCall::DrawLine);
  ASSERT_EQ(lines.size(), 5u);
  // The outline is closed: the last line of a polygon runs from its last corner back to its first,
  // in working positions.
  const LTVector expected[5][2] = {
    {LTVector(0, 0, 0), LTVector(1, 0, 0)}, {LTVector(1, 0, 0), LTVector(0, 1, 0)},
    {LTVector(0, 1, 0), LTVector(0, 0, 0)},
    // The two-corner polygon gives its segment twice.
    {LTVector(1, 0, 0), LTVector(0, 1, 0)}, {LTVector(0, 1, 0), LTVector(1, 0, 0)}};
  for (int i = 0; i < 5; i++)
  {
    SCOPED_TRACE("line " + std::to_string(i));
    ExpectVector(lines[i]->FPoints[0], expected[i][0].x, expected[i][0].y, expected[i][0].z);
    ExpectVector(lines[i]->FPoints[1], expected[i][1].x, expected[i][1].y, expected[i][1].z);
  }
}

// ---------------------------------------------------------------------------
// Memory that runs out

TEST(LTPolygonMeshMemoryTest, ArraysThatCannotGrowReportFailureAndKeepTheMesh)
{
  LTPolygonMesh mesh(nullptr);
  MakeUnitQuad(mesh);

  // Requests beyond the program's allocation limit, as a reader would make them.
  EXPECT_FALSE(mesh.SetVertexCapacity(6 << 20));
  EXPECT_FALSE(mesh.SetPolygonCapacity(9 << 20));
  EXPECT_EQ(mesh.GetVertexCapacity(), 128);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 64);

  // Full arrays whose next growth step passes the limit.
  const int full = static_cast<int>(kDefaultAllocationLimit / sizeof(LTVector));
  LTPolygonMesh big(nullptr);
  ASSERT_TRUE(big.SetVertexCapacity(full));
  for (int i = 0; i < full; i++)
    big.AddVertex(LTVector(float(i), 0, 0), LTVector(0, float(i), 0));
  // A failed growth returns -1 and leaves count, capacity and both arrays as they were; the checks
  // on the last vertex read from their far end.
  EXPECT_EQ(big.AddVertex(LTVector(1, 2, 3)), -1);
  EXPECT_EQ(big.GetVertexCount(), full);
  EXPECT_EQ(big.GetVertexCapacity(), full);
  ExpectVector(*big.GetOriginalVertex(full - 1), float(full - 1), 0, 0);
  ExpectVector(*big.GetVertex(full - 1), 0, float(full - 1), 0);
}

TEST(LTPolygonMeshMemoryTest, FailuresPartWayThroughChangeNothing)
{
  if (!kAllocationFaults)
    GTEST_SKIP() << "allocation faults need the plain allocator";

  LTPolygonMesh mesh(nullptr);
  for (int i = 0; i < 128; i++)
    mesh.AddVertex(LTVector(float(i), 0, 0), LTVector(0, float(i), 0));
  for (int i = 0; i < 64; i++)
    AddTriangle(mesh, i, i + 1, i + 2);

  // The rest array grows, the working array cannot.
  FailAllocationAfter(1);
  const int added = mesh.AddVertex(LTVector(1, 1, 1));
  // Disarmed before any check runs, since the checks themselves may allocate. The result is kept
  // in a local until then.
  FailAllocationAfter(-1);
  EXPECT_EQ(added, -1);
  // The capacity must speak for both arrays, so it may not rise when only one of them has grown.
  EXPECT_EQ(mesh.GetVertexCapacity(), 128);
  // Shrinking: the second new block cannot be had.
  ASSERT_TRUE(mesh.SetVertexCapacity(200));
  FailAllocationAfter(1);
  // 128 equals the count, so the request is valid and can fail only for want of memory. Neither
  // array may be replaced until both new blocks are there.
  const bool shrunk = mesh.SetVertexCapacity(128);
  FailAllocationAfter(-1);
  EXPECT_FALSE(shrunk);
  EXPECT_EQ(mesh.GetVertexCapacity(), 200);
  for (int i = 0; i < 128; i++)
  {
    ASSERT_EQ(mesh.GetOriginalVertex(i)->x, float(i));
    ASSERT_EQ(mesh.GetVertex(i)->y, float(i));
  }

  // The polygon array is full at 64: the polygon is made but cannot be added.
  LTPolygon* loose = new LTPolygon(&mesh, 3, nullptr, false);
  // Growing from 64 to 128 pointers needs 1024 bytes at 8 bytes each and is refused, while a
  // single polygon has to fit within 256 bytes to be made at all.
  SetAllocationLimit(256);
  LTPolygon* created = AddTriangle(mesh, 0, 1, 2);
  const int index = mesh.AddPolygon(loose);
  SetAllocationLimit(kDefaultAllocationLimit);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(mesh.GetPolygonCount(), 64);
  EXPECT_EQ(mesh.GetPolygonCapacity(), 64);
  delete loose;  // still the caller's
  EXPECT_NE(AddTriangle(mesh, 0, 1, 2), nullptr);
}

// Keeps only what a shaded draw hands over, without allocating.
class LTColorCatcher : public LTRenderer
{
public:
  // Copies into a fixed array of four, which is enough because a polygon is cut to four corners.
  void DrawTriangleFan(int count, const LTVertex* vertices) override
  {
    FFans++;
    for (int i = 0; i < count; i++)
      FLastColors[i] = vertices[i].FColor;
  }
  int FFans = 0;
  LTColor FLastColors[4];
};

TEST(LTPolygonMeshMemoryTest, NormalsThatCannotBeSizedLeaveTheMeshDrawable)
{
  if (!kAllocationFaults)
    GTEST_SKIP() << "allocation faults need the plain allocator";

  LTPolygonMesh mesh(nullptr);
  MakeUnitQuad(mesh);
  mesh.SetShaded(true);
  LTColorCatcher renderer;

  // Four normals take more than 16 bytes, so the array cannot be made. The renderer must not
  // allocate under this limit either, hence LTColorCatcher in place of the recording one.
  SetAllocationLimit(16);
  const bool sized = mesh.UpdateNormals();
  mesh.Render(&renderer);  // tries again, fails again, draws as with zero normals
  SetAllocationLimit(kDefaultAllocationLimit);
  EXPECT_FALSE(sized);
  EXPECT_FALSE(mesh.GetNormalsValid());
  EXPECT_EQ(mesh.GetNormalCount(), 0);
  EXPECT_EQ(renderer.FFans, 1);
  // A zero normal has z = 0 and so gives 0.55 times white. Corner 3 is the last one written, which
  // shows that the whole quad was drawn.
  ExpectColor(renderer.FLastColors[3], 0.55f, 0.55f, 0.55f);

  // The failure left the normals marked stale, so this draw computes them again without further
  // help, and the quad facing +z gets the full 1.
  mesh.Render(&renderer);
  EXPECT_TRUE(mesh.GetNormalsValid());
  ExpectColor(renderer.FLastColors[3], 1, 1, 1);
}

// ---------------------------------------------------------------------------
// Format registry

TEST(LTMeshFormatsTest, BuiltAtStartEmptyAndRebuiltOnce)
{
  // Already there although this test has not called MeshFormatsInit yet.
  ASSERT_NE(GMeshFormats, nullptr);
  EXPECT_EQ(GMeshFormats->GetHandlerCount(), 0);
  // With no handler registered, nothing can claim the name, and the answer is an error code.
  EXPECT_EQ(GMeshFormats->ReadFile("head.obj", nullptr), LT_ERR_NOT_RECOGNISED);

  LTFormatHandler* first = GMeshFormats;
  MeshFormatsInit();  // built already: nothing happens
  EXPECT_EQ(GMeshFormats, first);
  MeshFormatsExit();
  EXPECT_EQ(GMeshFormats, nullptr);
  // A second exit finds the pointer null and does nothing.
  MeshFormatsExit();
  MeshFormatsInit();
  // Checked only for not being null: the new registry may lie at the address of the freed one, so
  // comparing with first would prove nothing. Building it again also leaves it in place for
  // whatever runs next.
  EXPECT_NE(GMeshFormats, nullptr);
}

} // namespace
