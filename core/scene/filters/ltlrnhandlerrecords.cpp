// Records of the chunk types, read and written field by field.
#include "core/scene/filters/ltlrnhandler.h"

#include "audio/ltsound.h"
#include "common/ltangles.h"
#include "common/ltbytes.h"
#include "common/ltmatrix.h"
#include "common/ltmemorystream.h"
#include "core/scene/filters/ltlrnreader.h"
#include "core/scene/filters/ltlrnwriter.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltbonechannel.h"
#include "core/scene/ltboneframe.h"
#include "core/scene/ltboneposition.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltplacement.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltskeleton.h"
#include "core/scene/ltskin.h"
#include "core/scene/ltskinvertex.h"
#include "core/scene/ltskinvertexlink.h"
#include "core/scene/ltspeechscript.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "imaging/ltjpghandler.h"

#include <cstdlib>
#include <new>

namespace
{

// Bytes of the smallest polygon entry: n, three indexes, three texture
// coordinates, the material (and the flags from mesh version 3).
constexpr int POLYGON_ENTRY_MIN = 2 + 3 * 4 + 3 * 8 + 4;
// Bytes of the smallest bone entry: empty name, parent, two matrix records of
// version 0, no indexes.
constexpr int BONE_ENTRY_MIN = 2 + 4 + 2 + 2 + 4;
// One skin link: bone index, offset, weight.
constexpr int SKIN_LINK_SIZE = 4 + 12 + 4;
// One morph vertex: index, position.
constexpr int MORPH_VERTEX_SIZE = 4 + 12;
// One bone position: index, matrix record of version 0.
constexpr int BONE_POSITION_MIN = 4 + 2;
// One track: id and count.
constexpr int TRACK_ENTRY_MIN = 4 + 4;

// Reads count items of itemSize bytes in pieces through a buffer on the stack
// and hands each to each(bytes, i); stops at the first failure, or when each
// answers false (as r.Take(code) does for a failure code).
template <class F>
void ReadRun(LTLRNReader& reader, int count, int itemSize, F each)
{
  unsigned char buffer[8192];
  // Whole items only: for 12-byte vectors this is 682 items, or 8184 of the 8192 bytes. A run of
  // 1000 vectors is read as 682 and then 318. itemSize must therefore lie between 1 and the buffer
  // size.
  const int perPiece = (int)sizeof(buffer) / itemSize;
  // The inner loop advances i, so the header has no step. The bytes given to each are overwritten
  // by the next piece and must not be kept.
  for (int i = 0; i < count && reader.IsOK();)
  {
    const int n = count - i < perPiece ? count - i : perPiece;
    if (!reader.ReadBytes(buffer, n * itemSize))
      return;
    for (int k = 0; k < n; k++, i++)
    {
      if (!each(buffer + k * itemSize, i))
        return;
    }
  }
}

LTVector DecodeVector(const unsigned char* p)
{
  return LTVector(LTGetFloat(p), LTGetFloat(p + 4),
                  LTGetFloat(p + 8));
}

// True when making parent the parent of placement would close a cycle. The
// hierarchy is a forest, so the climb ends; a placement without children can be
// no one's ancestor.
bool ClosesCycle(const LTPlacement* placement, const LTPlacement* parent)
{
  // Has to run before SetParent, because the climb below ends only while the hierarchy is still
  // free of cycles.
  if (parent == placement)
    return true;
  if (placement->GetChildCount() == 0)
    return false;
  // Suppose placement A already has B as its parent and B's record now names A. The climb starts
  // at A's parent, which is B itself, so the link is refused.
  for (const LTPlacement* p = parent->GetParent(); p; p = p->GetParent())
  {
    if (p == placement)
      return true;
  }
  return false;
}

}

// Material ------------------------------------------------------------------

int LTLRNHandler::ReadMaterial(LTLRNReader& r, LTMaterial* material)
{
  const int version = r.ReadInt16();
  // A version below 1 is a complete record without fields; the material keeps its constructor
  // values and the result is still LT_OK.
  if (!r.IsOK() || version < 1)
    return r.GetResult();
  // Each value is passed on only when it arrived: a record cut short leaves
  // the fields after the cut as the constructor gave them.
  const LTString name = r.ReadString();
  if (r.IsOK())
    material->SetName(name);
  const LTColor diffuse = r.ReadColor();
  if (r.IsOK())
    material->SetDiffuse(diffuse);
  const LTColor ambient = r.ReadColor();
  if (r.IsOK())
    material->SetAmbient(ambient);
  const LTColor specular = r.ReadColor();
  if (r.IsOK())
    material->SetSpecular(specular);
  const LTColor emissive = r.ReadColor();
  if (r.IsOK())
    material->SetEmissive(emissive);
  const float shininess = r.ReadFloat();
  if (r.IsOK())
    material->SetShininess(shininess);
  const float opacity = r.ReadFloat();
  if (r.IsOK())
    material->SetOpacity(opacity);
  // The texture chunk already exists even if its record comes later in the file; only the pointer
  // is stored here, so nothing may be read from the texture yet. With a null answer the material
  // keeps the texture it had.
  if (LTTexture* texture = r.ReadReference<LTTexture>(LT_CHUNK_TEXTURE))
    material->SetTexture(texture);
  return r.GetResult();
}

