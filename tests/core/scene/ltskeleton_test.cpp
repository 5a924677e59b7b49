/*
 * Checks bones, the skeletons that own them and the skin links that point at them. A bone built
 * with a skeleton joins its list at once, but its parent index turns into real parent and child
 * links when LinkBones runs, so most tests set indexes, link, and then read results. World
 * matrices are computed on request up the parent chain and cached, which is why several tests
 * watch for stale ones. The rest covers deletion, index conversion, vertex deformation, mesh
 * bounds and wireframe calls.
 */
#include "core/scene/ltskeleton.h"

#include "common/ltbox.h"
#include "common/ltmatrix.h"
#include "common/ltresult.h"
#include "common/ltvector.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskin.h"
#include "core/scene/ltskinvertex.h"
#include "core/scene/ltskinvertexlink.h"
#include "support/ltrecordingrenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

LTMatrix Translation(float x, float y, float z)
{
  LTMatrix m;
  m.Translate(LTVector(x, y, z));
  return m;
}

LTMatrix Scaling(float s)
{
  LTMatrix m;
  m.Scale(LTVector(s, s, s));
  return m;
}

void ExpectVector(const LTVector& expected, const LTVector& actual)
{
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.z, actual.z);
}

// Bones created on one skeleton with the given parent indexes, then linked.
std::vector<LTBone*> MakeBones(LTSkeleton& skeleton, const std::vector<int>& parents)
{
  std::vector<LTBone*> bones;
  for (int p : parents)
  {
    // The constructor adds the bone to the skeleton, which then owns and deletes it, so callers
    // free nothing. On a fresh skeleton the position in the returned vector equals the bone's
    // index, which lets tests use one number for both.
    LTBone* bone = new LTBone(&skeleton);
    bone->SetParentIndex(p);
    bones.push_back(bone);
  }
  return bones;
}

// True when the parent links of every bone end at a root within count steps.
bool IsForest(const LTSkeleton& skeleton)
{
  int n = skeleton.GetBoneCount();
  for (int i = 0; i < n; i++)
  {
    const LTBone* b = skeleton.GetBone(i);
    int steps = 0;
    // The step limit is what ends the walk on a ring. With n = 2, a chain of two bones runs out
    // after 2 steps and leaves b null, while a ring still holds a bone after step 3.
    while (b && steps <= n)
    {
      b = b->GetParent();
      steps++;
    }
    if (b)
      return false;
  }
  return true;
}

} // namespace

TEST(LTBoneTest, ConstructionJoinsTheSkeleton)
{
  LTSkeleton skeleton(nullptr);
  LTBone* bone = new LTBone(&skeleton);
  EXPECT_EQ(&skeleton, bone->GetSkeleton());
  EXPECT_EQ(1, skeleton.GetBoneCount());
  EXPECT_EQ(bone, skeleton.GetBone(0));
  EXPECT_EQ(nullptr, bone->GetParent());
  // A new bone names position 0 as its parent rather than none, so a bone meant as a root needs -1
  // set before linking.
  EXPECT_EQ(0, bone->GetParentIndex());
  EXPECT_EQ(LT_MATRIX_IDENTITY | LT_MATRIX_AFFINE, bone->GetMatrix().FFlags);
  EXPECT_FALSE(bone->IsWorldMatrixValid());
  EXPECT_EQ(0, bone->GetIndexCount());
  EXPECT_EQ(nullptr, skeleton.GetRootBone());

  LTBone loose(nullptr);
  EXPECT_EQ(nullptr, loose.GetSkeleton());
}

TEST(LTBoneTest, IndexListGrowsBy128AndGuardsPositions)
{
  LTBone bone(nullptr);
  // The last of 129 entries no longer fits a first block of 128, so the capacity becomes 256. Its
  // value is 128 * 3 = 384, which can't be mistaken for the 0 that a bad position returns.
  for (int i = 0; i < 129; i++)
    ASSERT_TRUE(bone.AddIndex(i * 3));
  EXPECT_EQ(129, bone.GetIndexCount());
  EXPECT_EQ(256, bone.GetIndexCapacity());
  EXPECT_EQ(384, bone.GetIndex(128));
  EXPECT_EQ(0, bone.GetIndex(-1));
  EXPECT_EQ(0, bone.GetIndex(129));

  EXPECT_FALSE(bone.SetIndexCapacity(100));  // below the count
  EXPECT_EQ(256, bone.GetIndexCapacity());
  EXPECT_TRUE(bone.SetIndexCapacity(129));
  EXPECT_EQ(129, bone.GetIndexCapacity());
  EXPECT_EQ(384, bone.GetIndex(128));

  bone.ClearIndexes();
  EXPECT_EQ(0, bone.GetIndexCount());
  EXPECT_EQ(0, bone.GetIndexCapacity());
}

