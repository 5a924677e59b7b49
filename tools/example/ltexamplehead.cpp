/*
 * Builds the example head as a mesh, a morph channel with one frame per movement, and a skeleton
 * of two bones. A vertex is first kept as the parameters of its face function, not as a position,
 * so that Place can evaluate the same vertex at rest and under each expression. LTHeadBuilder
 * collects these vertices and the polygons in its own numbering. LTExampleHead::Build then
 * renumbers the vertices so that the skin rings nearest the skull's middle come first, and the
 * polygons, morph frames and bones have to use the new numbers.
 */
#include "tools/example/ltexamplehead.h"

#include "audio/ltspeechgenerator.h"
#include "core/ltrenderer.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltskeleton.h"
#include "tools/example/ltexampleface.h"
#include "tools/example/ltexamplemath.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Position in this list is the frame number: Build names frame f from here and shapes it with
// FrameExpression(f), so the two have to be reordered together.
const char* const GExampleFrameNames[LT_EXAMPLE_FRAME_COUNT] = {
  "Phoneme_Eat",    "Phoneme_Ox",     "Phoneme_Size",   "Phoneme_Bump",   "Viseme_EB_Up_L",
  "Viseme_EB_Up_R", "Viseme_EB_Up",   "Viseme_Blink_L", "Viseme_Blink_R", "Viseme_Nostrils_Flare"};

namespace
{

// The movement each frame makes in full.
LTFaceExpression FrameExpression(int frame)
{
  // Starts at rest, so a frame holds one movement alone and frames can be mixed without repeating
  // each other.
  LTFaceExpression f;
  switch (frame)
  {
    case 0: f.Open = 1.0f; break;
    case 1: f.Round = 1.0f; break;
    case 2: f.Wide = 1.0f; break;
    case 3: f.Press = 1.0f; break;
    case 4: f.BrowLeft = 1.0f; break;
    case 5: f.BrowRight = 1.0f; break;
    case 6: f.Brows = 1.0f; break;
    case 7: f.BlinkLeft = 1.0f; break;
    case 8: f.BlinkRight = 1.0f; break;
    default: f.Flare = 1.0f; break;
  }
  return f;
}

enum
{
  PART_SKIN,
  PART_EYE,
  PART_LID,
  PART_TOOTH,
  PART_TONGUE,
  PART_CAVITY,
  PART_EAR
};

// A vertex as the parameters of the function that places it.
struct LTHeadVertex
{
  // One of the PART_ values; it picks the function in Place and with it the meaning of the fields
  // below.
  int part;
  int index;  // skin: lip side; eye, ear: which one; lid: eye; tooth: upper (1) or lower
  int flag;   // skin: 1 the middle of the neck's cut; lid: 1 upper; tooth: cross-section corner
  float a, b, c;  // skin: s, t; lid: across, along, outer; spheres: direction
};

// A polygon in the builder's numbering. Texture coordinates belong to the corner, not the vertex,
// so one vertex can have u = 0 in one polygon and u = 1 in its neighbour across the seam at the
// back.
struct LTHeadPolygon
{
  int count;
  int vertex[4];
  LTTexCoord uv[4];
  int material;  // 0 skin, 1 eyes, 2 mouth
};

// Gives the position in design units; Build applies the scale. Eyes, ears and the middle of the
// neck's cut ignore f, so they have the same place in every frame.
LTVector Place(const LTHeadVertex& v, const LTFaceExpression& f)
{
  const LTVector d(v.a, v.b, v.c);
  switch (v.part)
  {
    case PART_SKIN:
      return v.flag ? LTExampleFace::NeckCutCentre() : LTExampleFace::Skin(v.a, v.b, v.index, f);
    case PART_EYE: return LTExampleFace::Eye(v.index, d);
    case PART_LID: return LTExampleFace::Lid(v.index, v.flag != 0, v.a, v.b, v.c > 0.5f, f);
    case PART_TOOTH: return LTExampleFace::Tooth(v.index != 0, v.a, v.flag, f);
    case PART_TONGUE: return LTExampleFace::Tongue(d, f);
    case PART_CAVITY: return LTExampleFace::Cavity(d, f);
    default: return LTExampleFace::Ear(v.index, d);
  }
}

// Not normalised, since callers need just its sign. It uses the first three corners: (0,0,0),
// (1,0,0), (1,1,0) give (0,0,1), so the normal points to the side from which the corners run
// anticlockwise.
LTVector PolygonNormal(const LTVector* p)
{
  return (p[1] - p[0]).Cross(p[2] - p[1]);
}

// Collects vertices and polygons for all parts. Vertices are only appended, so an index returned
// by Add stays valid while further parts are built.
class LTHeadBuilder
{
public:
  std::vector<LTHeadVertex> vertices;
  std::vector<LTHeadPolygon> polygons;
  // The bottom skin ring and the middle of the neck's cut, in the builder's numbering; Build gives
  // these to the neck bone.
  std::vector<int> lowestRing;
  std::vector<std::vector<int>> skinRings;  // skin vertexes per ring, both lips' on the mouth's