int LTLRNHandler::WriteMaterial(LTLRNWriter& w, LTMaterial* material)
{
  // The fields must go out in the order in which ReadMaterial takes them, as nothing in the record
  // marks where a field begins. The writer holds on to the first failure, so one GetResult at the
  // end is enough.
  w.WriteInt16(1);
  w.WriteString(material->GetName());
  w.WriteColor(material->GetDiffuse());
  w.WriteColor(material->GetAmbient());
  w.WriteColor(material->GetSpecular());
  w.WriteColor(material->GetEmissive());
  w.WriteFloat(material->GetShininess());
  w.WriteFloat(material->GetOpacity());
  w.WriteReference(material->GetTexture());
  return w.GetResult();
}

// Texture -------------------------------------------------------------------

int LTLRNHandler::ReadTexture(LTLRNReader& r, LTTexture* texture)
{
  const int version = r.ReadInt16();
  if (!r.IsOK() || version < 1)
    return r.GetResult();
  texture->SetName(r.ReadString());
  const bool embedded = r.ReadFlag();
  // Must come before GetBitmap below, which is expected to deliver the bitmap of an embedded
  // texture. A refusal is reported as exhausted memory.
  if (r.IsOK() && !texture->SetEmbedded(embedded))
    r.Take(LT_ERR_NO_MEMORY);
  // Version 1 has no such byte. Reading one there would shift the image and the file name by a
  // byte.
  texture->SetCompressed(version >= 2 ? r.ReadFlag() : false);
  if (embedded && r.IsOK())
  {
    LTBitmap* bitmap = texture->GetBitmap();
    if (!bitmap)
      r.Take(LT_ERR_NO_MEMORY);
    else if (texture->GetCompressed())
    {
      // A stored data block around a JPEG stream. Whether the stream decodes
      // does not stop the file (the bitmap stays as the decoder left it); only
      // memory running out does.
      LTMemoryStream jpeg;
      // The block is taken from the file stream as a whole before decoding starts, so wherever the
      // decoder stops, the file stream stands at the file name that follows.
      if (r.Take(jpeg.LoadFromStream(r.GetStream())))
      {
        LTJPGHandler decoder;
        if (decoder.Read(&jpeg, bitmap) == LT_ERR_NO_MEMORY)
          r.Take(LT_ERR_NO_MEMORY);
      }
    }
    else
      r.Take(bitmap->ReadFromStream(r.GetStream()));
  }
  texture->SetFileName(r.ReadString());
  return r.GetResult();
}

int LTLRNHandler::WriteTexture(LTLRNWriter& w, LTTexture* texture)
{
  // ReadTexture treats versions 2 and 3 alike: its only test beyond the first is for the
  // compressed flag.
  w.WriteInt16(3);
  w.WriteString(texture->GetName());
  w.WriteFlag(texture->IsEmbedded());
  w.WriteFlag(texture->GetCompressed());
  if (texture->IsEmbedded() && w.IsOK())
  {
    LTBitmap empty;
    LTBitmap* bitmap = texture->GetBitmap();
    // An embedded flag promises image data to the reader, so a texture without a bitmap writes an
    // empty one to keep the fields in step.
    if (!bitmap)
      bitmap = &empty;
    if (texture->GetCompressed())
    {
      // An empty image has no JPEG form: it is stored as an empty block, which
      // reads back as an empty bitmap.
      LTMemoryStream jpeg;
      if (bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0)
      {
        LTJPGHandler encoder;
        const int code = encoder.WriteQuality(&jpeg, bitmap, texture->GetQuality());
        // The encoder writes to memory, where a failed write means that memory ran out. Other
        // codes pass unchanged, and LT_OK leaves the writer as it was.
        w.Take(code == LT_ERR_WRITE ? LT_ERR_NO_MEMORY : code);
      }
      if (w.IsOK())
        w.Take(jpeg.SaveToStream(w.GetStream()));
    }
    else
      w.Take(bitmap->WriteToStream(w.GetStream()));
  }
  w.WriteString(texture->GetFileName());
  return w.GetResult();
}

// Polygon mesh --------------------------------------------------------------