TEST(LTBoneTest, SetParentKeepsAForest)
{
  LTBone a(nullptr), b(nullptr), c(nullptr), d(nullptr);
  EXPECT_TRUE(b.SetParent(&a));
  EXPECT_TRUE(c.SetParent(&a));
  EXPECT_TRUE(d.SetParent(&a));
  ASSERT_EQ(3, a.GetChildCount());

  // The bone itself and the current parent change nothing.
  EXPECT_TRUE(b.SetParent(&b));
  EXPECT_TRUE(b.SetParent(&a));
  EXPECT_EQ(&a, b.GetParent());
  EXPECT_EQ(3, a.GetChildCount());

  // A descendant is refused: a would become its own ancestor.
  EXPECT_TRUE(c.SetParent(&b));
  EXPECT_FALSE(a.SetParent(&c));
  EXPECT_FALSE(a.SetParent(&b));
  EXPECT_EQ(nullptr, a.GetParent());

  // c left a's children without keeping order: the last child took its place.
  ASSERT_EQ(2, a.GetChildCount());
  // The list was b, c, d; taking c out of position 1 moves d there, so child positions can't be
  // relied on after a removal.
  EXPECT_EQ(&b, a.GetChild(0));
  EXPECT_EQ(&d, a.GetChild(1));
  ASSERT_EQ(1, b.GetChildCount());
  EXPECT_EQ(&c, b.GetChild(0));

  EXPECT_TRUE(c.SetParent(nullptr));
  EXPECT_EQ(0, b.GetChildCount());
}

TEST(LTSkeletonTest, LinkBonesFromParentIndexes)
{
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {-1, 0, 0, 1});
  EXPECT_EQ(LT_OK, skeleton.LinkBones(true));
  EXPECT_EQ(bones[0], skeleton.GetRootBone());
  ASSERT_EQ(2, bones[0]->GetChildCount());
  EXPECT_EQ(bones[1], bones[0]->GetChild(0));
  EXPECT_EQ(bones[2], bones[0]->GetChild(1));
  EXPECT_EQ(bones[1], bones[3]->GetParent());

  // findRoot false leaves the root alone.
  skeleton.SetRootBone(bones[2]);
  EXPECT_EQ(LT_OK, skeleton.LinkBones(false));
  EXPECT_EQ(bones[2], skeleton.GetRootBone());
}

TEST(LTSkeletonTest, LinkBonesFollowsTheFinalLinksNotTheOldOnes)
{
  // Bone 1 is bone 0's child now; the indexes turn that round. Linked one at a
  // time with a cycle test each, bone 0 would be refused on the way.
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {1, -1});
  ASSERT_TRUE(bones[1]->SetParent(bones[0]));
  EXPECT_EQ(LT_OK, skeleton.LinkBones(true));
  EXPECT_EQ(bones[1], bones[0]->GetParent());
  EXPECT_EQ(nullptr, bones[1]->GetParent());
  EXPECT_EQ(bones[1], skeleton.GetRootBone());
  EXPECT_EQ(0, bones[0]->GetChildCount());
}