  // Equal parameters are not merged: each call makes a new vertex, which lets the two lips lie at
  // one place and still part.
  int Add(const LTHeadVertex& v)
  {
    vertices.push_back(v);
    return (int)vertices.size() - 1;
  }

  LTVector Rest(int index) const { return Place(vertices[index], LTFaceExpression()); }

  void Polygon(int count, const int* index, const LTTexCoord* uv, int material)
  {
    LTHeadPolygon p;
    p.count = count;
    p.material = material;
    for (int i = 0; i < count; i++)
    {
      p.vertex[i] = index[i];
      p.uv[i] = uv[i];
    }
    polygons.push_back(p);
  }

  // The same, turned so that its normal points away from inside.
  void PolygonFacing(int count, int* index, LTTexCoord* uv, int material, const LTVector& inside)
  {
    // The test compares the normal with the line from inside to the polygon's middle, so inside
    // has to lie behind this very polygon; for a curved part that means a point near it. The
    // caller's arrays may come back reversed.
    LTVector p[4];
    LTVector centroid;
    for (int i = 0; i < count; i++)
    {
      p[i] = Rest(index[i]);
      centroid += p[i];
    }
    centroid = centroid * (1.0f / count);
    if (PolygonNormal(p).Dot(centroid - inside) < 0.0f)
    {
      // Both arrays turn together, so each corner keeps its own texture coordinate.
      std::reverse(index, index + count);
      std::reverse(uv, uv + count);
    }
    Polygon(count, index, uv, material);
  }