int LTLRNHandler::ReadPolygonMesh(LTLRNReader& r, LTPolygonMesh* mesh)
{
  const int version = r.ReadInt16();
  if (!r.IsOK() || version < 1)
    return r.GetResult();

  const int first = mesh->GetVertexCount();
  // From version 3 each vertex is stored twice, as a position and as an original position, so it
  // costs 24 bytes instead of 12. With 1200 bytes left in the stream, a version 3 mesh can claim
  // at most 50 vertices.
  const int vertexCount = r.ReadCount(version >= 3 ? 24 : 12);
  if (r.CanReserve() && !mesh->SetVertexCapacity(first + vertexCount))
    r.Take(LT_ERR_NO_MEMORY);
  // AddVertex answers with a negative number on failure. Take then records the code and returns
  // false, which ends the run.
  ReadRun(r, vertexCount, 12, [&](const unsigned char* p, int) {
    return mesh->AddVertex(DecodeVector(p)) >= 0 || r.Take(LT_ERR_NO_MEMORY);
  });
  if (version >= 3)
  {
    // The originals form a second complete list after all the positions, so they are matched to
    // the vertices by index in a run of their own. For older versions they stay as AddVertex left
    // them.
    ReadRun(r, vertexCount, 12, [&](const unsigned char* p, int i) {
      mesh->SetOriginalVertex(first + i, DecodeVector(p));
      return true;
    });
  }

  // 42 bytes for a triangle, or 46 with the flags of version 3. A quad takes 54 or 58.
  const int entryMin = POLYGON_ENTRY_MIN + (version >= 3 ? 4 : 0);
  const int polygonCount = r.ReadCount(entryMin);
  if (r.CanReserve() && !mesh->SetPolygonCapacity(mesh->GetPolygonCount() + polygonCount))
    r.Take(LT_ERR_NO_MEMORY);
  // The entries are taken from the stream in pieces. A piece never reaches
  // past the list: it holds at most the bytes that the entries still to come
  // take at the least (the current one at its known size).
  unsigned char buffer[8192];
  // Bytes from used up to have are read but not yet consumed; fill moves them to the front before
  // it reads more.
  int have = 0;
  int used = 0;
  // Makes at least need unread bytes available. entrySize is what the current entry is known to
  // take: the minimum until its corner count has been seen, the exact size after that. False means
  // that the read failed and the reader holds the code.
  auto fill = [&](int entry, int need, int entrySize) {
    if (have - used >= need)
      return true;
    const int tail = have - used;
    // Copying upwards is right for overlapping ranges here, because the destination never lies
    // above the source.
    for (int k = 0; k < tail; k++)
      buffer[k] = buffer[used + k];
    have = tail;
    used = 0;
    // Two version 3 polygons first give 46 + 46 = 92 bytes. If the first is a quad of 58, 34 bytes
    // remain for the second; it needs 46, so the next call computes 46 + 0 - 34 = 12 and reads
    // exactly to the end of the list. Asking for more would swallow part of the mesh name.
    const int64_t safe = entrySize + (int64_t)(polygonCount - entry - 1) * entryMin - tail;
    const int space = (int)sizeof(buffer) - tail;
    const int want = safe < space ? (int)safe : space;
    if (!r.ReadBytes(buffer + have, want))
      return false;
    have += want;
    return true;
  };
  // Neighbouring polygons with the same material are resolved once. The start values match each
  // other: index -1 stands for no material, so such polygons need no lookup at all.
  int cachedIndex = -1;
  LTMaterial* cachedMaterial = nullptr;
  for (int i = 0; i < polygonCount && r.IsOK(); i++)
  {
    // The corner count first: nothing else of the entry is read for a count
    // that is not 3 or 4.
    if (!fill(i, 2, entryMin))
      break;
    const int n = LTGetInt16(buffer + used);
    if (n != 3 && n != 4)
    {
      r.Take(LT_ERR_CORRUPT);
      break;
    }
    const int size = 2 + n * 12 + 4 + (version >= 3 ? 4 : 0);
    // Brings the rest of the entry in, so that it lies in one piece in the buffer. The pointer b
    // taken next is good only until the following fill, which may move or overwrite the bytes.
    if (!fill(i, size, size))
      break;
    const unsigned char* b = buffer + used + 2;
    used += size;
    int indexes[4];
    for (int k = 0; k < n; k++)
    {
      // Indexes count within this record's own vertices. A bad one does not leave the loop at
      // once, but the IsOK test further down stops before a polygon is made from it.
      indexes[k] = LTGetInt32(b + 4 * k);
      if (indexes[k] < 0 || indexes[k] >= vertexCount)
        r.Take(LT_ERR_CORRUPT);
    }
    // Behind the corner count an entry holds n indexes of 4 bytes, n coordinate pairs of 8, the
    // material and the flags. For a quad the pairs start at byte 16, the material at 48 and the
    // flags at 52.
    const int materialIndex = LTGetInt32(b + 12 * n);
    if (materialIndex != cachedIndex)
    {
      cachedMaterial = static_cast<LTMaterial*>(r.Resolve(materialIndex, LT_CHUNK_MATERIAL));
      cachedIndex = r.IsOK() ? materialIndex : -1;
    }
    if (!r.IsOK())
      break;
    LTPolygon* polygon = mesh->CreatePolygon(n, indexes);
    if (!polygon)
    {
      r.Take(LT_ERR_NO_MEMORY);
      break;
    }
    for (int k = 0; k < n; k++)
    {
      const unsigned char* uv = b + 4 * n + 8 * k;
      polygon->SetTexCoord(k, LTTexCoord(LTGetFloat(uv), LTGetFloat(uv + 4)));
    }
    if (cachedMaterial)
      polygon->SetMaterial(cachedMaterial);
    if (version >= 3)
      polygon->SetFlags(LTGetInt32(b + 12 * n + 4));
  }

  // Name and shading flag come after the polygon list, so an older record simply ends earlier.
  // Each may be read only from the version that stores it.
  if (version >= 2)
    mesh->SetName(r.ReadString());
  if (version >= 3)
    mesh->SetShaded(r.ReadFlag());
  return r.GetResult();
}

