#ifndef LTCAMERA_H
#define LTCAMERA_H

#include "common/ltangles.h"
#include "common/ltbox.h"
#include "common/ltmatrix.h"
#include "common/ltvector.h"
#include "core/scene/ltchunk.h"

class LTScene;

// Projection kinds of LTCamera::SetProjection; any non-zero value is orthographic.
constexpr int LT_PROJECTION_PERSPECTIVE = 0;
constexpr int LT_PROJECTION_ORTHO = 1;

// Preset directions of LTCamera::FitToBox and GetBoxViewPoint: the centre of the
// box face named (-x, +x, +z, -z, +y, -y), or view 6, from +z a little above the
// centre. Any other value gives the centre.
constexpr int LT_VIEW_LEFT = 0;
constexpr int LT_VIEW_RIGHT = 1;
constexpr int LT_VIEW_FRONT = 2;
constexpr int LT_VIEW_BACK = 3;
constexpr int LT_VIEW_TOP = 4;
constexpr int LT_VIEW_BOTTOM = 5;
constexpr int LT_VIEW_ELEVATED = 6;

// The camera: a position and yaw, pitch, roll angles, from which it derives the
// view (world to camera) and camera-to-world matrices, and a perspective or
// orthographic projection for the viewport size. The three matrices are cached
// independently and rebuilt only after a change of their inputs; setters compare
// exactly and do nothing for an equal value. Camera space: +x right, +y up,
// +z forward.
class LTCamera : public LTChunk
{
public:
  // Registered with the scene (when not null) in kind list LT_KIND_CAMERA.
  explicit LTCamera(LTScene* scene);
  ~LTCamera() override;

  LTCamera(const LTCamera&) = delete;
  LTCamera& operator=(const LTCamera&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  int GetProjection() const { return FProjection; }
  void SetProjection(int projection);

  const LTVector& GetPosition() const { return FPosition; }
  void SetPosition(const LTVector& position);
  // Copies the angles into out.
  LTAngles& GetRotation(LTAngles& out) const;
  void SetRotation(LTAngles rotation);

  // The references stay valid for the camera's life.
  const LTMatrix& GetViewMatrix();
  const LTMatrix& GetCameraMatrix();

  float GetFieldOfView() const { return FFieldOfView; }
  float GetNear() const { return FNear; }
  float GetFar() const { return FFar; }
  float GetZoom() const { return FZoom; }
  void SetFieldOfView(float fieldOfView);
  void SetNear(float nearZ);
  void SetFar(float farZ);
  // Clamped to [FMinZoom, FMaxZoom]; not-a-number gives FMinZoom.
  void SetZoom(float zoom);
  float GetMinZoom() const { return FMinZoom; }
  float GetMaxZoom() const { return FMaxZoom; }

  float GetViewportWidth() const { return FViewportWidth; }
  float GetViewportHeight() const { return FViewportHeight; }
  void SetViewportSize(float width, float height);
  // SetViewportSize(width, height), then the projection, rebuilt when stale.
  const LTMatrix& GetProjectionMatrix(float width, float height);

  bool IsViewValid() const { return FViewValid; }
  bool IsCameraValid() const { return FCameraValid; }
  bool IsProjectionValid() const { return FProjectionValid; }

  // The point of the box that view names (see LT_VIEW_*); the centre for any
  // value outside 0..5.
  static LTVector& GetBoxViewPoint(const LTBox& box, int view, LTVector& out);
  // Places and aims the camera so that it frames box from the given view, and
  // sets the zoom to half the larger of the box's width and height.
  void FitToBox(const LTBox& box, int view);
  // Swings the camera about centre: pitchDelta about the horizontal axis the
  // yaw sets, then yawDelta about the vertical; the angles follow.
  void Orbit(const LTVector& centre, float yawDelta, float pitchDelta);
  // Moves dx to the camera's left and dy upward, in world units.
  void Pan(float dx, float dy);
  // Moves distance toward target, or, with projection 1, lowers the zoom by it.
  void Dolly(const LTVector& target, float distance);

protected:
  int FProjection;
  LTVector FPosition;
  LTAngles FRotation;
  bool FViewValid;
  LTMatrix FViewMatrix;
  bool FCameraValid;
  LTMatrix FCameraMatrix;
  float FFieldOfView;
  float FNear;
  float FFar;
  float FZoom;
  float FMinZoom;
  float FMaxZoom;
  float FViewportWidth;
  float FViewportHeight;
  bool FProjectionValid;
  LTMatrix FProjectionMatrix;

private:
  void UpdateViewMatrix();
  void UpdateCameraMatrix();
  void UpdateProjectionMatrix();
};

#endif