  void BuildSkin();
  // A closed ellipsoid-like part over directions around a pole: rings from the pole
  // (+axis) to the opposite pole, segments around. map gives each direction its
  // texture coordinate; inward turns the part inside out.
  template <typename UVMap>
  void BuildSphere(int part, int index, const LTVector& axis, const LTVector& across, int rings,
                   int segments, int material, bool inward, float frontShare, UVMap map);
  void BuildLid(int eye, bool upper);
  void BuildTeeth(bool upper);
};

LTTexCoord SkinUV(float s, float t)
{
  // The neck's cut stays half a texel inside the skin, off the eye below it.
  const float share = std::min(LTExampleFace::RowShare(t), 0.997f);
  return LTTexCoord(LT_REGION_SKIN.U((s + 1.0f) * 0.5f), LT_REGION_SKIN.V(share));
}

// Adds the crown, then the rings downward, then the middle of the neck's cut. It also fills
// skinRings and lowestRing, which Build needs for the vertex order and the bones.
void LTHeadBuilder::BuildSkin()
{
  const int columns = LT_EXAMPLE_COLUMNS;
  const int rows = LT_EXAMPLE_ROWS;
  const float mouthRow = LTExampleFace::MouthRow();
  const float corner = LTExampleFace::MouthCornerColumn();
  std::vector<float> t(rows + 1);
  std::vector<float> s(columns + 1);
  for (int r = 0; r <= rows; r++)
    t[r] = LTExampleFace::RowParameter(r, rows);
  for (int c = 0; c <= columns; c++)
    s[c] = LTExampleFace::ColumnParameter(c, columns);

  // Ring r, column c: upper[r][c] for the polygons above, lower[r][c] for those below
  // (different only on the mouth slit).
  std::vector<std::vector<int>> upper(rows + 1, std::vector<int>(columns));
  std::vector<std::vector<int>> lower(rows + 1, std::vector<int>(columns));
  // One vertex stands for the whole of ring 0. It is left out of skinRings, so skinRings[0] stays
  // empty.
  const int crown = Add({PART_SKIN, LT_LIP_NONE, 0, 0.0f, 0.0f, 0.0f});
  for (int c = 0; c < columns; c++)
    upper[0][c] = lower[0][c] = crown;
  skinRings.assign(rows + 1, std::vector<int>());
  for (int r = 1; r <= rows; r++)
  {
    for (int c = 0; c < columns; c++)
    {
      // The comparison is exact: the slit exists only if RowParameter returns the very value of
      // MouthRow for some row. The strict limit on s leaves the corner columns with a single
      // vertex, which holds the lips together there.
      const bool slit = t[r] == mouthRow && std::fabs(s[c]) < corner;
      if (slit)
      {
        upper[r][c] = Add({PART_SKIN, LT_LIP_UPPER, 0, s[c], t[r], 0.0f});
        lower[r][c] = Add({PART_SKIN, LT_LIP_LOWER, 0, s[c], t[r], 0.0f});
        skinRings[r].push_back(upper[r][c]);
        skinRings[r].push_back(lower[r][c]);
      }
      else
      {
        upper[r][c] = lower[r][c] = Add({PART_SKIN, LT_LIP_NONE, 0, s[c], t[r], 0.0f});
        skinRings[r].push_back(upper[r][c]);
      }
    }
  }
  for (int r = 0; r < rows; r++)
  {
    for (int c = 0; c < columns; c++)
    {
      // The last column closes onto the vertices of column 0, so the skin has no doubled vertices
      // at the back; only the texture coordinates differ there.
      const int n = (c + 1) % columns;
      const float sn = s[c + 1];  // +1 at the seam, so that u runs on to 1
      // The top edge comes from lower and the bottom edge from upper. On the mouth row the
      // polygons above thus hang on the upper lip and those below on the lower lip, and no polygon
      // spans the slit.
      const int a = lower[r][c];
      const int b = upper[r + 1][c];
      const int d = upper[r + 1][n];
      const int e = lower[r][n];
      if (r == 0)
      {
        // The crown: a fan of triangles.
        const int index[3] = {a, b, d};
        // The crown corner takes the u of its own column's middle; one u for the shared vertex
        // would drag the texture sideways across the fan.
        const LTTexCoord uv[3] = {SkinUV(0.5f * (s[c] + sn), 0.0f), SkinUV(s[c], t[1]), SkinUV(sn, t[1])};
        Polygon(3, index, uv, 0);
        continue;
      }
      // Down, across, up: at the front the first edges are about (0,-1,0) and (1,0,0), whose cross
      // product is (0,0,1), out of the face. The winding is therefore right without PolygonFacing.
      const int index[4] = {a, b, d, e};
      const LTTexCoord uv[4] = {SkinUV(s[c], t[r]), SkinUV(s[c], t[r + 1]), SkinUV(sn, t[r + 1]),
                                SkinUV(sn, t[r])};
      Polygon(4, index, uv, 0);
    }
  }
  // The cut of the neck: a fan to its middle.
  const int cap = Add({PART_SKIN, LT_LIP_NONE, 1, 0.0f, 1.0f, 0.0f});
  const LTVector middle = Rest(cap);
  for (int c = 0; c < columns; c++)
  {
    const int n = (c + 1) % columns;
    int index[3] = {upper[rows][c], cap, upper[rows][n]};
    LTTexCoord uv[3] = {SkinUV(s[c], 1.0f), SkinUV(0.5f * (s[c] + s[c + 1]), 1.0f), SkinUV(s[c + 1], 1.0f)};
    // The reference point lies one unit above the cut, which turns the faces downward.
    PolygonFacing(3, index, uv, 0, middle + LTVector(0.0f, 1.0f, 0.0f));
  }
  lowestRing = skinRings[rows];
  lowestRing.push_back(cap);
}

template <typename UVMap>
void LTHeadBuilder::BuildSphere(int part, int index, const LTVector& axis, const LTVector& across,
                                int rings, int segments, int material, bool inward, float frontShare,
                                UVMap map)
{
  // axis and across have to be unit vectors at right angles, or direction would not return unit
  // vectors.
  const LTVector third = axis.Cross(across);
  // Ring angles from the pole: the first frontShare of the rings reach the equator.
  const int front = std::max(1, std::min(rings - 1, (int)(rings * frontShare)));
  auto ringAngle = [&](int i) {
    if (i <= front)
      return 0.5f * LT_EXAMPLE_PI * i / front;
    return 0.5f * LT_EXAMPLE_PI + 0.5f * LT_EXAMPLE_PI * (float)(i - front) / (rings - front);
  };
  auto direction = [&](int i, int j) {
    const float alpha = ringAngle(i);
    const float gamma = 2.0f * LT_EXAMPLE_PI * j / segments;
    return axis * std::cos(alpha) + across * (std::sin(alpha) * std::cos(gamma)) +
           third * (std::sin(alpha) * std::sin(gamma));
  };
  auto vertex = [&](const LTVector& d) { return Add({part, index, 0, d.x, d.y, d.z}); };
  std::vector<std::vector<int>> grid(rings + 1, std::vector<int>(segments));
  // Each pole is a single vertex repeated along its grid row, so the loops below can index all
  // rows alike.
  const int first = vertex(axis);
  for (int j = 0; j < segments; j++)
    grid[0][j] = first;
  for (int i = 1; i < rings; i++)
    for (int j = 0; j < segments; j++)
      grid[i][j] = vertex(direction(i, j));
  const int last = vertex(-axis);
  for (int j = 0; j < segments; j++)
    grid[rings][j] = last;

  // The orientation: the winding that points out at the equator, where the part is
  // convex; then the same winding everywhere.
  bool flip = false;
  {
    const int i = rings / 2;
    LTVector p[3] = {Rest(grid[i][0]), Rest(grid[i + 1][0]), Rest(grid[i + 1][1])};
    LTVector centroid = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    // The middle between two opposite vertices of the ring lies inside the part. They are exactly
    // opposite only when segments is even.
    LTVector inner = (Rest(grid[i][0]) + Rest(grid[i][segments / 2])) * 0.5f;
    flip = PolygonNormal(p).Dot(centroid - inner) < 0.0f;
    // An inward part is seen from within, so the result is turned over.
    if (inward)
      flip = !flip;
  }
  // The coordinate depends on the direction alone, so wrapping n to 0 gives no seam, unlike on the
  // skin.
  auto uvOf = [&](int i, int j) { return map(direction(i, j)); };
  for (int i = 0; i < rings; i++)
  {
    for (int j = 0; j < segments; j++)
    {
      const int n = (j + 1) % segments;
      int index4[4] = {grid[i][j], grid[i + 1][j], grid[i + 1][n], grid[i][n]};
      LTTexCoord uv4[4] = {uvOf(i, j), uvOf(i + 1, j), uvOf(i + 1, n), uvOf(i, n)};
      if (i == 0)
      {
        // Triangle: pole, ring j, ring n.
        int t[3] = {grid[0][j], grid[1][j], grid[1][n]};
        LTTexCoord tuv[3] = {uvOf(0, j), uvOf(1, j), uvOf(1, n)};
        if (flip)
        {
          std::reverse(t, t + 3);
          std::reverse(tuv, tuv + 3);
        }
        Polygon(3, t, tuv, material);
        continue;
      }
      if (i == rings - 1)
      {
        // Both far corners of the quad would be the pole, so one is dropped; the order of the
        // others, and so the winding, stays that of the quads.
        int t[3] = {grid[i][j], grid[rings][j], grid[i][n]};
        LTTexCoord tuv[3] = {uvOf(i, j), uvOf(rings, j), uvOf(i, n)};
        if (flip)
        {
          std::reverse(t, t + 3);
          std::reverse(tuv, tuv + 3);
        }
        Polygon(3, t, tuv, material);
        continue;
      }
      if (flip)
      {
        std::reverse(index4, index4 + 4);
        std::reverse(uv4, uv4 + 4);
      }
      Polygon(4, index4, uv4, material);
    }
  }
}

// Makes a closed thin shell: two layers of 9 by 5 vertices (90), with 64 quads on the layers, 16
// along the rim and the fixed edge and 8 at the ends, all sharing the layers' vertices.
void LTHeadBuilder::BuildLid(int eye, bool upper)
{
  const int across = 8;
  const int along = 4;
  // grid[layer][i][j]: layer 0 outer, 1 inner; i across, j along.
  std::vector<std::vector<std::vector<int>>> grid(
    2, std::vector<std::vector<int>>(across + 1, std::vector<int>(along + 1)));
  for (int layer = 0; layer < 2; layer++)
    for (int i = 0; i <= across; i++)
      for (int j = 0; j <= along; j++)
        grid[layer][i][j] = Add({PART_LID, eye, upper ? 1 : 0, -1.0f + 2.0f * i / across, (float)j / along,
                                 layer == 0 ? 1.0f : 0.0f});
  auto uv = [&](int layer, int i, int j) {
    // Runs from 0.05 to 0.95, which keeps a margin to the neighbouring regions.
    const float a = 0.5f + 0.45f * (-1.0f + 2.0f * i / across);
    const float b = (float)j / along;
    // Outer skin 0 .. 0.7, the rim 0.7 .. 0.85, the inner side 0.85 .. 0.98.
    const float v = layer == 0 ? 0.7f * b : 0.98f - 0.13f * b;
    return LTTexCoord(LT_REGION_LID.U(a), LT_REGION_LID.V(v));
  };
  // A point halfway through the lid's thickness at rest. As the lid is curved, each polygon needs
  // such a point close by to be turned correctly.
  auto mid = [&](float a, float b) {
    const LTFaceExpression rest;
    return (LTExampleFace::Lid(eye, upper, a, b, true, rest) + LTExampleFace::Lid(eye, upper, a, b, false, rest)) *
           0.5f;
  };
  auto param = [&](int i) { return -1.0f + 2.0f * i / across; };
  for (int layer = 0; layer < 2; layer++)
  {
    for (int i = 0; i < across; i++)
    {
      for (int j = 0; j < along; j++)
      {
        const std::vector<std::vector<int>>& g = grid[layer];
        int index[4] = {g[i][j], g[i][j + 1], g[i + 1][j + 1], g[i + 1][j]};
        LTTexCoord t[4] = {uv(layer, i, j), uv(layer, i, j + 1), uv(layer, i + 1, j + 1), uv(layer, i + 1, j)};
        // Both layers use the same point between them, so the outer one turns outward and the
        // inner one towards the eye.
        PolygonFacing(4, index, t, 0, mid(0.5f * (param(i) + param(i + 1)), (j + 0.5f) / along));
      }
    }
  }
  // The rim and the fixed edge join the two layers along the lid; the ends close it.
  for (int i = 0; i < across; i++)
  {
    for (int edge = 0; edge < 2; edge++)
    {
      const int j = edge == 0 ? along : 0;
      int index[4] = {grid[0][i][j], grid[0][i + 1][j], grid[1][i + 1][j], grid[1][i][j]};
      // These are the values uv gives the two layers at this edge, so the joining strip continues
      // their texture.
      const float vo = edge == 0 ? 0.7f : 0.0f;
      const float vi = edge == 0 ? 0.85f : 0.98f;
      const float a0 = 0.5f + 0.45f * param(i);
      const float a1 = 0.5f + 0.45f * param(i + 1);
      LTTexCoord t[4] = {LTTexCoord(LT_REGION_LID.U(a0), LT_REGION_LID.V(vo)),
                         LTTexCoord(LT_REGION_LID.U(a1), LT_REGION_LID.V(vo)),
                         LTTexCoord(LT_REGION_LID.U(a1), LT_REGION_LID.V(vi)),
                         LTTexCoord(LT_REGION_LID.U(a0), LT_REGION_LID.V(vi))};
      // Half a cell in from the edge, 0.875 or 0.125. On the edge itself the point would lie in
      // the strip, and the sign of the facing test would be left to rounding.
      const float b = edge == 0 ? 1.0f - 0.5f / along : 0.5f / along;
      PolygonFacing(4, index, t, 0, mid(0.5f * (param(i) + param(i + 1)), b));
    }
  }
  for (int end = 0; end < 2; end++)
  {
    const int i = end == 0 ? 0 : across;
    for (int j = 0; j < along; j++)
    {
      int index[4] = {grid[0][i][j], grid[0][i][j + 1], grid[1][i][j + 1], grid[1][i][j]};
      LTTexCoord t[4] = {uv(0, i, j), uv(0, i, j + 1), uv(1, i, j + 1), uv(1, i, j)};
      // Half a cell in from the end, -0.875 or 0.875, for the same reason as at the rim.
      const float a = end == 0 ? -1.0f + 1.0f / across : 1.0f - 1.0f / across;
      PolygonFacing(4, index, t, 0, mid(a, (j + 0.5f) / along));
    }
  }
}

// One row is a single closed bar bent along the arch: 17 cross-sections of four corners, 64 quads
// around them and a quad at each end.
void LTHeadBuilder::BuildTeeth(bool upper)
{
  const int segments = 16;
  std::vector<std::vector<int>> grid(segments + 1, std::vector<int>(4));
  for (int i = 0; i <= segments; i++)
    for (int k = 0; k < 4; k++)
      grid[i][k] = Add({PART_TOOTH, upper ? 1 : 0, k, -1.0f + 2.0f * i / segments, 0.0f, 0.0f});
  auto around = [&](int i) { return -1.0f + 2.0f * i / segments; };
  // The middle of the cross-section at a. The facing test needs it locally, because one centre for
  // the whole arch would lie behind the back faces and turn them the wrong way.
  auto centre = [&](float a) {
    LTVector sum;
    for (int k = 0; k < 4; k++)
      sum += LTExampleFace::Tooth(upper, a, k, LTFaceExpression());
    return sum * 0.25f;
  };
  // Front top, front bottom, back bottom, back top: v runs down the front and up the back.
  const float v[4] = {0.05f, 0.95f, 0.95f, 0.05f};
  for (int i = 0; i < segments; i++)
  {
    for (int k = 0; k < 4; k++)
    {
      // Wraps so that k = 3 joins the back top to the front top. For k = 1 and k = 3 both v values
      // are equal, so the bottom and top faces each take their colour from one line of the
      // texture.
      const int l = (k + 1) % 4;
      int index[4] = {grid[i][k], grid[i][l], grid[i + 1][l], grid[i + 1][k]};
      const float u0 = LT_REGION_TEETH.U(0.5f + 0.48f * around(i));
      const float u1 = LT_REGION_TEETH.U(0.5f + 0.48f * around(i + 1));
      LTTexCoord t[4] = {LTTexCoord(u0, LT_REGION_TEETH.V(v[k])), LTTexCoord(u0, LT_REGION_TEETH.V(v[l])),
                         LTTexCoord(u1, LT_REGION_TEETH.V(v[l])), LTTexCoord(u1, LT_REGION_TEETH.V(v[k]))};
      PolygonFacing(4, index, t, 2, centre(0.5f * (around(i) + around(i + 1))));
    }
  }
  for (int end = 0; end < 2; end++)
  {
    const int i = end == 0 ? 0 : segments;
    int index[4] = {grid[i][0], grid[i][1], grid[i][2], grid[i][3]};
    const float u = LT_REGION_TEETH.U(end == 0 ? 0.02f : 0.98f);
    LTTexCoord t[4] = {LTTexCoord(u, LT_REGION_TEETH.V(0.05f)), LTTexCoord(u, LT_REGION_TEETH.V(0.95f)),
                       LTTexCoord(u, LT_REGION_TEETH.V(0.95f)), LTTexCoord(u, LT_REGION_TEETH.V(0.05f))};
    PolygonFacing(4, index, t, 2, centre(end == 0 ? -1.0f + 1.0f / segments : 1.0f - 1.0f / segments));
  }
}

// Texture coordinates of a direction in a region: the disc of directions seen along
// +z (or along the given axes) fills the square.
LTTexCoord DiscUV(const LTTextureRegion& region, float x, float y)
{
  // y is negated because v runs downward. The factor 0.47 keeps the disc between 0.03 and 0.97 of
  // the region, away from its neighbours.
  return LTTexCoord(region.U(0.5f + 0.47f * x), region.V(0.5f - 0.47f * y));
}

}