int LTLRNHandler::WritePolygonMesh(LTLRNWriter& w, LTPolygonMesh* mesh)
{
  w.WriteInt16(3);
  const int vertexCount = mesh->GetVertexCount();
  w.WriteInt32(vertexCount);
  for (int i = 0; i < vertexCount && w.IsOK(); i++)
    w.WriteVector(*mesh->GetVertex(i));
  // A separate loop, not merged with the one above: ReadPolygonMesh expects all positions first
  // and then all originals.
  for (int i = 0; i < vertexCount && w.IsOK(); i++)
    w.WriteVector(*mesh->GetOriginalVertex(i));
  const int polygonCount = mesh->GetPolygonCount();
  w.WriteInt32(polygonCount);
  for (int i = 0; i < polygonCount && w.IsOK(); i++)
  {
    LTPolygon* polygon = mesh->GetPolygon(i);
    const int n = polygon->GetCount();
    // ReadPolygonMesh accepts only 3 or 4 here and derives the size of the entry from it.
    w.WriteInt16((int16_t)n);
    for (int k = 0; k < n; k++)
      w.WriteInt32(polygon->GetVertexIndex(k));
    for (int k = 0; k < n; k++)
      w.WriteTexCoord(polygon->GetTexCoord(k));
    w.WriteReference(polygon->GetMaterial());
    w.WriteInt32(polygon->GetFlags());
  }
  w.WriteString(mesh->GetName());
  w.WriteFlag(mesh->GetShaded());
  return w.GetResult();
}

// Camera --------------------------------------------------------------------

int LTLRNHandler::ReadCamera(LTLRNReader& r, LTCamera* camera)
{
  // Every field is read whatever the version says.
  // Each value is passed on only when it arrived, as for the material.
  r.ReadInt16();
  const LTString name = r.ReadString();
  if (r.IsOK())
    camera->SetName(name);
  const int projection = r.ReadInt32();
  if (r.IsOK())
    camera->SetProjection(projection);
  const LTVector position = r.ReadVector();
  if (r.IsOK())
    camera->SetPosition(position);
  LTAngles rotation;
  // The current rotation is loaded first because a rotation record may consist of its version
  // alone; the camera then keeps the angles it had.
  camera->GetRotation(rotation);
  r.ReadAngles(rotation);
  if (r.IsOK())
    camera->SetRotation(rotation);
  const float fieldOfView = r.ReadFloat();
  if (r.IsOK())
    camera->SetFieldOfView(fieldOfView);
  const float nearZ = r.ReadFloat();
  if (r.IsOK())
    camera->SetNear(nearZ);
  const float farZ = r.ReadFloat();
  if (r.IsOK())
    camera->SetFar(farZ);
  const float zoom = r.ReadFloat();
  if (r.IsOK())
    camera->SetZoom(zoom);
  return r.GetResult();
}

int LTLRNHandler::WriteCamera(LTLRNWriter& w, LTCamera* camera)
{
  w.WriteInt16(1);
  w.WriteString(camera->GetName());
  w.WriteInt32(camera->GetProjection());
  w.WriteVector(camera->GetPosition());
  LTAngles rotation;
  // The local only gives GetRotation a place to put the angles.
  w.WriteAngles(camera->GetRotation(rotation));
  w.WriteFloat(camera->GetFieldOfView());
  w.WriteFloat(camera->GetNear());
  w.WriteFloat(camera->GetFar());
  w.WriteFloat(camera->GetZoom());
  return w.GetResult();
}

// Placement and instance ----------------------------------------------------

