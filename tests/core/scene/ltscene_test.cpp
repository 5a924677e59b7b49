/*
 * Exercises a scene as the owner of heap-allocated chunks: constructing a chunk with a scene
 * pointer registers it, deleting it takes it out again, and whatever is left dies with the scene.
 * The test classes add a name, a settable box or a mesh type to the library bases, and two of them
 * report their destruction through one global pointer that a test switches on. Most tests build
 * chunks, change the scene, then compare whole pointer lists, so order is checked along with
 * membership. Order needs care because a removal fills the gap with the last element, and indexes
 * are renumbered only after such a change.
 */
#include "core/scene/ltscene.h"

#include "common/ltbox.h"
#include "core/scene/ltchunk.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltextension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Null while no test is listening, in which case the destructors below log nothing. DestroyLog
// points it at its own vector for as long as it lives.
std::vector<std::string>* GDestroyed = nullptr;

// A chunk of any kind; logs its name when destroyed.
class TestChunk : public LTChunk
{
public:
  TestChunk(LTScene* scene, int kind, const char* name = "") : LTChunk(scene, kind)
  {
    SetName(LTString(name));
  }
  // The scene is passed separately because a copy joins the scene given here, not the one its
  // source belongs to. Null gives a copy that no scene owns.
  TestChunk(LTScene* scene, const TestChunk& other) : LTChunk(scene, other) {}
  // The name can still be read here because the base part of the object is destroyed only after
  // this body has run.
  ~TestChunk() override
  {
    if (GDestroyed)
      GDestroyed->push_back(GetName().CStr());
  }
};

// An entity with a chosen box, optionally standing in for a polygon mesh.
class TestEntity : public LTEntity
{
public:
  // With mesh set, the object reports the polygon mesh type while its class stays TestEntity, so a
  // mesh pointer to it may be compared but not used as a real mesh.
  TestEntity(LTScene* scene, const char* name, bool mesh = false) : LTEntity(scene), FMesh(mesh)
  {
    SetName(LTString(name));
  }
  ~TestEntity() override
  {
    if (GDestroyed)
      GDestroyed->push_back(GetName().CStr());
  }
  // Overridden together with IsKindOf so that both ways of asking for the type give the same
  // answer.
  int GetType() const override { return FMesh ? LT_CHUNK_POLYGONMESH : LTEntity::GetType(); }
  bool IsKindOf(int type) const override
  {
    return (FMesh && type == LT_CHUNK_POLYGONMESH) || LTEntity::IsKindOf(type);
  }
  // Falls back to the base until SetBox has been called. A separate flag is needed because the
  // zero box is itself a value that tests set.
  LTBox& GetBounds(LTBox& out) override
  {
    if (FHasBox)
      out = FBox;
    else
      LTEntity::GetBounds(out);
    return out;
  }
  void SetBox(const LTBox& box)
  {
    FBox = box;
    FHasBox = true;
  }

private:
  bool FMesh;
  bool FHasBox = false;
  LTBox FBox;
};

// An entity that keeps every default of the base.
class PlainEntity : public LTEntity
{
public:
  explicit PlainEntity(LTScene* scene) : LTEntity(scene) {}
};

class PlainExtension : public LTExtension
{
public:
  PlainExtension(LTScene* scene, const char* name) : LTExtension(scene) { SetName(LTString(name)); }
};

// Snapshot in list order. Comparing it with an expected vector checks count, membership and order
// in one step.
std::vector<LTChunk*> ChunkList(const LTScene& scene)
{
  std::vector<LTChunk*> list;
  for (int i = 0; i < scene.GetChunkCount(); i++)
    list.push_back(scene.GetChunk(i));
  return list;
}

std::vector<LTEntity*> EntityList(const LTScene& scene)
{
  std::vector<LTEntity*> list;
  for (int i = 0; i < scene.GetEntityCount(); i++)
    list.push_back(scene.GetEntity(i));
  return list;
}

LTBox MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
  return LTBox(LTVector(x0, y0, z0), LTVector(x1, y1, z1));
}

// Not the same as a default-constructed LTBox, which is the zero box: merging an empty box changes
// nothing, while merging a zero box pulls in the origin.
LTBox EmptyBox()
{
  LTBox box;
  box.SetEmpty();
  return box;
}