TEST(LTSkeletonTest, LinkBonesRefusesInvalidIndexesAndCycles)
{
  struct Case
  {
    const char* name;
    std::vector<int> parents;
    std::vector<int> linked;  // the parent each bone ends with, -1 for none
  };
  // A parent of -1 means a root; other values must name another bone in the list. A ring loses
  // only one link: in the last case bone 2 names 4, 4 names 3 and 3 names 2, so a walk from bone 2
  // closes at bone 3, whose link is dropped, leaving 2 under 4 under 3.
  const Case cases[] = {
    {"own index", {-1, 1}, {-1, -1}},
    {"index too high", {-1, 2}, {-1, -1}},
    {"index below -1", {-7, 0}, {-1, 0}},
    {"two-bone cycle", {1, 0}, {1, -1}},
    {"three-bone cycle beside a tree", {-1, 0, 4, 2, 3}, {-1, 0, 4, -1, 3}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTSkeleton skeleton(nullptr);
    std::vector<LTBone*> bones = MakeBones(skeleton, c.parents);
    // Corrupt input is reported, but the valid links are still made and a root is still chosen, so
    // the skeleton holds a forest even after the error.
    EXPECT_EQ(LT_ERR_CORRUPT, skeleton.LinkBones(true));
    EXPECT_TRUE(IsForest(skeleton));
    for (size_t i = 0; i < bones.size(); i++)
    {
      int expected = c.linked[i];
      EXPECT_EQ(expected < 0 ? nullptr : bones[expected], bones[i]->GetParent()) << "bone " << i;
    }
    EXPECT_NE(nullptr, skeleton.GetRootBone());
  }
}

TEST(LTSkeletonTest, LinkBonesSeesCyclesThroughOtherBones)
{
  // Bone 0 names itself and keeps its parent, a bone of no skeleton that hangs
  // from bone 1; bone 1 names bone 0: linked as stored, the three would form a
  // ring.
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {0, 0});
  LTBone outside(nullptr);
  ASSERT_TRUE(outside.SetParent(bones[1]));
  ASSERT_TRUE(bones[0]->SetParent(&outside));
  EXPECT_EQ(LT_ERR_CORRUPT, skeleton.LinkBones(true));
  // An invalid index leaves the current parent in place, so the cycle check has to follow real
  // parent pointers and not just this skeleton's indexes. Here the link of bone 1 is the one
  // dropped.
  EXPECT_EQ(&outside, bones[0]->GetParent());
  EXPECT_EQ(nullptr, bones[1]->GetParent());
  EXPECT_EQ(bones[1], skeleton.GetRootBone());
  delete bones[1];
  EXPECT_EQ(nullptr, outside.GetParent());
}

TEST(LTSkeletonTest, WorldMatrixIsLocalTimesParentWorld)
{
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {-1, 0, 1});
  ASSERT_EQ(LT_OK, skeleton.LinkBones(true));
  LTMatrix turn;
  turn.RotateZ(1.5707963f);  // x to y
  bones[0]->SetMatrix(turn);
  bones[1]->SetMatrix(Translation(2, 0, 0));
  bones[2]->SetMatrix(Scaling(3));

  // Row vectors: a point goes through the child's local matrix first.
  LTVector p = bones[2]->GetWorldMatrix().TransformPoint(LTVector(1, 0, 0));
  // The point is scaled to (3, 0, 0), moved to (5, 0, 0) and then turned to (0, 5, 0). Another
  // order would give another point, so this fixes the order of multiplication. The tolerance
  // absorbs the rounded quarter turn.
  EXPECT_NEAR(0.0f, p.x, 1e-5f);
  EXPECT_NEAR(5.0f, p.y, 1e-5f);
  EXPECT_TRUE(bones[0]->IsWorldMatrixValid());
  EXPECT_TRUE(bones[1]->IsWorldMatrixValid());

  // Only the parent marked stale: the grandchild keeps its cached matrix.
  bones[1]->SetMatrix(Translation(4, 0, 0), false);
  p = bones[2]->GetWorldMatrix().TransformPoint(LTVector(1, 0, 0));
  EXPECT_NEAR(5.0f, p.y, 1e-5f);
  skeleton.InvalidateBones();
  p = bones[2]->GetWorldMatrix().TransformPoint(LTVector(1, 0, 0));
  // Now the new offset counts: 3 + 4 = 7, where the stale cache still gave 3 + 2 = 5.
  EXPECT_NEAR(7.0f, p.y, 1e-5f);

  // The whole subtree marked stale.
  bones[0]->SetMatrix(LTMatrix());
  EXPECT_FALSE(bones[2]->IsWorldMatrixValid());
  p = bones[2]->GetWorldMatrix().TransformPoint(LTVector(1, 0, 0));
  EXPECT_NEAR(7.0f, p.x, 1e-5f);
  EXPECT_NEAR(0.0f, p.y, 1e-5f);
}