int LTLRNHandler::ReadPlacement(LTLRNReader& r, LTPlacement* placement)
{
  const int version = r.ReadInt16();
  if (!r.IsOK() || version < 1)
    return r.GetResult();
  if (LTPlacement* parent = r.ReadReference<LTPlacement>(LT_CHUNK_PLACEMENT))
  {
    // The test precedes SetParent since the file may name any placement, including this one or one
    // of its descendants. A cycle counts as invalid content, a refused SetParent as exhausted
    // memory.
    if (ClosesCycle(placement, parent))
      r.Take(LT_ERR_CORRUPT);
    else if (!placement->SetParent(parent))
      r.Take(LT_ERR_NO_MEMORY);
  }
  // A matrix record of version 0 brings no values, so the placement then receives the matrix as
  // constructed here.
  LTMatrix matrix;
  r.ReadMatrix(matrix);
  placement->SetMatrix(matrix);
  placement->SetName(r.ReadString());
  return r.GetResult();
}

int LTLRNHandler::WritePlacement(LTLRNWriter& w, LTPlacement* placement)
{
  w.WriteInt16(1);
  // Only the parent is stored; the lists of children form again as ReadPlacement calls SetParent
  // for each child.
  w.WriteReference(placement->GetParent());
  w.WriteMatrix(placement->GetMatrix());
  w.WriteString(placement->GetName());
  return w.GetResult();
}

int LTLRNHandler::ReadInstance(LTLRNReader& r, LTInstance* instance)
{
  // The entity follows the placement part even when that part is only its
  // version.
  ReadPlacement(r, instance);
  // No record has the type LT_CHUNK_ENTITY itself, so the reference must lead to a chunk of a
  // derived class. If the placement part failed, the reader still holds that failure and returns
  // it below.
  if (LTEntity* entity = r.ReadReference<LTEntity>(LT_CHUNK_ENTITY))
    instance->SetEntity(entity);
  return r.GetResult();
}

int LTLRNHandler::WriteInstance(LTLRNWriter& w, LTInstance* instance)
{
  // The result can be dropped because the writer remembers it. The entity must directly follow, as
  // ReadInstance looks for it there.
  WritePlacement(w, instance);
  w.WriteReference(instance->GetEntity());
  return w.GetResult();
}

// Skeleton ------------------------------------------------------------------

int LTLRNHandler::ReadSkeleton(LTLRNReader& r, LTSkeleton* skeleton)
{
  // No version test before the skin.
  const int version = r.ReadInt16();
  skeleton->SetName(r.ReadString());
  if (LTPolygonMesh* mesh = r.ReadReference<LTPolygonMesh>(LT_CHUNK_POLYGONMESH))
    skeleton->SetMesh(mesh);

  // Bone numbers in the record count from 0, while the skeleton may already hold bones. With 2
  // present, bone 1 of the record is bone 3 of the skeleton.
  const int first = skeleton->GetBoneCount();
  const int boneCount = r.ReadCount(BONE_ENTRY_MIN);
  if (r.CanReserve() && !skeleton->SetBoneCapacity(first + boneCount))
    r.Take(LT_ERR_NO_MEMORY);
  for (int i = 0; i < boneCount && r.IsOK(); i++)
  {
    LTBone* bone = new (std::nothrow) LTBone(skeleton);
    // The constructor adds the bone to the skeleton and cannot return an error; a bone that does
    // not name this skeleton was not taken in and is still owned here.
    if (!bone || bone->GetSkeleton() != skeleton)
    {
      delete bone;
      r.Take(LT_ERR_NO_MEMORY);
      break;
    }
    bone->SetName(r.ReadString());
    // Kept as a number for now, because a parent may stand later in the list than its child.
    // LinkBones turns the numbers into links once all bones are there.
    bone->SetParentIndex(r.ReadInt32());
    // The local matrix is stored twice; the second record wins field by field.
    LTMatrix matrix;
    r.ReadMatrix(matrix);
    r.ReadMatrix(matrix);
    bone->SetMatrix(matrix);
    const int indexCount = r.ReadCount(4);
    // The count has been checked against the remaining stream at 4 bytes per index, so the
    // reservation cannot be far larger than the data behind it.
    if (r.CanReserve() && !bone->SetIndexCapacity(indexCount))
      r.Take(LT_ERR_NO_MEMORY);
    ReadRun(r, indexCount, 4, [&](const unsigned char* p, int) {
      return bone->AddIndex(LTGetInt32(p)) || r.Take(LT_ERR_NO_MEMORY);
    });
  }
  // Parent indexes outside the bones, a bone naming itself and cycles are
  // refused here (LT_ERR_CORRUPT), before the root and the skin look at bones.
  if (r.IsOK())
    r.Take(skeleton->LinkBones(false));

  const int root = r.ReadIndex(boneCount);
  // A negative index means no root or a failed read; in both cases the skeleton's root is left
  // alone.
  if (root >= 0)
    skeleton->SetRootBone(skeleton->GetBone(first + root));

  // A version 1 record ends with the root index, so nothing more may be taken from the stream for
  // it.
  if (version >= 2)
  {
    LTSkin* skin = skeleton->GetSkin();
    // Each skin vertex takes at least the 4 bytes of its own link count.
    const int vertexCount = r.ReadCount(4);
    // A missing skin matters only if there are vertices to add; an empty list passes without one.
    if (vertexCount > 0 && !skin)
      r.Take(LT_ERR_NO_MEMORY);
    for (int i = 0; i < vertexCount && r.IsOK(); i++)
    {
      const int linkCount = r.ReadCount(SKIN_LINK_SIZE);
      LTSkinVertex* vertex = new (std::nothrow) LTSkinVertex;
      if (!vertex)
      {
        r.Take(LT_ERR_NO_MEMORY);
        break;
      }
      ReadRun(r, linkCount, SKIN_LINK_SIZE, [&](const unsigned char* p, int) {
        // -1 is a link without bone.
        const int index = LTGetInt32(p);
        // With 3 bones, -1 to 2 are accepted. The test comes before GetBone, which is asked only
        // for bones of this record.
        if (index < -1 || index >= boneCount)
          return r.Take(LT_ERR_CORRUPT);
        LTBone* bone = index < 0 ? nullptr : skeleton->GetBone(first + index);
        // The 20 bytes of a link are the bone index at 0, the offset at 4 and the weight at 16, an
        // unsigned 32-bit number and not a float.
        return vertex->AddLink(bone, DecodeVector(p + 4), LTGetUInt32(p + 16)) ||
               r.Take(LT_ERR_NO_MEMORY);
      });
      // AddVertex takes ownership when it succeeds; otherwise the vertex is deleted here. Since
      // the reader keeps its first failure, the memory code set below counts only when AddVertex
      // itself refused.
      if (!r.IsOK() || !skin->AddVertex(vertex))
      {
        delete vertex;
        r.Take(LT_ERR_NO_MEMORY);
      }
    }
  }
  return r.GetResult();
}