// Exact float comparison is fine here, since merging only picks existing coordinates as minimum or
// maximum and does no rounding arithmetic.
void ExpectBox(const LTBox& box, const LTBox& expected)
{
  EXPECT_EQ(box.FMin.x, expected.FMin.x);
  EXPECT_EQ(box.FMin.y, expected.FMin.y);
  EXPECT_EQ(box.FMin.z, expected.FMin.z);
  EXPECT_EQ(box.FMax.x, expected.FMax.x);
  EXPECT_EQ(box.FMax.y, expected.FMax.y);
  EXPECT_EQ(box.FMax.z, expected.FMax.z);
}

// Declare it before the scene: locals die in reverse order, so the scene's chunks are then
// destroyed while the log still listens. Only one can be active at a time, because the destructor
// resets the pointer to null instead of restoring an earlier log.
class DestroyLog
{
public:
  DestroyLog() { GDestroyed = &FNames; }
  ~DestroyLog() { GDestroyed = nullptr; }
  std::vector<std::string> FNames;
};

} // namespace

TEST(LTSceneTest, NewSceneIsEmpty)
{
  LTScene scene;
  EXPECT_EQ(scene.GetChunkCount(), 0);
  EXPECT_EQ(scene.GetEntityCount(), 0);
  EXPECT_EQ(scene.GetChannelCount(), 0);
  EXPECT_EQ(scene.GetPlacementCount(), 0);
  EXPECT_EQ(scene.GetExtensionCount(), 0);
  EXPECT_EQ(scene.GetMeshCount(), 0);
  EXPECT_EQ(scene.GetMesh(0), nullptr);
  EXPECT_EQ(scene.FindEntity(LTString("Geo_Head")), nullptr);
  EXPECT_EQ(scene.GetName().Length(), 0);

  // Filled with other values first, so a GetBounds that left its argument alone would fail the
  // check. The returned reference must be the argument itself.
  LTBox out = MakeBox(1, 2, 3, 4, 5, 6);
  LTBox& result = scene.GetBounds(out);
  EXPECT_EQ(&result, &out);
  ExpectBox(out, LTBox());
}

TEST(LTSceneTest, ChunksRegisterInOrderWithTheirKind)
{
  LTScene scene;
  TestChunk* material = new TestChunk(&scene, LT_KIND_MATERIAL, "m");
  TestEntity* entity = new TestEntity(&scene, "e");
  TestChunk* channel = new TestChunk(&scene, LT_KIND_CHANNEL, "c");
  TestChunk* placement = new TestChunk(&scene, LT_KIND_PLACEMENT, "p");
  PlainExtension* extension = new PlainExtension(&scene, "x");

  EXPECT_EQ(ChunkList(scene),
            (std::vector<LTChunk*>{material, entity, channel, placement, extension}));
  for (int i = 0; i < scene.GetChunkCount(); i++)
  {
    EXPECT_EQ(scene.GetChunk(i)->GetScene(), &scene);
    EXPECT_EQ(scene.GetChunk(i)->GetIndex(), i);
  }
  EXPECT_EQ(entity->GetKind(), LT_KIND_ENTITY);
  EXPECT_EQ(extension->GetKind(), LT_KIND_EXTENSION);
  ASSERT_EQ(scene.GetEntityCount(), 1);
  EXPECT_EQ(scene.GetEntity(0), entity);
  ASSERT_EQ(scene.GetChannelCount(), 1);
  // The kind alone put this chunk in the channel list; its class is still TestChunk. Only
  // addresses are compared, and nothing is called through the returned pointer.
  EXPECT_EQ(static_cast<void*>(scene.GetChannel(0)), static_cast<void*>(channel));
  ASSERT_EQ(scene.GetPlacementCount(), 1);
  EXPECT_EQ(static_cast<void*>(scene.GetPlacement(0)), static_cast<void*>(placement));
  ASSERT_EQ(scene.GetExtensionCount(), 1);
  EXPECT_EQ(scene.GetExtension(0), extension);
}

