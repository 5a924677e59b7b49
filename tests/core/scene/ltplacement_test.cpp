#include "core/scene/ltplacement.h"

#include "core/scene/ltinstance.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "support/ltrecordingrenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

LTMatrix Translation(float x, float y, float z)
{
  LTMatrix m;
  m.Translate(LTVector(x, y, z));
  return m;
}

// A matrix whose products show the order of multiplication.
LTMatrix Turn(float yaw, float x, float y, float z)
{
  LTMatrix m;
  m.RotateY(yaw);
  m.Scale(LTVector(1.0f, 2.0f, 1.0f));
  m.Translate(LTVector(x, y, z));
  return m;
}

void ExpectSameMatrix(const LTMatrix& actual, const LTMatrix& expected)
{
  EXPECT_EQ(0, std::memcmp(actual.FElements, expected.FElements, sizeof(actual.FElements)));
  EXPECT_EQ(actual.FFlags, expected.FFlags);
}

std::vector<LTPlacement*> Children(const LTPlacement& p)
{
  std::vector<LTPlacement*> out;
  for (int i = 0; i < p.GetChildCount(); i++)
    out.push_back(p.GetChild(i));
  return out;
}

// Root X, its child Y and Y's child Z, each with its own matrix, all computed.
struct Chain
{
  LTPlacement x{nullptr}, y{nullptr}, z{nullptr};
  Chain()
  {
    x.SetMatrix(Turn(0.5f, 1, 2, 3));
    y.SetMatrix(Turn(-0.25f, 4, 0, -1));
    z.SetMatrix(Turn(1.0f, 0, -2, 5));
    y.SetParent(&x);
    z.SetParent(&y);
    z.GetWorldMatrix();
  }
  LTMatrix Expected() const { return z.GetMatrix() * (y.GetMatrix() * x.GetMatrix()); }
};

// Exposes the walk that is used when the stack cannot grow.
class BarePlacement : public LTPlacement
{
public:
  BarePlacement() : LTPlacement(nullptr) {}
  using LTPlacement::InvalidateSubtreeWithoutStack;
};

} // namespace

TEST(LTPlacementTest, TypesKindsAndScene)
{
  LTScene scene;
  LTPlacement* p = new LTPlacement(&scene);
  LTInstance* i = new LTInstance(&scene);
  EXPECT_EQ(p->GetType(), LT_CHUNK_PLACEMENT);
  EXPECT_EQ(i->GetType(), LT_CHUNK_INSTANCE);
  EXPECT_TRUE(p->IsKindOf(LT_CHUNK_PLACEMENT));
  EXPECT_TRUE(p->IsKindOf(LT_CHUNK_CHUNK));
  EXPECT_FALSE(p->IsKindOf(LT_CHUNK_INSTANCE));
  EXPECT_TRUE(i->IsKindOf(LT_CHUNK_INSTANCE));
  EXPECT_TRUE(i->IsKindOf(LT_CHUNK_PLACEMENT));
  EXPECT_TRUE(i->IsKindOf(LT_CHUNK_CHUNK));
  EXPECT_FALSE(i->IsKindOf(LT_CHUNK_ENTITY));
  EXPECT_TRUE(p->CanRead() && p->CanWrite());
  ASSERT_EQ(scene.GetPlacementCount(), 2);
  EXPECT_EQ(scene.GetPlacement(0), p);
  EXPECT_EQ(scene.GetPlacement(1), i);
  EXPECT_EQ(i->GetEntity(), nullptr);

  // New: a root with identity matrices and a stale world matrix.
  EXPECT_EQ(p->GetParent(), nullptr);
  EXPECT_EQ(p->GetChildCount(), 0);
  EXPECT_FALSE(p->IsWorldMatrixValid());
  ExpectSameMatrix(p->GetMatrix(), LTMatrix());

  // Parent links across a scene's teardown stay sound in any order.
  LTPlacement* child = new LTPlacement(&scene);
  child->SetParent(i);
  p->SetParent(child);
}

