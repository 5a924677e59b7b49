/*
 * Renders small scenes into a renderer that records its calls, then compares call names, matrices
 * and materials with the expected frame. A frame first applies a flagged scene item if there is
 * one, then reads the output size and sets projection and view, and finally draws: through the
 * placements if the scene has any, otherwise straight from the entity list. The fixture keeps two
 * cameras in the same pose, one handed to Render and one left aside to supply the expected
 * matrices. Each mesh gets its own material, which is how the log tells meshes apart.
 */
#include "core/scene/ltscene.h"

#include "common/ltmatrix.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltplacement.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltsceneitem.h"
#include "core/scene/ltskeleton.h"
#include "support/ltrecordingrenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

bool SameMatrix(const LTMatrix& a, const LTMatrix& b)
{
  return std::memcmp(a.GetData(), b.GetData(), 16 * sizeof(float)) == 0;
}

LTMatrix Translation(float x, float y, float z)
{
  LTMatrix m;
  m.Translate(LTVector(x, y, z));
  return m;
}

// A scene item that logs its Apply as a SetPointSize of its own value.
class TestSceneItem : public LTSceneItem
{
public:
  TestSceneItem(LTScene* scene, float size, bool flagged) : LTSceneItem(scene), FSize(size)
  {
    SetFlagged(flagged);
  }
  // Point size serves as a marker: the recorded value tells which item was applied.
  void Apply(LTRenderer* renderer) override { renderer->SetPointSize(FSize); }

private:
  float FSize;
};

class SceneRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FRenderer.SetOutputSize(640, 480);
    // Both cameras need the same pose, or the reference matrices would not match. It is off the
    // origin and turned, so the expected view matrix is not a trivial one.
    for (LTCamera* camera : {&FCamera, &FReference})
    {
      camera->SetPosition(LTVector(1.0f, 2.0f, -10.0f));
      camera->SetRotation(LTAngles(0.25f, -0.125f, 0.0f));
    }
  }

  // A mesh of one triangle drawn with its own material, so that its SetMaterial
  // records tell which mesh was drawn.
  LTPolygonMesh* AddMesh(LTMaterial** material)
  {
    // The scene owns both the mesh and the material, so callers must not delete them at the end.
    // The mesh is not placed anywhere: it needs an instance to be drawn once the scene has
    // placements.
    LTPolygonMesh* mesh = new LTPolygonMesh(&FScene);
    mesh->AddVertex(LTVector(0.0f, 0.0f, 0.0f));
    mesh->AddVertex(LTVector(1.0f, 0.0f, 0.0f));
    mesh->AddVertex(LTVector(0.0f, 1.0f, 0.0f));
    const int corners[3] = {0, 1, 2};
    *material = new LTMaterial(&FScene);
    mesh->CreatePolygon(3, corners)->SetMaterial(*material);
    return mesh;
  }

  // One entry per SetMaterial record in call order, so a mesh drawn twice appears twice.
  std::vector<LTMaterial*> DrawnMaterials() const
  {
    std::vector<LTMaterial*> drawn;
    for (const LTRenderRecord* r : FRenderer.Find(LTRenderCall::SetMaterial))
      drawn.push_back(r->FMaterial);
    return drawn;
  }

  // GetSize, SetProjectionMatrix and SetViewMatrix open the log, with the
  // reference camera's matrices for 640 x 480.
  void ExpectCameraSetUp()
  {
    // Guards the indexing below. A failed ASSERT leaves only this helper, not the calling test.
    // The fixed positions 0 to 2 also mean it cannot be used when a flagged scene item is applied
    // first.
    ASSERT_GE(FRenderer.Size(), 3u);
    EXPECT_EQ(LTRenderCall::GetSize, FRenderer[0].FCall);
    ASSERT_EQ(LTRenderCall::SetProjectionMatrix, FRenderer[1].FCall);
    EXPECT_TRUE(SameMatrix(FReference.GetProjectionMatrix(640.0f, 480.0f), FRenderer[1].FMatrix));
    ASSERT_EQ(LTRenderCall::SetViewMatrix, FRenderer[2].FCall);
    EXPECT_TRUE(SameMatrix(FReference.GetViewMatrix(), FRenderer[2].FMatrix));
    // Rendering must also leave the output size in the camera as its viewport.
    EXPECT_EQ(640.0f, FCamera.GetViewportWidth());
    EXPECT_EQ(480.0f, FCamera.GetViewportHeight());
  }

  LTScene FScene;
  LTRecordingRenderer FRenderer;
  // Built without a scene, so FScene does not own the cameras and they are destroyed as ordinary
  // members. Keeping FReference out of Render stops changes made to FCamera from reaching the
  // expected values.
  LTCamera FCamera{nullptr};
  LTCamera FReference{nullptr};
};

