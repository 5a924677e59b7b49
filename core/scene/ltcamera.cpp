/*
 * Derives the view, camera and projection matrices from a position, angles and lens settings, and
 * moves the camera by editing those inputs. Setters clear the valid flags of the matrices that
 * depend on them, and the getters rebuild on the next request. Code that writes a field directly,
 * as Orbit and Pan do, must clear the flags itself or the getters return old matrices.
 */
#include "core/scene/ltcamera.h"

#include "common/ltprojection.h"

LTCamera::LTCamera(LTScene* scene)
  : LTChunk(scene, LT_KIND_CAMERA),
    FProjection(LT_PROJECTION_PERSPECTIVE),
    FPosition(0.0f, 0.0f, 0.0f),
    FRotation(0.0f, 0.0f, 0.0f),
    FViewValid(false),
    FViewMatrix(),
    FCameraValid(false),
    FCameraMatrix(),
    FFieldOfView(0.7853982f),
    FNear(0.01f),
    FFar(3000.0f),
    FZoom(1.0f),
    FMinZoom(1e-8f),
    FMaxZoom(2147483648.0f),
    FViewportWidth(1.0f),
    FViewportHeight(1.0f),
    FProjectionValid(false),
    FProjectionMatrix()
{
}

LTCamera::~LTCamera()
{
}

int LTCamera::GetType() const
{
  return LT_CHUNK_CAMERA;
}

bool LTCamera::IsKindOf(int type) const
{
  return type == LT_CHUNK_CAMERA || LTChunk::IsKindOf(type);
}

bool LTCamera::CanRead() const
{
  return true;
}

bool LTCamera::CanWrite() const
{
  return true;
}

void LTCamera::SetProjection(int projection)
{
  if (projection == FProjection)
    return;
  FProjection = projection;
  FProjectionValid = false;
}

void LTCamera::SetPosition(const LTVector& position)
{
  if (!(position != FPosition))
    return;
  FPosition = position;
  FViewValid = false;
  FCameraValid = false;
}

LTAngles& LTCamera::GetRotation(LTAngles& out) const
{
  out = FRotation;
  return out;
}

void LTCamera::SetRotation(LTAngles rotation)
{
  if (!(rotation != FRotation))
    return;
  FRotation = rotation;
  FViewValid = false;
  FCameraValid = false;
}

const LTMatrix& LTCamera::GetViewMatrix()
{
  if (!FViewValid)
    UpdateViewMatrix();
  return FViewMatrix;
}

const LTMatrix& LTCamera::GetCameraMatrix()
{
  if (!FCameraValid)
    UpdateCameraMatrix();
  return FCameraMatrix;
}

void LTCamera::SetFieldOfView(float fieldOfView)
{
  if (fieldOfView == FFieldOfView)
    return;
  FFieldOfView = fieldOfView;
  FProjectionValid = false;
}

void LTCamera::SetNear(float nearZ)
{
  if (nearZ == FNear)
    return;
  FNear = nearZ;
  FProjectionValid = false;
}

void LTCamera::SetFar(float farZ)
{
  if (farZ == FFar)
    return;
  FFar = farZ;
  FProjectionValid = false;
}

void LTCamera::SetZoom(float zoom)
{
  float v;
  // The negated test also catches not-a-number, which would pass a plain less-than test. Clamping
  // comes before the comparison with FZoom, so repeated requests beyond a limit do not make the
  // projection stale.
  if (!(zoom >= FMinZoom))
    v = FMinZoom;
  else if (zoom > FMaxZoom)
    v = FMaxZoom;
  else
    v = zoom;
  if (v == FZoom)
    return;
  FZoom = v;
  FProjectionValid = false;
}

void LTCamera::SetViewportSize(float width, float height)
{
  if (width == FViewportWidth && height == FViewportHeight)
    return;
  FViewportWidth = width;
  FViewportHeight = height;
  FProjectionValid = false;
}

const LTMatrix& LTCamera::GetProjectionMatrix(float width, float height)
{
  // The size must be stored first, since a change of it is what marks the projection stale.
  // Callers that alternate between two sizes on one camera cause a rebuild at each call.
  SetViewportSize(width, height);
  if (!FProjectionValid)
    UpdateProjectionMatrix();
  return FProjectionMatrix;
}

void LTCamera::UpdateViewMatrix()
{
  // The translation comes first so that the camera sits at the origin when the rotations turn the
  // world about it.
  FViewMatrix.SetIdentity();
  FViewMatrix.Translate(-FPosition);
  FViewMatrix.RotateY(FRotation.GetYaw());
  FViewMatrix.RotateX(FRotation.GetPitch());
  FViewMatrix.RotateZ(FRotation.GetRoll());
  FViewValid = true;
}

void LTCamera::UpdateCameraMatrix()
{
  // The steps of UpdateViewMatrix in reverse order with opposite signs, which makes this matrix
  // its inverse. A change to one must be mirrored in the other, because Pan goes out through one
  // and back through the other.
  FCameraMatrix.SetIdentity();
  FCameraMatrix.RotateZ(-FRotation.GetRoll());
  FCameraMatrix.RotateX(-FRotation.GetPitch());
  FCameraMatrix.RotateY(-FRotation.GetYaw());
  FCameraMatrix.Translate(FPosition);
  FCameraValid = true;
}

