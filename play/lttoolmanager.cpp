/*
 * Turns mouse messages of the view into orbit, pan and dolly calls on the camera. HandleMessage
 * unpacks the position and passes it on: MouseDown starts a drag and fixes the pivot, MouseMove
 * turns the step since the previous position into one camera move, and MouseUp ends the drag. The
 * result asks for a repaint, so presses and releases give false.
 */
#include "play/lttoolmanager.h"

#include "common/ltmatrix.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltscene.h"

namespace
{

const float LT_ORBIT_RADIANS_PER_PIXEL = 0.01f;
const float LT_PIVOT_DISTANCE = 1e12f;
const float LT_TOOL_SCALE = 500.0f;

}  // namespace

LTToolManager::LTToolManager(LTScene* scene, LTCamera* camera) : FPivot(0.0f, 0.0f, 0.0f)
{
  Init(scene, camera);
}

LTToolManager::~LTToolManager()
{
}

void LTToolManager::Init(LTScene* scene, LTCamera* camera)
{
  FTool = LT_TOOL_ROTATE;
  FScale = LT_TOOL_SCALE;
  FScene = scene;
  FTarget = nullptr;
  FCamera = camera;
  FDragging = false;
  FLastX = 0;
  FLastY = 0;
}

void LTToolManager::SetTool(int tool)
{
  // Choosing the current tool again leaves a running drag alone.
  if (tool == FTool)
    return;
  FDragging = false;
  FTool = tool;
}

void LTToolManager::SetScene(LTScene* scene)
{
  if (scene == FScene)
    return;
  FDragging = false;
  FScene = scene;
}

LTBox& LTToolManager::GetTargetBox(LTBox& out) const
{
  // MouseMove ignores the returned reference and reads the box it passed in, so GetBounds has to
  // fill out as well.
  if (FTarget)
    return FTarget->GetBounds(out);
  if (FScene)
    return FScene->GetBounds(out);
  out = LTBox();
  return out;
}

bool LTToolManager::HandleMessage(LTWindowHandle window, unsigned message, LTWParam wParam,
                                  LTLParam lParam)
{
  (void)wParam;
  const int x = LTGetXLParam(lParam);
  const int y = LTGetYLParam(lParam);
  switch (message)
  {
  case LT_WM_MOUSEMOVE:
    return MouseMove(x, y);
  case LT_WM_LBUTTONDOWN:
    LTSetCapture(window);
    MouseDown(x, y);
    return false;
  case LT_WM_LBUTTONUP:
    LTReleaseCapture();
    MouseUp();
    return false;
  default:
    return false;
  }
}

bool LTToolManager::MouseDown(int x, int y)
{
  FDragging = true;
  FLastX = x;
  FLastY = y;
  if (FCamera)
  {
    const LTVector forward =
      FCamera->GetCameraMatrix().TransformDirection(LTVector(0.0f, 0.0f, 1.0f)).GetNormalized();
    // Set once per press, so the zoom steps of one drag share the same far point.
    FPivot = FCamera->GetPosition() + forward * LT_PIVOT_DISTANCE;
  }
  return false;
}

bool LTToolManager::MouseUp()
{
  FDragging = false;
  return false;
}

bool LTToolManager::MouseMove(int x, int y)
{
  const int dx = x - FLastX;
  const int dy = y - FLastY;
  // Each step is measured from the previous move, not from the press, so the camera gets
  // increments that add up over the drag.
  FLastX = x;
  FLastY = y;
  if (!FDragging || FTool == LT_TOOL_NONE || !FScene || !FCamera)
    return false;
  LTBox box;
  switch (FTool)
  {
  case LT_TOOL_ROTATE:
  case LT_TOOL_ROTATE_TOO:
    GetTargetBox(box);
    FCamera->Orbit(box.GetCenter(), float(dx) * LT_ORBIT_RADIANS_PER_PIXEL,
                   float(dy) * LT_ORBIT_RADIANS_PER_PIXEL);
    return true;
  case LT_TOOL_PAN:
  {
    GetTargetBox(box);
    // A diagonal of 1000 with the scale of 500 gives 2 units per pixel, so 10 pixels pan by 20.
    const float step = box.GetSize().Length() / FScale;
    FCamera->Pan(float(dx) * step, float(dy) * step);
    return true;
  }
  case LT_TOOL_ZOOM:
    GetTargetBox(box);
    FCamera->Dolly(FPivot, box.GetSize().Length() * float(dy) / FScale);
    return true;
  default:
    return false;
  }
}