TEST_F(SceneRenderTest, EmptySceneStillSetsProjectionAndView)
{
  FScene.Render(&FRenderer, &FCamera);
  EXPECT_EQ("GetSize SetProjectionMatrix SetViewMatrix", FRenderer.CallNames());
  ExpectCameraSetUp();

  // The size goes to the projection every frame.
  FRenderer.ClearLog();
  FRenderer.SetOutputSize(800, 600);
  FScene.Render(&FRenderer, &FCamera);
  ASSERT_EQ(3u, FRenderer.Size());
  EXPECT_TRUE(SameMatrix(FReference.GetProjectionMatrix(800.0f, 600.0f), FRenderer[1].FMatrix));
}

TEST_F(SceneRenderTest, PlacementsWithoutInstancesDrawNothing)
{
  LTMaterial* material = nullptr;
  // This mesh would be drawn if the scene had no placements. With placements present, an entity
  // that no instance refers to is skipped.
  AddMesh(&material);
  LTPlacement* root = new LTPlacement(&FScene);
  root->SetMatrix(Translation(5.0f, 0.0f, 0.0f));
  LTInstance* empty = new LTInstance(&FScene);  // no entity
  empty->SetParent(root);

  FScene.Render(&FRenderer, &FCamera);
  ExpectCameraSetUp();
  // One world matrix for the root and one for the empty instance. The drawing calls are in the
  // filter so that any draw would show up in the string.
  EXPECT_EQ("SetWorldMatrix SetWorldMatrix",
            FRenderer.CallNames({LTRenderCall::SetWorldMatrix, LTRenderCall::SetMaterial,
                                 LTRenderCall::DrawTriangleFan, LTRenderCall::DrawTriangle}));
}

TEST_F(SceneRenderTest, TwoInstancesOfOneMeshDrawItTwiceWithTheirWorldMatrices)
{
  LTMaterial* material = nullptr;
  LTPolygonMesh* mesh = AddMesh(&material);
  LTMaterial* unusedMaterial = nullptr;
  AddMesh(&unusedMaterial);  // not instanced: never drawn

  LTPlacement* parent = new LTPlacement(&FScene);
  parent->SetMatrix(Translation(0.0f, 0.0f, 7.0f));
  LTInstance* first = new LTInstance(&FScene);
  first->SetEntity(mesh);
  first->SetMatrix(Translation(-3.0f, 0.0f, 0.0f));
  LTInstance* second = new LTInstance(&FScene);
  second->SetEntity(mesh);
  // Local to the parent: the world position is (3, 1, 0) + (0, 0, 7) = (3, 1, 7).
  second->SetMatrix(Translation(3.0f, 1.0f, 0.0f));
  second->SetParent(parent);

  FScene.Render(&FRenderer, &FCamera);
  ExpectCameraSetUp();
  // The parent sets its matrix and draws nothing; each instance then sets its own just before its
  // fan.
  EXPECT_EQ("SetWorldMatrix SetWorldMatrix DrawTriangleFan SetWorldMatrix DrawTriangleFan",
            FRenderer.CallNames({LTRenderCall::SetWorldMatrix, LTRenderCall::DrawTriangleFan}));
  EXPECT_EQ(std::vector<LTMaterial*>({material, material}), DrawnMaterials());

  // Each record carries the matrices in force at the time of its call, so the two draws of the
  // same mesh can be told apart.
  std::vector<const LTRenderRecord*> fans = FRenderer.Find(LTRenderCall::DrawTriangleFan);
  ASSERT_EQ(2u, fans.size());
  EXPECT_TRUE(SameMatrix(Translation(-3.0f, 0.0f, 0.0f), fans[0]->FWorldMatrix));
  // The world matrix, not the local one.
  EXPECT_TRUE(SameMatrix(Translation(3.0f, 1.0f, 7.0f), fans[1]->FWorldMatrix));
  EXPECT_TRUE(SameMatrix(FReference.GetViewMatrix(), fans[1]->FViewMatrix));
}