// Returns false at the first scene call that fails. parts is filled step by step, so after a
// failure it may hold the mesh or the morph channel but not the rest.
bool LTExampleHead::Build(LTScene* scene, const LTExampleMaterials& materials, LTExampleHeadParts& parts)
{
  LTHeadBuilder b;
  b.BuildSkin();
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  for (int eye = 0; eye < 2; eye++)
  {
    b.BuildSphere(PART_EYE, eye, LTVector(0.0f, 0.0f, 1.0f), LTVector(1.0f, 0.0f, 0.0f), 8, 16, 1, false,
                  0.6f, [](const LTVector& d) {
                    if (d.z >= 0.0f)
                      return DiscUV(LT_REGION_EYE, d.x, d.y);
                    // The back: the white at the disc's rim.
                    const float l = std::sqrt(d.x * d.x + d.y * d.y);
                    // At the back pole x and y are zero but for rounding, so dividing by l would
                    // give an arbitrary direction; a fixed point on the rim is used instead.
                    return l > 1e-6f ? DiscUV(LT_REGION_EYE, d.x / l, d.y / l) : DiscUV(LT_REGION_EYE, 1.0f, 0.0f);
                  });
    b.BuildLid(eye, true);
    b.BuildLid(eye, false);
  }
  b.BuildTeeth(true);
  b.BuildTeeth(false);
  // Coloured as seen from above: the front, d.z = 1, lands at 0.97 of the region's height, and the
  // underside shares the texels of the top.
  b.BuildSphere(PART_TONGUE, 0, LTVector(0.0f, 1.0f, 0.0f), LTVector(1.0f, 0.0f, 0.0f), 6, 12, 2, false, 0.5f,
                [](const LTVector& d) { return DiscUV(LT_REGION_TONGUE, d.x, -d.z); });
  b.BuildSphere(PART_CAVITY, 0, LTVector(0.0f, 0.0f, 1.0f), LTVector(1.0f, 0.0f, 0.0f), 6, 12, 2, true, 0.5f,
                [](const LTVector& d) { return DiscUV(LT_REGION_CAVITY, d.x, d.y); });
  // Both ears, and both faces of each ear, share the same texels, since the map leaves out d.x.
  for (int ear = 0; ear < 2; ear++)
    b.BuildSphere(PART_EAR, ear, LTVector(1.0f, 0.0f, 0.0f), LTVector(0.0f, 1.0f, 0.0f), 6, 14, 0, false, 0.5f,
                  [](const LTVector& d) { return DiscUV(LT_REGION_EAR, d.z, d.y); });

  // Order: the first vertices are whole skin rings around the skull's middle, nearest
  // first, so that the box of the first 460 rest vertices is centred in the skull.
  const int count = (int)b.vertices.size();
  // order[new] is the builder's index; newIndex below is its inverse.
  std::vector<int> order;
  std::vector<bool> taken(count, false);
  {
    std::vector<std::pair<float, int>> rings;
    // Starts at 1 because ring 0 is empty, and its average height would divide by zero.
    for (int r = 1; r < (int)b.skinRings.size(); r++)
    {
      float y = 0.0f;
      for (int v : b.skinRings[r])
        y += b.Rest(v).y;
      y /= (float)b.skinRings[r].size();
      rings.push_back({std::fabs(y - face.SkullCentre.y), r});
    }
    std::sort(rings.begin(), rings.end());
    for (const auto& ring : rings)
    {
      // Tested only between rings, so the last ring is added whole and order may run past the
      // limit.
      if ((int)order.size() >= LT_SPEECH_HEAD_BOX_VERTICES)
        break;
      std::vector<int> ringOrder = b.skinRings[ring.second];
      // A ring cut short at 460 keeps its front, back and side pairs first.
      const int n = (int)ringOrder.size();
      // With n = 8 the order is 4, 0, 5, 3, 6, 2, 7, 1: the front, the back, then pairs at equal
      // distance from the front. An odd n would leave out the last entry, which the loop over all
      // vertices picks up.
      std::vector<int> symmetric;
      symmetric.push_back(ringOrder[n / 2]);
      symmetric.push_back(ringOrder[0]);
      for (int k = 1; k < n / 2; k++)
      {
        symmetric.push_back(ringOrder[n / 2 + k]);
        symmetric.push_back(ringOrder[n / 2 - k]);
      }
      for (int v : symmetric)
      {
        if (!taken[v])
        {
          taken[v] = true;
          order.push_back(v);
        }
      }
    }
    // The crown, the remaining rings and the other parts follow in the order they were built.
    for (int v = 0; v < count; v++)
      if (!taken[v])
        order.push_back(v);
  }
  std::vector<int> newIndex(count);
  for (int i = 0; i < count; i++)
    newIndex[order[i]] = i;

  LTPolygonMesh* mesh = new LTPolygonMesh(scene);
  mesh->SetName(LT_EXAMPLE_HEAD_NAME);
  if (!mesh->SetVertexCapacity(count) || !mesh->SetPolygonCapacity((int)b.polygons.size()))
    return false;
  std::vector<LTVector> rest(count);
  for (int i = 0; i < count; i++)
  {
    rest[i] = b.Rest(order[i]) * LT_EXAMPLE_SCALE;
    // The mesh has to number vertices exactly as order does, because polygons, morph frames and
    // bones refer to them by i.
    if (mesh->AddVertex(rest[i]) != i)
      return false;
  }
  // Indexed by LTHeadPolygon::material; lids and ears were built with 0 and so wear the skin
  // material.
  LTMaterial* material[3] = {materials.Skin, materials.Eyes, materials.Mouth};
  for (const LTHeadPolygon& p : b.polygons)
  {
    int index[4];
    for (int k = 0; k < p.count; k++)
      index[k] = newIndex[p.vertex[k]];
    LTPolygon* polygon = mesh->CreatePolygon(p.count, index);
    if (!polygon)
      return false;
    for (int k = 0; k < p.count; k++)
      polygon->SetTexCoord(k, p.uv[k]);
    polygon->SetMaterial(material[p.material]);
  }
  mesh->SetShaded(true);
  parts.Mesh = mesh;

  LTMorphChannel* morph = new LTMorphChannel(scene);
  morph->SetName("Morph_Head");
  morph->SetLabel("speech");
  morph->SetTarget(mesh);
  parts.Morph = morph;
  for (int f = 0; f < LT_EXAMPLE_FRAME_COUNT; f++)
  {
    const LTFaceExpression expression = FrameExpression(f);
    LTMorphFrame* frame = new LTMorphFrame();
    frame->SetName(GExampleFrameNames[f]);
    for (int i = 0; i < count; i++)
    {
      const LTVector target = Place(b.vertices[order[i]], expression) * LT_EXAMPLE_SCALE;
      // Only vertices that move are stored, those more than 0.0001 scaled units from rest.
      // AddVertex is given the target position itself, not the offset.
      if ((target - rest[i]).LengthSquared() > 1e-8f && !frame->AddVertex(i, target))
      {
        // Until AddFrame has succeeded the frame still belongs to this function, so each failing
        // path deletes it.
        delete frame;
        return false;
      }
    }
    if (!morph->AddFrame(frame))
    {
      delete frame;
      return false;
    }
  }

  LTSkeleton* skeleton = new LTSkeleton(scene);
  skeleton->SetName("Skel_Head");
  skeleton->SetMesh(mesh);
  parts.Skeleton = skeleton;
  LTBone* neck = new LTBone(skeleton);
  neck->SetName(LT_EXAMPLE_NECK_BONE);
  neck->SetParentIndex(-1);
  LTBone* head = new LTBone(skeleton);
  head->SetName(LT_EXAMPLE_HEAD_BONE);
  // Index 0 is the neck, the first bone made for this skeleton; the neck itself has -1, no parent.
  head->SetParentIndex(0);
  if (!head->SetParent(neck))
    return false;
  skeleton->SetRootBone(neck);
  std::vector<bool> fixed(count, false);
  // lowestRing holds builder indices, while the bones take mesh indices.
  for (int v : b.lowestRing)
    fixed[newIndex[v]] = true;
  // Each vertex goes to exactly one bone: the bottom ring and the cut's middle to the neck, all
  // others to the head. When the head bone turns, the skin stretches between the lowest two rings.
  for (int i = 0; i < count; i++)
    if (!(fixed[i] ? neck->AddIndex(i) : head->AddIndex(i)))
      return false;
  // Counts the cut's middle too, so it is one more than the number of columns.
  parts.LowestRing = (int)b.lowestRing.size();
  return true;
}