int LTLRNHandler::WriteSkeleton(LTLRNWriter& w, LTSkeleton* skeleton)
{
  w.WriteInt16(2);
  w.WriteString(skeleton->GetName());
  w.WriteReference(skeleton->GetMesh());
  const int boneCount = skeleton->GetBoneCount();
  w.WriteInt32(boneCount);
  for (int i = 0; i < boneCount && w.IsOK(); i++)
  {
    const LTBone* bone = skeleton->GetBone(i);
    w.WriteString(bone->GetName());
    // The parent is stored as its position in this skeleton's list, and as -1 for a bone without
    // parent.
    w.WriteInt32(skeleton->IndexOfBone(bone->GetParent()));
    w.WriteMatrix(bone->GetMatrix());
    // ReadSkeleton takes two matrix records per bone, so the second copy is part of the format.
    // Leaving it out would shift everything after it.
    w.WriteMatrix(bone->GetMatrix());
    const int indexCount = bone->GetIndexCount();
    w.WriteInt32(indexCount);
    for (int k = 0; k < indexCount; k++)
      w.WriteInt32(bone->GetIndex(k));
  }
  w.WriteInt32(skeleton->IndexOfBone(skeleton->GetRootBone()));
  const LTSkin* skin = skeleton->GetSkin();
  // A skeleton without skin writes a count of 0, because version 2 always has this field.
  const int vertexCount = skin ? skin->GetVertexCount() : 0;
  w.WriteInt32(vertexCount);
  for (int i = 0; i < vertexCount && w.IsOK(); i++)
  {
    const LTSkinVertex* vertex = skin->GetVertex(i);
    const int linkCount = vertex->GetLinkCount();
    w.WriteInt32(linkCount);
    for (int k = 0; k < linkCount; k++)
    {
      const LTSkinVertexLink* link = vertex->GetLink(k);
      // A link without bone, or to a bone of another skeleton, is -1.
      w.WriteInt32(skeleton->IndexOfBone(link->FBone));
      w.WriteVector(link->FOffset);
      w.WriteUInt32(link->FWeight);
    }
  }
  return w.GetResult();
}

// Morph channel -------------------------------------------------------------