// Removal is unordered in the chunk list and in each kind list on its own.
TEST(LTSceneTest, DeletingAChunkMovesTheLastIntoItsPlace)
{
  {
    LTScene scene;
    TestChunk* p = new TestChunk(&scene, LT_KIND_MATERIAL, "P");
    TestChunk* q = new TestChunk(&scene, LT_KIND_MATERIAL, "Q");
    TestChunk* r = new TestChunk(&scene, LT_KIND_MATERIAL, "R");
    TestChunk* s = new TestChunk(&scene, LT_KIND_MATERIAL, "S");
    // Reading an index here makes the numbering valid, so the checks after the deletion also show
    // that a removal makes it stale.
    EXPECT_EQ(s->GetIndex(), 3);
    // Q leaves slot 1 and S, the last, moves there: P Q R S becomes P S R. Deleting P from slot 0
    // then brings R forward, giving R S.
    delete q;
    EXPECT_EQ(ChunkList(scene), (std::vector<LTChunk*>{p, s, r}));
    EXPECT_EQ(s->GetIndex(), 1);
    EXPECT_EQ(r->GetIndex(), 2);
    delete p;
    EXPECT_EQ(ChunkList(scene), (std::vector<LTChunk*>{r, s}));
    EXPECT_EQ(r->GetIndex(), 0);
    EXPECT_EQ(s->GetIndex(), 1);
  }
  {
    LTScene scene;
    TestEntity* e1 = new TestEntity(&scene, "e1");
    PlainExtension* x1 = new PlainExtension(&scene, "x1");
    TestEntity* e2 = new TestEntity(&scene, "e2");
    TestEntity* e3 = new TestEntity(&scene, "e3");
    PlainExtension* x2 = new PlainExtension(&scene, "x2");
    // e1 is first in both lists, but each list has its own last element: x2 fills the gap in the
    // chunk list, e3 the one in the entity list. The extension list is untouched, so x1 still
    // precedes x2 there.
    delete e1;
    EXPECT_EQ(ChunkList(scene), (std::vector<LTChunk*>{x2, x1, e2, e3}));
    EXPECT_EQ(EntityList(scene), (std::vector<LTEntity*>{e3, e2}));
    ASSERT_EQ(scene.GetExtensionCount(), 2);
    EXPECT_EQ(scene.GetExtension(0), x1);
    EXPECT_EQ(scene.GetExtension(1), x2);
    delete x2;  // first of the chunk list, last of the extension list
    EXPECT_EQ(ChunkList(scene), (std::vector<LTChunk*>{e3, x1, e2}));
    EXPECT_EQ(EntityList(scene), (std::vector<LTEntity*>{e3, e2}));
    EXPECT_EQ(scene.GetExtensionCount(), 1);
  }
}

// The numbering is rebuilt only after a change.
TEST(LTSceneTest, NumberingIsLazy)
{
  LTScene scene;
  TestChunk* a = new TestChunk(&scene, LT_KIND_TEXTURE, "a");
  TestChunk* b = new TestChunk(&scene, LT_KIND_TEXTURE, "b");
  // This look-up numbers the chunks. Without it the index planted next would be overwritten by the
  // first GetIndex call.
  EXPECT_EQ(b->GetIndex(), 1);

  // A valid numbering is not redone: a planted index survives.
  b->SetIndex(42);
  EXPECT_EQ(a->GetIndex(), 0);
  EXPECT_EQ(b->GetIndex(), 42);

  // Any registration makes it stale; the next look-up numbers every chunk.
  TestChunk* c = new TestChunk(&scene, LT_KIND_TEXTURE, "c");
  EXPECT_EQ(a->GetIndex(), 0);
  EXPECT_EQ(b->GetIndex(), 1);
  EXPECT_EQ(c->GetIndex(), 2);

  // Planted again while the numbering is valid, to show that a deletion has the same effect as a
  // registration. Removing a from a b c leaves c b, so c becomes 0 and b is renumbered from 42 to
  // 1.
  b->SetIndex(42);
  delete a;
  EXPECT_EQ(c->GetIndex(), 0);
  EXPECT_EQ(b->GetIndex(), 1);

  // UpdateIndexes on its own does the same pass.
  b->SetIndex(42);
  // Makes the numbering stale, so the first UpdateIndexes replaces 42. The second call finds it
  // valid and returns without touching the planted 7.
  new TestChunk(&scene, LT_KIND_TEXTURE, "d");
  scene.UpdateIndexes();
  b->SetIndex(7);
  scene.UpdateIndexes();
  EXPECT_EQ(b->GetIndex(), 7);
}