// A million bones in one chain, as a file may hold them: linking, world
// matrices, invalidation and deletion all run without recursion.
TEST(LTSkeletonTest, MillionBoneChain)
{
  const int n = 1000000;
  LTSkeleton* skeleton = new LTSkeleton(nullptr);
  ASSERT_TRUE(skeleton->SetBoneCapacity(n));
  for (int i = 0; i < n; i++)
  {
    LTBone* bone = new LTBone(skeleton);
    bone->SetParentIndex(i - 1);
    // This writes through a reference instead of calling SetMatrix, which works here because no
    // world matrix has been cached yet.
    bone->GetMatrix() = Translation(1, 0, 0);
  }
  ASSERT_EQ(n, skeleton->GetBoneCount());
  ASSERT_EQ(LT_OK, skeleton->LinkBones(true));
  LTBone* last = skeleton->GetBone(n - 1);
  // Element 12 holds the x offset: one unit per bone, 1000000 in total. Whole numbers of this size
  // are exact in a float, so plain equality works even after a million products.
  EXPECT_EQ(static_cast<float>(n), last->GetWorldMatrix().FElements[12]);

  skeleton->GetBone(0)->SetMatrix(Translation(-1, 0, 0));
  EXPECT_FALSE(last->IsWorldMatrixValid());
  // The root now contributes -1 and the other n - 1 bones 1 each, so the sum is n - 2.
  EXPECT_EQ(static_cast<float>(n - 2), last->GetWorldMatrix().FElements[12]);

  // The same chain stored the other way round: bone i hangs from bone i + 1.
  for (int i = 0; i < n; i++)
    skeleton->GetBone(i)->SetParentIndex(i + 1 < n ? i + 1 : -1);
  ASSERT_EQ(LT_OK, skeleton->LinkBones(true));
  EXPECT_EQ(last, skeleton->GetRootBone());
  skeleton->InvalidateBones();
  EXPECT_EQ(static_cast<float>(n - 2), skeleton->GetBone(0)->GetWorldMatrix().FElements[12]);

  delete skeleton;
}

TEST(LTSkeletonTest, WideTreeInvalidatesEveryDescendant)
{
  const int n = 100000;
  LTSkeleton skeleton(nullptr);
  // Bones 1 to 99 hang from bone 0 and the rest from bone i % 100: bone 101 from 1, bone 200 from
  // 0. The tree is at most two links deep but very wide, the opposite of the chain above.
  for (int i = 0; i < n; i++)
    (new LTBone(&skeleton))->SetParentIndex(i == 0 ? -1 : (i < 100 ? 0 : i % 100));
  ASSERT_EQ(LT_OK, skeleton.LinkBones(true));
  // Fills every cache first; a fresh bone is stale already, so the count below would otherwise
  // prove nothing.
  for (int i = 0; i < n; i++)
    skeleton.GetBone(i)->GetWorldMatrix();
  skeleton.GetBone(0)->InvalidateWorldMatrix(true);
  int stale = 0;
  for (int i = 0; i < n; i++)
    stale += skeleton.GetBone(i)->IsWorldMatrixValid() ? 0 : 1;
  EXPECT_EQ(n, stale);
}

TEST(LTSkeletonTest, DeletedBoneOrphansItsChildren)
{
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {-1, 0, 0, 1, -1});
  ASSERT_EQ(LT_OK, skeleton.LinkBones(true));
  ASSERT_TRUE(skeleton.GetSkin()->AddVertex(new LTSkinVertex()));
  LTSkinVertex* vertex = skeleton.GetSkin()->GetVertex(0);
  ASSERT_TRUE(vertex->AddLink(bones[0], LTVector(1, 2, 3), 0x3f800000u));
  ASSERT_TRUE(vertex->AddLink(bones[1], LTVector(), 0u));

  delete bones[0];
  // Bone 4 has no parent either, but it is not promoted: losing the root leaves the skeleton
  // without one.
  EXPECT_EQ(nullptr, skeleton.GetRootBone());
  EXPECT_EQ(nullptr, bones[1]->GetParent());
  EXPECT_EQ(nullptr, bones[2]->GetParent());
  ASSERT_EQ(1, bones[1]->GetChildCount());  // children keep their own children
  EXPECT_EQ(bones[3], bones[1]->GetChild(0));
  // The link itself stays, with a null bone, so code that walks links has to allow for one.
  EXPECT_EQ(nullptr, vertex->GetLink(0)->FBone);
  EXPECT_EQ(bones[1], vertex->GetLink(1)->FBone);

  // The list keeps its order; later positions drop by one.
  ASSERT_EQ(4, skeleton.GetBoneCount());
  EXPECT_EQ(bones[1], skeleton.GetBone(0));
  EXPECT_EQ(bones[4], skeleton.GetBone(3));

  // A deleted child leaves its parent's children.
  delete bones[3];
  EXPECT_EQ(0, bones[1]->GetChildCount());

  // The orphans still work.
  bones[2]->SetMatrix(Translation(0, 1, 0));
  EXPECT_EQ(1.0f, bones[2]->GetWorldMatrix().FElements[13]);

  skeleton.DeleteBones();
  EXPECT_EQ(0, skeleton.GetBoneCount());
  EXPECT_EQ(nullptr, vertex->GetLink(1)->FBone);
  ASSERT_EQ(2, vertex->GetLinkCount());
}