TEST(LTPlacementTest, WorldMatrixIsLocalTimesParentWorld)
{
  LTPlacement root(nullptr);
  root.SetMatrix(Turn(0.5f, 1, 2, 3));
  EXPECT_FALSE(root.IsWorldMatrixValid());
  ExpectSameMatrix(root.GetWorldMatrix(), root.GetMatrix());
  EXPECT_TRUE(root.IsWorldMatrixValid());

  Chain c;
  ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());
  EXPECT_TRUE(c.x.IsWorldMatrixValid() && c.y.IsWorldMatrixValid());

  // A point goes through Z's local matrix first.
  LTVector p(1, 1, 1);
  LTVector expected =
      c.x.GetMatrix().TransformPoint(c.y.GetMatrix().TransformPoint(c.z.GetMatrix().TransformPoint(p)));
  LTVector actual = c.z.GetWorldMatrix().TransformPoint(p);
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(LTPlacementTest, MatrixChangesMakeOnlyTheSubtreeStale)
{
  Chain c;
  c.x.SetMatrix(Translation(7, 8, 9));
  EXPECT_FALSE(c.x.IsWorldMatrixValid());
  EXPECT_FALSE(c.y.IsWorldMatrixValid());
  EXPECT_FALSE(c.z.IsWorldMatrixValid());
  ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());

  c.z.SetMatrix(Translation(1, 0, 0));
  EXPECT_TRUE(c.x.IsWorldMatrixValid());
  EXPECT_TRUE(c.y.IsWorldMatrixValid());
  EXPECT_FALSE(c.z.IsWorldMatrixValid());
  ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());

  // An equal matrix changes nothing.
  LTMatrix same = c.x.GetMatrix();
  c.x.SetMatrix(same);
  EXPECT_TRUE(c.x.IsWorldMatrixValid() && c.y.IsWorldMatrixValid() && c.z.IsWorldMatrixValid());
}

TEST(LTPlacementTest, InvalidationReachesBelowStalePlacements)
{
  // Only X is stale; Y and Z keep their caches, so a later change of X must
  // still reach them.
  {
    Chain c;
    c.x.InvalidateWorldMatrix(false);
    EXPECT_FALSE(c.x.IsWorldMatrixValid());
    EXPECT_TRUE(c.y.IsWorldMatrixValid() && c.z.IsWorldMatrixValid());
    c.x.SetMatrix(Translation(-3, 0, 0));
    EXPECT_FALSE(c.y.IsWorldMatrixValid() || c.z.IsWorldMatrixValid());
    ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());
  }
  // The whole chain stale, then only Z computed (which brings X and Y up to
  // date): a change of X reaches Z again.
  {
    Chain c;
    c.x.InvalidateWorldMatrix(true);
    EXPECT_FALSE(c.x.IsWorldMatrixValid() || c.y.IsWorldMatrixValid() || c.z.IsWorldMatrixValid());
    ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());
    EXPECT_TRUE(c.x.IsWorldMatrixValid() && c.y.IsWorldMatrixValid());
    c.x.SetMatrix(Translation(0, 5, 0));
    EXPECT_FALSE(c.z.IsWorldMatrixValid());
    ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());
  }
  // A stale middle and a valid top: the update starts at the middle.
  {
    Chain c;
    c.y.InvalidateWorldMatrix(true);
    EXPECT_TRUE(c.x.IsWorldMatrixValid());
    ExpectSameMatrix(c.z.GetWorldMatrix(), c.Expected());
    EXPECT_EQ(c.z.GetParent(), &c.y);
    EXPECT_EQ(c.y.GetParent(), &c.x);
  }
}