int LTLRNHandler::ReadMorphChannel(LTLRNReader& r, LTMorphChannel* channel)
{
  // No version test before the chunk name.
  const int version = r.ReadInt16();
  channel->SetLabel(r.ReadString());
  const int first = channel->GetFrameCount();
  // A frame takes at least its vertex count and, from version 3, the 2 bytes of an empty name. The
  // names stand in a later list but are already counted here.
  const int frameCount = r.ReadCount(4 + (version >= 3 ? 2 : 0));
  for (int i = 0; i < frameCount && r.IsOK(); i++)
  {
    const int vertexCount = r.ReadCount(MORPH_VERTEX_SIZE);
    LTMorphFrame* frame = new (std::nothrow) LTMorphFrame;
    // If the frame could not be made, the failure is recorded before ReadRun starts. ReadRun then
    // calls nothing, so the lambda never touches the null pointer.
    if (!frame || (r.CanReserve() && !frame->ReserveVertices(vertexCount)))
      r.Take(LT_ERR_NO_MEMORY);
    ReadRun(r, vertexCount, MORPH_VERTEX_SIZE, [&](const unsigned char* p, int) {
      return frame->AddVertex(LTGetInt32(p), DecodeVector(p + 4)) ||
             r.Take(LT_ERR_NO_MEMORY);
    });
    // From a successful AddFrame on, the channel owns the frame. A frame cut short by a failure is
    // deleted instead of being added half filled.
    if (!r.IsOK() || !channel->AddFrame(frame))
    {
      delete frame;
      r.Take(LT_ERR_NO_MEMORY);
    }
  }
  if (version >= 2)
    channel->SetName(r.ReadString());
  if (version >= 3)
  {
    // The frame names follow the channel name as a list of their own, so they are assigned in a
    // second pass. Adding first skips the frames the channel held before this record.
    for (int i = 0; i < frameCount && r.IsOK(); i++)
    {
      const LTString name = r.ReadString();
      if (r.IsOK())
        channel->GetFrame(first + i)->SetName(name);
    }
  }
  if (version >= 4)
  {
    // The target may be a chunk of any class.
    if (LTChunk* target = r.ReadReference(LT_CHUNK_CHUNK))
      channel->SetTarget(target);
  }
  return r.GetResult();
}

int LTLRNHandler::WriteMorphChannel(LTLRNWriter& w, LTMorphChannel* channel)
{
  w.WriteInt16(4);
  w.WriteString(channel->GetLabel());
  const int frameCount = channel->GetFrameCount();
  w.WriteInt32(frameCount);
  for (int i = 0; i < frameCount && w.IsOK(); i++)
  {
    const LTMorphFrame* frame = channel->GetFrame(i);
    const int vertexCount = frame->GetVertexCount();
    w.WriteInt32(vertexCount);
    for (int k = 0; k < vertexCount && w.IsOK(); k++)
    {
      const LTMorphVertex* vertex = frame->GetVertex(k);
      w.WriteInt32(vertex->FIndex);
      w.WriteVector(vertex->FPosition);
    }
  }
  w.WriteString(channel->GetName());
  // Kept apart from the frame loop above because ReadMorphChannel expects the names only after the
  // channel name.
  for (int i = 0; i < frameCount && w.IsOK(); i++)
    w.WriteString(channel->GetFrame(i)->GetName());
  w.WriteReference(channel->GetTarget());
  return w.GetResult();
}

// Bone channel --------------------------------------------------------------

int LTLRNHandler::ReadBoneChannel(LTLRNReader& r, LTBoneChannel* channel)
{
  r.ReadInt16();
  if (LTSkeleton* skeleton = r.ReadReference<LTSkeleton>(LT_CHUNK_SKELETON))
    channel->FSkeleton = skeleton;
  const int frameCount = r.ReadCount(4);
  for (int i = 0; i < frameCount && r.IsOK(); i++)
  {
    // A position takes at least 6 bytes: the bone index and the version of its matrix record.
    const int positionCount = r.ReadCount(BONE_POSITION_MIN);
    LTBoneFrame* frame = new (std::nothrow) LTBoneFrame;
    if (!frame)
      r.Take(LT_ERR_NO_MEMORY);
    for (int k = 0; k < positionCount && r.IsOK(); k++)
    {
      const int bone = r.ReadInt32();
      // Declared inside the loop so that a matrix record of version 0 yields a newly constructed
      // matrix and not the values of the previous position.
      LTMatrix matrix;
      r.ReadMatrix(matrix);
      if (r.IsOK() && !frame->AddPosition(bone, matrix))
        r.Take(LT_ERR_NO_MEMORY);
    }
    // Also reached when the frame could not be allocated: the failure is then already recorded,
    // AddFrame is not called, and deleting null does nothing.
    if (!r.IsOK() || !channel->AddFrame(frame))
    {
      delete frame;
      r.Take(LT_ERR_NO_MEMORY);
    }
  }
  return r.GetResult();
}

