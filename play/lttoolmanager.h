#ifndef LTTOOLMANAGER_H
#define LTTOOLMANAGER_H

#include "common/ltbox.h"
#include "common/ltvector.h"
#include "platform/ltwindowservices.h"

class LTCamera;
class LTEntity;
class LTScene;

// Camera tools of the 3D view; other values are no tool.
constexpr int LT_TOOL_NONE = 0;
constexpr int LT_TOOL_ROTATE = 1;
constexpr int LT_TOOL_PAN = 2;
constexpr int LT_TOOL_ZOOM = 3;
constexpr int LT_TOOL_ROTATE_TOO = 4;  // rotates as well

// Turns left-button drags in the view into camera moves: rotate orbits the centre
// of the scene's box by 0.01 radians per pixel, pan and zoom move by the length of
// the box's diagonal / FScale per pixel. Owns nothing.
class LTToolManager
{
public:
  // Scene may be null; the camera is the one moved (not owned).
  LTToolManager(LTScene* scene, LTCamera* camera);
  virtual ~LTToolManager();

  LTToolManager(const LTToolManager&) = delete;
  LTToolManager& operator=(const LTToolManager&) = delete;

  void Init(LTScene* scene, LTCamera* camera);

  int GetTool() const { return FTool; }
  // Another tool ends a drag in progress.
  void SetTool(int tool);
  LTScene* GetScene() const { return FScene; }
  // Another scene ends a drag in progress.
  void SetScene(LTScene* scene);
  // The target's box, else the scene's, else the zero box.
  LTBox& GetTargetBox(LTBox& out) const;

  // Mouse messages of the view window (positions as signed 16-bit halves of
  // lParam); true when the camera was moved and the view must be repainted.
  bool HandleMessage(LTWindowHandle window, unsigned message, LTWParam wParam, LTLParam lParam);
  bool MouseDown(int x, int y);
  bool MouseUp();
  bool MouseMove(int x, int y);

  bool IsDragging() const { return FDragging; }
  const LTVector& GetPivot() const { return FPivot; }
  float GetScale() const { return FScale; }
  int GetLastX() const { return FLastX; }
  int GetLastY() const { return FLastY; }

protected:
  int FTool;
  float FScale;
  LTScene* FScene;
  LTEntity* FTarget;
  LTCamera* FCamera;
  bool FDragging;
  int FLastX;
  int FLastY;
  LTVector FPivot;  // 1e12 straight ahead of the camera when the button went down
};

#endif