TEST(LTPlacementTest, SetParentKeepsChildListsAndLinks)
{
  LTPlacement parent(nullptr), other(nullptr), p(nullptr), q(nullptr), r(nullptr);
  for (LTPlacement* child : {&p, &q, &r})
    EXPECT_TRUE(child->SetParent(&parent));
  EXPECT_EQ(Children(parent), (std::vector<LTPlacement*>{&p, &q, &r}));

  // The current parent changes nothing, the order included.
  EXPECT_TRUE(p.SetParent(&parent));
  EXPECT_EQ(Children(parent), (std::vector<LTPlacement*>{&p, &q, &r}));

  // Unordered removal: the last child takes the freed slot.
  EXPECT_TRUE(p.SetParent(nullptr));
  EXPECT_EQ(p.GetParent(), nullptr);
  EXPECT_EQ(Children(parent), (std::vector<LTPlacement*>{&r, &q}));

  // Moving to another parent appends there and leaves the old one.
  EXPECT_TRUE(q.SetParent(&other));
  EXPECT_EQ(q.GetParent(), &other);
  EXPECT_EQ(Children(parent), (std::vector<LTPlacement*>{&r}));
  EXPECT_EQ(Children(other), (std::vector<LTPlacement*>{&q}));
}

TEST(LTPlacementTest, SetParentRefusesCycles)
{
  // For each refused parent of X (itself, its child, its grandchild) and of Y
  // (itself, its child): nothing changes.
  struct Case
  {
    const char* name;
    int placement;  // 0 X, 1 Y, 2 Z
    int parent;
  } cases[] = {
    {"X under itself", 0, 0},
    {"X under its child", 0, 1},
    {"X under its grandchild", 0, 2},
    {"Y under itself", 1, 1},
    {"Y under its child", 1, 2},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.name);
    Chain c;
    LTPlacement* nodes[3] = {&c.x, &c.y, &c.z};
    EXPECT_FALSE(nodes[k.placement]->SetParent(nodes[k.parent]));
    EXPECT_EQ(c.x.GetParent(), nullptr);
    EXPECT_EQ(c.y.GetParent(), &c.x);
    EXPECT_EQ(c.z.GetParent(), &c.y);
    EXPECT_EQ(Children(c.x), (std::vector<LTPlacement*>{&c.y}));
    EXPECT_EQ(Children(c.y), (std::vector<LTPlacement*>{&c.z}));
    EXPECT_EQ(c.z.GetChildCount(), 0);
    EXPECT_TRUE(c.z.IsWorldMatrixValid());
  }

  // Upward and sideways moves stay allowed: Z under X, then X under a new root.
  Chain c;
  LTPlacement top(nullptr);
  EXPECT_TRUE(c.z.SetParent(&c.x));
  EXPECT_TRUE(c.x.SetParent(&top));
  EXPECT_EQ(Children(c.x), (std::vector<LTPlacement*>{&c.y, &c.z}));
}

TEST(LTPlacementTest, MovingMakesTheMovedSubtreeStale)
{
  Chain c;
  LTPlacement w(nullptr);
  w.SetMatrix(Translation(0, 0, 10));
  w.GetWorldMatrix();

  EXPECT_TRUE(c.y.SetParent(&w));
  EXPECT_TRUE(c.x.IsWorldMatrixValid());
  EXPECT_TRUE(w.IsWorldMatrixValid());
  EXPECT_FALSE(c.y.IsWorldMatrixValid());
  EXPECT_FALSE(c.z.IsWorldMatrixValid());
  ExpectSameMatrix(c.z.GetWorldMatrix(), c.z.GetMatrix() * c.y.GetMatrix() * w.GetMatrix());

  // Becoming a root is a move too.
  EXPECT_TRUE(c.y.SetParent(nullptr));
  EXPECT_FALSE(c.z.IsWorldMatrixValid());
  ExpectSameMatrix(c.z.GetWorldMatrix(), c.z.GetMatrix() * c.y.GetMatrix());
}