void LTCamera::UpdateProjectionMatrix()
{
  // Only the orthographic matrix uses the zoom and only the perspective one the field of view,
  // though a change of either marks the projection stale.
  if (FProjection == LT_PROJECTION_PERSPECTIVE)
    FProjectionMatrix =
        LTPerspectiveMatrix(FViewportWidth, FViewportHeight, FFieldOfView, FNear, FFar);
  else
    FProjectionMatrix = LTOrthoMatrix(FZoom, FViewportWidth, FViewportHeight, FNear, FFar);
  FProjectionValid = true;
}

LTVector& LTCamera::GetBoxViewPoint(const LTBox& box, int view, LTVector& out)
{
  LTVector c = box.GetCenter();
  switch (view)
  {
  case LT_VIEW_LEFT:
    out = LTVector(box.FMin.x, c.y, c.z);
    break;
  case LT_VIEW_RIGHT:
    out = LTVector(box.FMax.x, c.y, c.z);
    break;
  case LT_VIEW_FRONT:
    out = LTVector(c.x, c.y, box.FMax.z);
    break;
  case LT_VIEW_BACK:
    out = LTVector(c.x, c.y, box.FMin.z);
    break;
  case LT_VIEW_TOP:
    out = LTVector(c.x, box.FMax.y, c.z);
    break;
  case LT_VIEW_BOTTOM:
    out = LTVector(c.x, box.FMin.y, c.z);
    break;
  default:
    out = c;
    break;
  }
  return out;
}

void LTCamera::FitToBox(const LTBox& box, int view)
{
  float s = FProjection == LT_PROJECTION_PERSPECTIVE ? 10.0f : 5.0f;
  LTVector c = box.GetCenter();
  LTMatrix scale;
  scale.ScaleAbout(c, s);
  // Scaling about the centre leaves the centre in place, so the factor affects only the distance
  // of the elevated view: with R = 20 the camera stands 20 along +z and about 6.7 up.
  LTBox big = scale.TransformBox(box);

  LTVector position;
  if (view == LT_VIEW_ELEVATED)
  {
    float R = big.GetRadius();
    // atan of 20 degrees taken in radians.
    position = LTVector(c.x, c.y + 0.33584237f * R, c.z + R);
  }
  else
  {
    // A cube around the centre puts the six face views at the same distance r, whatever the
    // proportions of the box.
    float r = box.GetRadius();
    LTVector half(r, r, r);
    LTBox cube(c - half, c + half);
    GetBoxViewPoint(cube, view, position);
  }
  SetPosition(position);
  SetRotation(LTAngles(position, big.GetCenter()));
  float w = box.GetWidth();
  float h = box.GetHeight();
  // A box 4 wide and 6 high gives zoom 3; its depth does not count.
  SetZoom(0.5f * (w > h ? w : h));
}

void LTCamera::Orbit(const LTVector& centre, float yawDelta, float pitchDelta)
{
  if (yawDelta == 0.0f && pitchDelta == 0.0f)
    return;
  float yaw = FRotation.GetYaw();
  LTMatrix m;
  m.Translate(-centre);
  // Turning by the yaw lines the camera's horizontal axis up with x, so RotateX pitches about that
  // axis; the opposite turn then restores the heading before yawDelta is applied.
  m.RotateY(yaw);
  m.RotateX(pitchDelta);
  m.RotateY(-yaw);
  m.RotateY(yawDelta);
  m.Translate(centre);
  FPosition = m.TransformPoint(FPosition);
  // The angles describe the view rotation, the inverse of the camera's own movement, so the deltas
  // are subtracted.
  FRotation.x -= yawDelta;
  FRotation.y -= pitchDelta;
  FViewValid = false;
  FCameraValid = false;
}

void LTCamera::Pan(float dx, float dy)
{
  if (dx == 0.0f && dy == 0.0f)
    return;
  // The camera's own position maps to the origin, up to rounding, so a pan of (2, 1) makes p (-2,
  // 1, 0). Both matrices must still belong to the old position, hence the flags are cleared only
  // afterwards.
  LTVector p = GetViewMatrix().TransformPoint(FPosition);
  p = p + LTVector(-dx, dy, 0.0f);
  FPosition = GetCameraMatrix().TransformPoint(p);
  FViewValid = false;
  FCameraValid = false;
}

void LTCamera::Dolly(const LTVector& target, float distance)
{
  if (distance == 0.0f)
    return;
  if (FProjection != LT_PROJECTION_ORTHO)
  {
    // The step is not limited by the gap: with the target 3 away, a distance of 5 ends 2 beyond
    // it, and a negative distance backs away.
    LTVector direction = (target - FPosition).GetNormalized();
    FPosition += direction * distance;
  }
  else
  {
    // Zoom 5 with distance 2 becomes 3; a distance larger than the zoom stops at FMinZoom through
    // the clamp.
    SetZoom(FZoom - distance);
  }
  FViewValid = false;
  FCameraValid = false;
}