int LTLRNHandler::WriteBoneChannel(LTLRNWriter& w, LTBoneChannel* channel)
{
  w.WriteInt16(1);
  w.WriteReference(channel->FSkeleton);
  const int frameCount = channel->GetFrameCount();
  w.WriteInt32(frameCount);
  for (int i = 0; i < frameCount && w.IsOK(); i++)
  {
    const LTBoneFrame* frame = channel->GetFrame(i);
    const int positionCount = frame->GetPositionCount();
    w.WriteInt32(positionCount);
    for (int k = 0; k < positionCount && w.IsOK(); k++)
    {
      const LTBonePosition* position = frame->GetPosition(k);
      w.WriteInt32(position->FBoneIndex);
      w.WriteMatrix(position->FMatrix);
    }
  }
  return w.GetResult();
}

// Audio clip ----------------------------------------------------------------

int LTLRNHandler::ReadAudioClip(LTLRNReader& r, LTAudioClip* clip)
{
  r.ReadInt16();
  clip->SetName(r.ReadString());
  // The flag says whether a sound follows; without it the record ends here and the clip's sound is
  // not touched.
  if (r.ReadFlag())
  {
    LTSound* sound = new (std::nothrow) LTSound;
    if (!sound)
      r.Take(LT_ERR_NO_MEMORY);
    else if (!r.Take(sound->ReadFromStream(r.GetStream())) || !clip->SetSound(sound))
    {
      // Two cases meet here: the sound could not be read, or the clip did not accept it. Ownership
      // has not passed in either. A read failure keeps its own code, so the memory code below
      // applies only to the second case.
      delete sound;
      r.Take(LT_ERR_NO_MEMORY);
    }
  }
  return r.GetResult();
}

int LTLRNHandler::WriteAudioClip(LTLRNWriter& w, LTAudioClip* clip)
{
  w.WriteInt16(1);
  w.WriteString(clip->GetName());
  LTSound* sound = clip->GetSound();
  // The flag must agree with what follows, since ReadAudioClip decides by it alone whether to read
  // sound data.
  w.WriteFlag(sound != nullptr);
  if (sound && w.IsOK())
    w.Take(sound->WriteToStream(w.GetStream(), false));
  return w.GetResult();
}

// Speech script -------------------------------------------------------------

int LTLRNHandler::ReadSpeechScript(LTLRNReader& r, LTSpeechScript* script)
{
  r.ReadInt16();
  script->SetName(r.ReadString());
  const int rate = r.ReadInt32();
  if (r.IsOK())
    script->SetRate(rate);
  // The smallest track is 8 bytes, its id and a count of 0.
  const int trackCount = r.ReadCount(TRACK_ENTRY_MIN);
  for (int i = 0; i < trackCount && r.IsOK(); i++)
  {
    const int id = r.ReadInt32();
    // The values are read (and bounded by the stream) before the track is made.
    const int count = r.ReadCount(4);
    unsigned char* values = r.ReadArray(count, 4);
    if (!r.IsOK())
      break;
    LTSpeechTrack* track = new (std::nothrow) LTSpeechTrack(id, count);
    // The constructor cannot report that it had no room for its values, so a count other than the
    // requested one is taken as exhausted memory. Without this test SetValue below would run past
    // what the track holds.
    if (!track || track->GetCount() != count)
    {
      delete track;
      std::free(values);
      r.Take(LT_ERR_NO_MEMORY);
      break;
    }
    // The values are decoded into the track one by one, so the raw array can be freed before the
    // track is handed over.
    for (int k = 0; k < count; k++)
      track->SetValue(k, LTGetFloat(values + 4 * k));
    std::free(values);
    // The script owns the track once AddTrack succeeds; a refused one is deleted here, and the
    // recorded failure ends the loop.
    if (!script->AddTrack(track))
    {
      delete track;
      r.Take(LT_ERR_NO_MEMORY);
    }
  }
  if (LTAudioClip* clip = r.ReadReference<LTAudioClip>(LT_CHUNK_AUDIOCLIP))
    script->SetAudioClip(clip);
  return r.GetResult();
}

int LTLRNHandler::WriteSpeechScript(LTLRNWriter& w, LTSpeechScript* script)
{
  w.WriteInt16(1);
  w.WriteString(script->GetName());
  w.WriteInt32(script->GetRate());
  const int trackCount = script->GetTrackCount();
  w.WriteInt32(trackCount);
  for (int i = 0; i < trackCount && w.IsOK(); i++)
  {
    const LTSpeechTrack* track = script->GetTrack(i);
    const int count = track->GetCount();
    w.WriteInt32(track->GetID());
    w.WriteInt32(count);
    // A track can be long, so the writer is tested for each value and the loop ends soon after a
    // failed write.
    for (int k = 0; k < count && w.IsOK(); k++)
      w.WriteFloat(track->GetValue(k));
  }
  w.WriteReference(script->GetAudioClip());
  return w.GetResult();
}