TEST(LTPlacementTest, DestructionUnlinksBothWays)
{
  // A destroyed parent leaves its children as stale roots with their subtrees.
  {
    LTPlacement* x = new LTPlacement(nullptr);
    LTPlacement y(nullptr), z(nullptr), y2(nullptr);
    x->SetMatrix(Translation(5, 0, 0));
    y.SetMatrix(Translation(0, 1, 0));
    z.SetMatrix(Translation(0, 0, 1));
    y.SetParent(x);
    y2.SetParent(x);
    z.SetParent(&y);
    z.GetWorldMatrix();
    y2.GetWorldMatrix();
    delete x;
    EXPECT_EQ(y.GetParent(), nullptr);
    EXPECT_EQ(y2.GetParent(), nullptr);
    EXPECT_EQ(z.GetParent(), &y);
    EXPECT_EQ(Children(y), (std::vector<LTPlacement*>{&z}));
    EXPECT_FALSE(y.IsWorldMatrixValid() || y2.IsWorldMatrixValid() || z.IsWorldMatrixValid());
    ExpectSameMatrix(z.GetWorldMatrix(), z.GetMatrix() * y.GetMatrix());
    ExpectSameMatrix(y2.GetWorldMatrix(), y2.GetMatrix());
  }
  // A destroyed child leaves its parent's children.
  {
    LTPlacement parent(nullptr), p(nullptr), r(nullptr);
    LTPlacement* q = new LTPlacement(nullptr);
    p.SetParent(&parent);
    q->SetParent(&parent);
    r.SetParent(&parent);
    delete q;
    EXPECT_EQ(Children(parent), (std::vector<LTPlacement*>{&p, &r}));
  }
}

TEST(LTPlacementTest, WideTreesAreWalkedCompletely)
{
  // More children than the walk's first stack holds, and a few levels below.
  LTPlacement root(nullptr);
  std::vector<std::unique_ptr<LTPlacement>> nodes;
  for (int i = 0; i < 500; i++)
  {
    nodes.emplace_back(new LTPlacement(nullptr));
    LTPlacement* parent = i < 300 ? &root : nodes[i % 300].get();
    nodes.back()->SetParent(parent);
    nodes.back()->SetMatrix(Translation((float)i, 0, 0));
  }
  for (auto& n : nodes)
    n->GetWorldMatrix();
  root.SetMatrix(Translation(0, 1, 0));
  for (auto& n : nodes)
    EXPECT_FALSE(n->IsWorldMatrixValid());
  for (auto& n : nodes)
    ExpectSameMatrix(n->GetWorldMatrix(), n->GetMatrix() * n->GetParent()->GetWorldMatrix());

  // The walk that needs no memory reaches the same placements.
  BarePlacement bare;
  for (int i = 0; i < 3; i++)
    nodes[i]->SetParent(&bare);
  for (auto& n : nodes)
    n->GetWorldMatrix();
  bare.GetWorldMatrix();
  bare.InvalidateSubtreeWithoutStack();
  EXPECT_FALSE(bare.IsWorldMatrixValid());
  for (int i = 0; i < 500; i++)
  {
    LTPlacement* top = nodes[i].get();
    while (top->GetParent() && top->GetParent() != &bare && top->GetParent() != &root)
      top = top->GetParent();
    EXPECT_EQ(nodes[i]->IsWorldMatrixValid(), top->GetParent() == &root) << i;
  }
}