TEST(LTSkeletonTest, RemovedBoneIsNoLongerOwned)
{
  LTSkeleton skeleton(nullptr);
  LTBone* a = new LTBone(&skeleton);
  LTBone* b = new LTBone(&skeleton);
  skeleton.SetRootBone(b);
  // Removal hands the bone back to the caller, who must delete it or give it to another skeleton,
  // as happens below.
  skeleton.RemoveBone(b);
  EXPECT_EQ(nullptr, skeleton.GetRootBone());
  EXPECT_EQ(nullptr, b->GetSkeleton());
  EXPECT_EQ(-1, skeleton.IndexOfBone(b));

  // A bone belongs to at most one skeleton.
  LTSkeleton other(nullptr);
  // Adding refuses an owned bone instead of moving it, even when the owner is the same skeleton,
  // so a bone can't be listed twice.
  EXPECT_FALSE(other.AddBone(a));
  EXPECT_FALSE(skeleton.AddBone(a));
  EXPECT_EQ(1, skeleton.GetBoneCount());
  EXPECT_TRUE(other.AddBone(b));
  EXPECT_EQ(&other, b->GetSkeleton());
}

TEST(LTSkeletonTest, BoneReferencesConvertBothWays)
{
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {-1, 0});
  LTBone loose(nullptr);

  EXPECT_EQ(-1, skeleton.IndexOfBone(nullptr));
  EXPECT_EQ(-1, skeleton.IndexOfBone(&loose));
  EXPECT_EQ(1, skeleton.IndexOfBone(bones[1]));

  struct Case
  {
    int index;
    bool valid;
    LTBone* bone;
  };
  // -1 is the stored form of no bone and therefore valid, while 2 and -2 are errors. All three
  // give null, so only the return value tells them apart.
  const Case cases[] = {{-1, true, nullptr}, {0, true, bones[0]}, {1, true, bones[1]},
                        {2, false, nullptr}, {-2, false, nullptr}};
  for (const Case& c : cases)
  {
    // Starting from a non-null pointer proves that a failed call still writes null.
    LTBone* bone = &loose;
    EXPECT_EQ(c.valid, skeleton.ResolveBoneIndex(c.index, bone)) << c.index;
    EXPECT_EQ(c.bone, bone) << c.index;
  }

  // Every link, null bone included, survives its stored form.
  LTSkinVertex vertex;
  vertex.AddLink(nullptr, LTVector(), 0);
  vertex.AddLink(bones[1], LTVector(), 0);
  for (int i = 0; i < vertex.GetLinkCount(); i++)
  {
    LTBone* back = &loose;
    ASSERT_TRUE(skeleton.ResolveBoneIndex(skeleton.IndexOfBone(vertex.GetLink(i)->FBone), back));
    EXPECT_EQ(vertex.GetLink(i)->FBone, back);
  }
}

TEST(LTSkeletonTest, DeformMovesListedVerticesBoneAfterBone)
{
  LTSkeleton skeleton(nullptr);
  std::vector<LTBone*> bones = MakeBones(skeleton, {-1, -1});
  ASSERT_EQ(LT_OK, skeleton.LinkBones(true));
  bones[0]->SetMatrix(Scaling(2));
  bones[1]->SetMatrix(Translation(1, 0, 0));
  for (int i : {0, 1, 7, -1, 4})
    bones[0]->AddIndex(i);
  for (int i : {1, 3, 3})
    bones[1]->AddIndex(i);

  // Five vertices for a count of 4: a check that let index 4 through would change the spare one
  // instead of writing past the array.
  std::vector<LTVector> v(5, LTVector(1, 1, 1));
  skeleton.DeformVertices(4, v.data());
  ExpectVector(LTVector(2, 2, 2), v[0]);
  ExpectVector(LTVector(3, 2, 2), v[1]);  // scaled first, then moved
  ExpectVector(LTVector(1, 1, 1), v[2]);  // listed by no bone
  ExpectVector(LTVector(3, 1, 1), v[3]);  // listed twice: moved twice
  ExpectVector(LTVector(1, 1, 1), v[4]);  // index 4 is not below the count

  // TransformVertices uses the given matrix, not the bone's.
  LTBone empty(nullptr);
  empty.TransformVertices(5, v.data(), Scaling(10));
  ExpectVector(LTVector(2, 2, 2), v[0]);
  bones[1]->TransformVertices(5, v.data(), Scaling(10));
  ExpectVector(LTVector(30, 20, 20), v[1]);
}