TEST(LTSceneTest, SetSceneMovesAChunk)
{
  LTScene first;
  LTScene second;
  // Without a scene there is no list to have a place in, which is why the index is -1.
  TestChunk* loose = new TestChunk(nullptr, LT_KIND_CHANNEL, "loose");
  EXPECT_EQ(loose->GetScene(), nullptr);
  EXPECT_EQ(loose->GetIndex(), -1);

  TestChunk* a = new TestChunk(&first, LT_KIND_CHANNEL, "a");
  TestChunk* b = new TestChunk(&first, LT_KIND_CHANNEL, "b");
  loose->SetScene(&first);
  EXPECT_EQ(loose->GetScene(), &first);
  EXPECT_EQ(ChunkList(first), (std::vector<LTChunk*>{a, b, loose}));
  EXPECT_EQ(first.GetChannelCount(), 3);
  EXPECT_EQ(loose->GetIndex(), 2);

  // The same scene again changes nothing.
  a->SetScene(&first);
  EXPECT_EQ(ChunkList(first), (std::vector<LTChunk*>{a, b, loose}));
  EXPECT_EQ(first.GetChannelCount(), 3);

  // Moving takes it out of the old scene's lists and appends it to the new one's.
  a->SetScene(&second);
  // a held slot 0 of a b loose, so the last chunk, loose, takes that slot and its index drops from
  // 2 to 0.
  EXPECT_EQ(ChunkList(first), (std::vector<LTChunk*>{loose, b}));
  EXPECT_EQ(first.GetChannelCount(), 2);
  EXPECT_EQ(ChunkList(second), (std::vector<LTChunk*>{a}));
  EXPECT_EQ(second.GetChannelCount(), 1);
  EXPECT_EQ(a->GetIndex(), 0);
  EXPECT_EQ(loose->GetIndex(), 0);

  // To no scene: the chunk is the caller's again.
  b->SetScene(nullptr);
  EXPECT_EQ(b->GetIndex(), -1);
  EXPECT_EQ(ChunkList(first), (std::vector<LTChunk*>{loose}));
  // No scene will delete b any more, so the test has to. The count of first stays at 1 because b
  // had already left its lists.
  delete b;
  EXPECT_EQ(first.GetChunkCount(), 1);
}

TEST(LTSceneTest, CopiedChunkTakesKindTagAndName)
{
  LTScene scene;
  LTScene other;
  TestChunk* original = new TestChunk(&scene, LT_KIND_CAMERA, "cam");
  original->SetTag(5);
  TestChunk* copy = new TestChunk(&other, *original);
  EXPECT_EQ(copy->GetKind(), LT_KIND_CAMERA);
  EXPECT_EQ(copy->GetTag(), 5);
  EXPECT_STREQ(copy->GetName().CStr(), "cam");
  EXPECT_EQ(copy->GetScene(), &other);
  EXPECT_EQ(ChunkList(other), (std::vector<LTChunk*>{copy}));
  EXPECT_EQ(scene.GetChunkCount(), 1);

  // A loose copy must be deleted by hand, unlike the one above, which its scene destroys.
  TestChunk* loose = new TestChunk(nullptr, *original);
  EXPECT_EQ(loose->GetScene(), nullptr);
  EXPECT_EQ(loose->GetIndex(), -1);
  delete loose;
}