TEST_F(SceneRenderTest, WithoutPlacementsEntitiesDrawInListOrderWithoutWorldMatrix)
{
  LTMaterial* a = nullptr;
  LTMaterial* b = nullptr;
  LTMaterial* c = nullptr;
  AddMesh(&a);
  new LTSkeleton(&FScene);  // an entity that draws nothing
  // The entities are mesh a, skeleton, mesh b, mesh c. After the deletion mesh c sits in slot 2
  // behind the skeleton, which leaves no material record.
  LTPolygonMesh* second = AddMesh(&b);
  AddMesh(&c);
  delete second;  // the last entity takes its place: a, c

  // Planted before the frame and then dropped from the log. Seeing it on the fans below shows that
  // Render neither sets nor resets the world matrix without placements.
  FRenderer.SetWorldMatrix(Translation(9.0f, 9.0f, 9.0f));
  FRenderer.ClearLog();
  FScene.Render(&FRenderer, &FCamera);
  ExpectCameraSetUp();
  EXPECT_EQ(0, FRenderer.Count(LTRenderCall::SetWorldMatrix));
  EXPECT_EQ(std::vector<LTMaterial*>({a, c}), DrawnMaterials());
  for (const LTRenderRecord* fan : FRenderer.Find(LTRenderCall::DrawTriangleFan))
    EXPECT_TRUE(SameMatrix(Translation(9.0f, 9.0f, 9.0f), fan->FWorldMatrix));

  // RenderEntities alone touches no matrix either.
  FRenderer.ClearLog();
  FScene.RenderEntities(&FRenderer);
  // The matrix calls are in the filter so that their absence is checked too.
  EXPECT_EQ("SetMaterial DrawTriangleFan SetMaterial DrawTriangleFan",
            FRenderer.CallNames({LTRenderCall::SetMaterial, LTRenderCall::DrawTriangleFan,
                                 LTRenderCall::SetWorldMatrix, LTRenderCall::SetViewMatrix,
                                 LTRenderCall::SetProjectionMatrix}));
}

TEST_F(SceneRenderTest, TheFirstFlaggedSceneItemIsAppliedFirst)
{
  EXPECT_EQ(0, FScene.GetSceneItemCount());
  EXPECT_EQ(nullptr, FScene.FindFlaggedSceneItem());

  // The unflagged item comes first and a second flagged one last, so taking slot 0 or the last
  // flagged item would both give the wrong size.
  TestSceneItem* plain = new TestSceneItem(&FScene, 2.0f, false);
  TestSceneItem* flagged = new TestSceneItem(&FScene, 3.0f, true);
  new TestSceneItem(&FScene, 4.0f, true);
  ASSERT_EQ(3, FScene.GetSceneItemCount());
  EXPECT_EQ(plain, FScene.GetSceneItem(0));
  EXPECT_EQ(flagged, FScene.FindFlaggedSceneItem());

  FScene.Render(&FRenderer, &FCamera);
  // SetPointSize appears once, so the other flagged item is not applied, and it comes before any
  // camera call.
  EXPECT_EQ("SetPointSize GetSize SetProjectionMatrix SetViewMatrix", FRenderer.CallNames());
  EXPECT_EQ(3.0f, FRenderer[0].FSize);
}

} // namespace