TEST(LTSkeletonTest, MeshGivesBoundsAndTakesTransforms)
{
  LTScene scene;
  LTSkeleton* skeleton = new LTSkeleton(&scene);
  EXPECT_EQ(LT_CHUNK_SKELETON, skeleton->GetType());
  EXPECT_TRUE(skeleton->IsKindOf(LT_CHUNK_SKELETON));
  EXPECT_TRUE(skeleton->IsKindOf(LT_CHUNK_ENTITY));
  EXPECT_FALSE(skeleton->IsKindOf(LT_CHUNK_POLYGONMESH));
  EXPECT_EQ(LT_KIND_ENTITY, skeleton->GetKind());

  // Starts with values other than zero, so the zeros show that GetBounds writes the box even
  // without a mesh.
  LTBox box(LTVector(5, 5, 5), LTVector(6, 6, 6));
  skeleton->GetBounds(box);
  ExpectVector(LTVector(), box.FMin);
  ExpectVector(LTVector(), box.FMax);
  skeleton->Transform(Translation(1, 0, 0));  // nothing to move

  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  mesh->AddVertex(LTVector(1, 2, 3));
  mesh->AddVertex(LTVector(-1, 0, 4));
  mesh->AddVertex(LTVector(0, 1, 3));
  mesh->AddVertex(LTVector(7, 7, 7));  // in no polygon
  const int corners[] = {0, 1, 2};
  ASSERT_NE(nullptr, mesh->CreatePolygon(3, corners));
  skeleton->SetMesh(mesh);
  skeleton->Transform(Translation(10, 0, 0));
  ExpectVector(LTVector(11, 2, 3), *mesh->GetVertex(0));
  skeleton->GetBounds(box);  // every vertex
  ExpectVector(LTVector(9, 0, 3), box.FMin);
  // The vertex in no polygon stretches this box to x = 7 + 10 = 17; the computed bounds below
  // leave it out and end at 11.
  ExpectVector(LTVector(17, 7, 7), box.FMax);
  skeleton->ComputeBounds(box);  // what the mesh draws
  ExpectVector(LTVector(9, 0, 3), box.FMin);
  ExpectVector(LTVector(11, 2, 4), box.FMax);
  EXPECT_EQ(0, skeleton->GetTriangleCount());
}

TEST(LTSkeletonTest, WireframeDrawsBonesAndLinks)
{
  LTSkeleton skeleton(nullptr);
  LTRecordingRenderer renderer;
  skeleton.RenderWireframe(&renderer);
  EXPECT_EQ("SetPointSize SetColor SetColor", renderer.CallNames());

  std::vector<LTBone*> bones = MakeBones(skeleton, {-1, 0});
  ASSERT_EQ(LT_OK, skeleton.LinkBones(true));
  bones[0]->SetMatrix(Translation(1, 0, 0));
  bones[1]->SetMatrix(Translation(0, 2, 0));
  renderer.ClearLog();
  skeleton.Render(&renderer);
  EXPECT_EQ(0u, renderer.Size());
  skeleton.RenderWireframe(&renderer);
  // One point per bone comes first, then one line per bone with a parent. This has to stop the
  // test on failure, since the checks below index into this exact call list.
  ASSERT_EQ("SetPointSize SetColor DrawPoint DrawPoint SetColor DrawLine", renderer.CallNames());
  EXPECT_EQ(8.0f, renderer[0].FSize);
  EXPECT_EQ(0.0f, renderer[1].FColor.b);
  EXPECT_EQ(1.0f, renderer[1].FColor.g);
  ExpectVector(LTVector(1, 2, 0), renderer[3].FPoints[0]);
  EXPECT_EQ(0.0f, renderer[4].FColor.r);
  // The line runs from child to parent in world space: (0, 2, 0) moved by the root's (1, 0, 0)
  // gives (1, 2, 0).
  ExpectVector(LTVector(1, 2, 0), renderer[5].FPoints[0]);
  ExpectVector(LTVector(1, 0, 0), renderer[5].FPoints[1]);
}