TEST(LTSceneTest, ClearDestroysLastRegisteredFirstAndKeepsTheName)
{
  DestroyLog log;
  LTScene scene;
  scene.SetName(LTString("/scenes/head.lrn"));
  new TestChunk(&scene, LT_KIND_TEXTURE, "t1");
  new TestEntity(&scene, "e1");
  TestChunk* gone = new TestChunk(&scene, LT_KIND_MATERIAL, "gone");
  new TestChunk(&scene, LT_KIND_TEXTURE, "t2");
  new TestEntity(&scene, "e2");
  // The list was t1 e1 gone t2 e2, and the last chunk, e2, moved into slot 2. Destruction order
  // therefore differs from creation order: going by creation, e2 would be destroyed before t2.
  delete gone;  // list now t1 e1 e2 t2
  // Drops the entry that deleting gone has just logged, leaving only what Clear destroys.
  log.FNames.clear();

  scene.Clear();
  EXPECT_EQ(log.FNames, (std::vector<std::string>{"t2", "e2", "e1", "t1"}));
  EXPECT_EQ(scene.GetChunkCount(), 0);
  EXPECT_EQ(scene.GetEntityCount(), 0);
  EXPECT_STREQ(scene.GetName().CStr(), "/scenes/head.lrn");

  // The scene is usable again.
  TestEntity* again = new TestEntity(&scene, "again");
  EXPECT_EQ(again->GetIndex(), 0);
  EXPECT_EQ(EntityList(scene), (std::vector<LTEntity*>{again}));
}

TEST(LTSceneTest, DestructorDeletesEveryChunk)
{
  DestroyLog log;
  {
    // The inner block ends the scene's life while the log is still in scope.
    LTScene scene;
    new TestChunk(&scene, LT_KIND_MATERIAL, "a");
    new PlainEntity(&scene);
    new TestChunk(&scene, LT_KIND_CAMERA, "b");
  }
  // PlainEntity writes no log entry, so only the two named chunks appear, the later one first.
  EXPECT_EQ(log.FNames, (std::vector<std::string>{"b", "a"}));
}

TEST(LTSceneTest, FindEntityMatchesExactlyAndFirst)
{
  LTScene scene;
  // Registered first and under the same name, so a search through all chunks instead of the
  // entities would return it and fail the test.
  new PlainExtension(&scene, "Geo_Head");  // not an entity
  TestEntity* body = new TestEntity(&scene, "Geo_Body");
  TestEntity* head = new TestEntity(&scene, "Geo_Head");
  TestEntity* twin = new TestEntity(&scene, "Geo_Head");

  EXPECT_EQ(scene.FindEntity(LTString("Geo_Head")), head);
  EXPECT_EQ(scene.FindEntity(LTString("Geo_Body")), body);
  // Case, a shortened name and a trailing space each prevent a match, so the comparison neither
  // folds, truncates nor trims.
  EXPECT_EQ(scene.FindEntity(LTString("geo_head")), nullptr);
  EXPECT_EQ(scene.FindEntity(LTString("Geo_Hea")), nullptr);
  EXPECT_EQ(scene.FindEntity(LTString("Geo_Head ")), nullptr);
  EXPECT_EQ(scene.FindEntity(LTString()), nullptr);

  // The entity list was body head twin; twin moves into slot 1 and becomes the first match.
  delete head;  // twin is now the only one
  EXPECT_EQ(scene.FindEntity(LTString("Geo_Head")), twin);
}

TEST(LTSceneTest, MeshesAreTheEntitiesOfMeshType)
{
  LTScene scene;
  new TestEntity(&scene, "skeleton");
  new TestChunk(&scene, LT_KIND_MATERIAL, "material");
  TestEntity* mesh1 = new TestEntity(&scene, "mesh 1", true);
  TestEntity* mesh2 = new TestEntity(&scene, "mesh 2", true);

  EXPECT_EQ(scene.GetMeshCount(), 2);
  // The mesh index counts mesh entities only: mesh1 is chunk 2 and entity 1, but mesh 0.
  EXPECT_EQ(static_cast<void*>(scene.GetMesh(0)), static_cast<void*>(mesh1));
  EXPECT_EQ(static_cast<void*>(scene.GetMesh(1)), static_cast<void*>(mesh2));
  // An index outside the range gives null at either end.
  EXPECT_EQ(scene.GetMesh(2), nullptr);
  EXPECT_EQ(scene.GetMesh(-1), nullptr);
}