TEST(LTPlacementTest, MillionDeepChainNeedsNoRecursion)
{
  const int count = 1000000;
  std::vector<LTPlacement*> chain(count);
  for (int i = 0; i < count; i++)
  {
    chain[i] = new LTPlacement(nullptr);
    chain[i]->SetMatrix(Translation(1, 0, 0));
    if (i > 0)
    {
      ASSERT_TRUE(chain[i]->SetParent(chain[i - 1]));
    }
  }
  LTPlacement* leaf = chain[count - 1];
  EXPECT_EQ(leaf->GetWorldMatrix().FElements[12], (float)count);
  EXPECT_TRUE(chain[0]->IsWorldMatrixValid());

  // The top's change reaches the leaf; the update restores every link.
  chain[0]->SetMatrix(Translation(2, 0, 0));
  EXPECT_FALSE(leaf->IsWorldMatrixValid());
  EXPECT_EQ(leaf->GetWorldMatrix().FElements[12], (float)count + 1.0f);
  for (int i = 1; i < count; i++)
    ASSERT_EQ(chain[i]->GetParent(), chain[i - 1]) << i;

  // Closing the cycle from the leaf is refused.
  EXPECT_FALSE(chain[0]->SetParent(leaf));
  EXPECT_EQ(chain[0]->GetParent(), nullptr);

  // Growing the chain from the top: the whole chain moves under a new root.
  LTPlacement* top = new LTPlacement(nullptr);
  top->SetMatrix(Translation(3, 0, 0));
  ASSERT_TRUE(chain[0]->SetParent(top));
  EXPECT_EQ(leaf->GetWorldMatrix().FElements[12], (float)count + 4.0f);

  // The walk without memory copes with the depth as well.
  BarePlacement bare;
  ASSERT_TRUE(chain[0]->SetParent(&bare));
  leaf->GetWorldMatrix();
  bare.InvalidateSubtreeWithoutStack();
  EXPECT_FALSE(leaf->IsWorldMatrixValid());
  EXPECT_EQ(leaf->GetWorldMatrix().FElements[12], (float)count + 1.0f);

  // Deleting from the top orphans one placement after the other.
  chain[0]->SetParent(nullptr);
  delete top;
  for (int i = 0; i < count; i++)
    delete chain[i];
}

TEST(LTPlacementTest, OnlyInstancesDraw)
{
  LTScene scene;
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  mesh->AddVertex(LTVector(0, 0, 0));
  mesh->AddVertex(LTVector(1, 0, 0));
  mesh->AddVertex(LTVector(0, 1, 0));
  const int corners[3] = {0, 1, 2};
  ASSERT_NE(mesh->CreatePolygon(3, corners), nullptr);

  LTRecordingRenderer direct;
  mesh->Render(&direct);
  ASSERT_GT(direct.Count(LTRenderCall::DrawTriangle), 0);

  LTPlacement* plain = new LTPlacement(&scene);
  LTInstance* empty = new LTInstance(&scene);
  LTInstance* a = new LTInstance(&scene);
  LTInstance* b = new LTInstance(&scene);
  a->SetEntity(mesh);
  b->SetEntity(mesh);
  EXPECT_EQ(a->GetEntity(), mesh);
  a->SetMatrix(Translation(1, 0, 0));
  b->SetMatrix(Translation(0, 0, -4));
  b->SetParent(plain);
  plain->SetMatrix(Translation(0, 2, 0));

  LTRecordingRenderer r;
  plain->Render(&r);
  empty->Render(&r);
  plain->RenderWireframe(&r);
  empty->RenderWireframe(&r);
  EXPECT_EQ(r.Size(), 0u);

  // The scene's way of drawing placements: each with its own world matrix.
  for (int i = 0; i < scene.GetPlacementCount(); i++)
  {
    LTPlacement* p = scene.GetPlacement(i);
    r.SetWorldMatrix(p->GetWorldMatrix());
    p->Render(&r);
  }
  std::vector<const LTRenderRecord*> triangles = r.Triangles();
  ASSERT_EQ(triangles.size(), 2 * direct.Triangles().size());
  ExpectSameMatrix(triangles.front()->FWorldMatrix, a->GetMatrix());
  ExpectSameMatrix(triangles.back()->FWorldMatrix, b->GetMatrix() * plain->GetMatrix());

  // The wireframe goes to the entity as well.
  LTRecordingRenderer wire, wireDirect;
  mesh->RenderWireframe(&wireDirect);
  a->RenderWireframe(&wire);
  EXPECT_EQ(wire.CallNames(), wireDirect.CallNames());
}