TEST(LTSceneTest, BoundsMergeEveryEntity)
{
  struct Case
  {
    const char* what;
    std::vector<LTBox> boxes;  // an empty vector entry means the entity's default
    LTBox expected;
  };
  const LTBox zero;
  // Each axis takes the smaller minimum and the larger maximum. In the second case x runs from
  // min(1, -3) = -3 to max(2, 1.5) = 2, and y from min(1, 1.5) = 1 to max(2, 4) = 4.
  const Case cases[] = {
      {"one default entity gives the zero box", {zero}, zero},
      {"two boxes", {MakeBox(1, 1, 1, 2, 2, 2), MakeBox(-3, 1.5f, 0, 1.5f, 4, 1)},
       MakeBox(-3, 1, 0, 2, 4, 2)},
      {"an empty box is ignored", {EmptyBox(), MakeBox(1, 2, 3, 4, 5, 6)}, MakeBox(1, 2, 3, 4, 5, 6)},
      {"a zero box adds the origin", {MakeBox(1, 2, 3, 4, 5, 6), zero}, MakeBox(0, 0, 0, 4, 5, 6)},
      {"all empty gives the empty box", {EmptyBox(), EmptyBox()}, EmptyBox()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A fresh scene for each case keeps the boxes of earlier cases out of the merge.
    LTScene scene;
    new TestChunk(&scene, LT_KIND_MATERIAL, "not an entity");
    for (const LTBox& box : c.boxes)
      (new TestEntity(&scene, "e"))->SetBox(box);
    LTBox out;
    scene.GetBounds(out);
    ExpectBox(out, c.expected);
  }

  // An entity without its own bounds counts as the zero box.
  LTScene scene;
  (new TestEntity(&scene, "e"))->SetBox(MakeBox(1, 1, 1, 2, 2, 2));
  // Its zero box pulls the minimum from (1, 1, 1) down to the origin and leaves the maximum at (2,
  // 2, 2).
  new PlainEntity(&scene);
  LTBox out;
  ExpectBox(scene.GetBounds(out), MakeBox(0, 0, 0, 2, 2, 2));
}

TEST(LTChunkTest, TypesFollowTheBaseChain)
{
  LTScene scene;
  TestChunk* chunk = new TestChunk(&scene, LT_KIND_MATERIAL);
  PlainEntity* entity = new PlainEntity(&scene);
  PlainExtension* extension = new PlainExtension(&scene, "x");

  EXPECT_EQ(chunk->GetType(), LT_CHUNK_CHUNK);
  EXPECT_EQ(entity->GetType(), LT_CHUNK_ENTITY);
  EXPECT_EQ(extension->GetType(), LT_CHUNK_EXTENSION);
  // Running through a range of type numbers also catches a match on an unrelated type, not just a
  // missing match on the class itself or its base.
  for (int type = 0; type <= 19; type++)
  {
    SCOPED_TRACE(type);
    EXPECT_EQ(chunk->IsKindOf(type), type == LT_CHUNK_CHUNK);
    EXPECT_EQ(entity->IsKindOf(type), type == LT_CHUNK_ENTITY || type == LT_CHUNK_CHUNK);
    EXPECT_EQ(extension->IsKindOf(type), type == LT_CHUNK_EXTENSION || type == LT_CHUNK_CHUNK);
  }
  EXPECT_TRUE(chunk->CanRead());
  EXPECT_TRUE(chunk->CanWrite());
  EXPECT_EQ(chunk->GetTag(), 0);
  EXPECT_EQ(chunk->GetName().Length(), 0);
}

TEST(LTEntityTest, DefaultsDrawNothingAndSitAtTheOrigin)
{
  LTScene scene;
  PlainEntity* plain = new PlainEntity(&scene);
  LTBox out = MakeBox(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(&plain->ComputeBounds(out), &out);
  ExpectBox(out, LTBox());
  EXPECT_EQ(plain->GetTriangleCount(), 0);
  // Null is enough here because the default drawing methods never use the renderer.
  plain->Render(nullptr);
  plain->RenderWireframe(nullptr);

  // ComputeBounds asks the class's own GetBounds.
  TestEntity* boxed = new TestEntity(&scene, "boxed");
  boxed->SetBox(MakeBox(-1, -2, -3, 1, 2, 3));
  boxed->ComputeBounds(out);
  ExpectBox(out, MakeBox(-1, -2, -3, 1, 2, 3));
}
