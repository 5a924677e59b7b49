// Draws the example scene to PNG pictures for looking at it:
//   exampleshots <example.lrn> <folder>
// front.png and view.png as the player shows it (640 x 480 and the default view,
// 260 x 271; view_unshaded.png with its shading off), quarter.png and side.png turned, face.png close up, frame_<name>.png with
// each morph frame at weight 1 (front and close up), speech_<n>.png with the speech
// generator driven by the scene's own voice at its loudest moments, back.png and
// texture.png (the head's texture as it is stored).
#include "audio/ltsound.h"
#include "audio/ltspeechgenerator.h"
#include "common/ltbox.h"
#include "common/ltlist.h"
#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "tools/example/ltexampleface.h"
#include "tools/example/ltexamplehead.h"
#include "tools/example/ltexampleview.h"
#include "tools/example/ltpngwriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Set in main before the first picture; Shoot and the texture both put a slash and the file name
// after it.
std::string GFolder;

// Draws and writes in one step, so a view can be used again for the next picture. A failure is
// printed here and returned as false; main joins the calls with &&, so the first failure stops the
// later pictures and leads to exit code 1.
bool Shoot(LTExampleView& view, LTScene* scene, LTCamera* camera, const std::string& name)
{
  if (!view.Render(scene, camera))
  {
    std::fprintf(stderr, "exampleshots: cannot draw %s\n", name.c_str());
    return false;
  }
  const std::string path = GFolder + "/" + name + ".png";
  if (LTPNGWriter::WriteFile(path.c_str(), view.GetPixels().data(), view.GetWidth(), view.GetHeight()) != LT_OK)
  {
    std::fprintf(stderr, "exampleshots: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Gives each camera the same front view to start from, which main then turns or moves. The bounds
// are those of the scene at the time of the call; main fits its cameras before any morph frame is
// applied.
void FitFront(LTCamera& camera, LTScene* scene)
{
  LTBox bounds;
  scene->GetBounds(bounds);
  camera.SetProjection(LT_PROJECTION_ORTHO);
  camera.FitToBox(bounds, LT_VIEW_FRONT);
}

}

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: exampleshots <example.lrn> <folder>\n");
    return 2;
  }
  GFolder = argv[2];
  LTScene scene;
  LTLRNHandler handler;
  const int read = handler.ReadFile(argv[1], &scene);
  if (read != LT_OK)
  {
    std::fprintf(stderr, "exampleshots: %s: %d\n", argv[1], read);
    return 1;
  }
  LTEntity* entity = scene.FindEntity(LTString(LT_EXAMPLE_HEAD_NAME));
  // The static_cast below relies on this check of the kind.
  if (!entity || !entity->IsKindOf(LT_CHUNK_POLYGONMESH))
    return 1;
  LTPolygonMesh* mesh = static_cast<LTPolygonMesh*>(entity);
  // Both the frame pictures and the speech generator work through this channel, so a head without
  // one ends the program.
  LTMorphChannel* morph = scene.FindMorphChannel(mesh);
  if (!morph)
    return 1;
  mesh->SetShaded(true);
  std::printf("%d vertices, %d polygons, %d triangles, %d frames\n", mesh->GetVertexCount(),
              mesh->GetPolygonCount(), mesh->GetTriangleCount(), morph->GetFrameCount());

  LTExampleView big(640, 480);
  LTExampleView small(260, 271);
  LTCamera camera(nullptr);
  FitFront(camera, &scene);
  bool ok = Shoot(big, &scene, &camera, "front") && Shoot(small, &scene, &camera, "view");
  // The player's shading switched off: plain material colours.
  mesh->SetShaded(false);
  ok = ok && Shoot(small, &scene, &camera, "view_unshaded");
  // Runs even when the picture failed or was skipped; everything drawn after it is shaded again.
  mesh->SetShaded(true);

  LTBox bounds;
  scene.GetBounds(bounds);
  const LTVector centre = bounds.GetCenter();
  LTCamera quarter(nullptr);
  FitFront(quarter, &scene);
  // The angles are in radians: 0.65 is about 37 degrees. The side view below turns by 1.5708, a
  // quarter turn, and the back view by 3.1416, a half turn.
  quarter.Orbit(centre, 0.65f, -0.12f);
  ok = ok && Shoot(big, &scene, &quarter, "quarter");
  LTCamera side(nullptr);
  FitFront(side, &scene);
  side.Orbit(centre, 1.5708f, 0.0f);
  ok = ok && Shoot(big, &scene, &side, "side");
  LTCamera below(nullptr);
  FitFront(below, &scene);
  below.Orbit(centre, -0.4f, 0.45f);
  ok = ok && Shoot(big, &scene, &below, "below");
  LTCamera back(nullptr);
  FitFront(back, &scene);
  back.Orbit(centre, 3.1416f, 0.0f);
  ok = ok && Shoot(big, &scene, &back, "back");

  // The texture, rows turned bottom-up and padded to four bytes a pixel as the writer
  // takes them.
  LTMaterial* material = mesh->GetPolygonCount() > 0 ? mesh->GetPolygon(0)->GetMaterial() : nullptr;
  // A missing polygon, material or texture leaves this null, and the texture picture is then left
  // out without counting as a failure.
  LTBitmap* bitmap = material && material->GetTexture() ? material->GetTexture()->GetBitmap() : nullptr;
  if (ok && bitmap && bitmap->GetPixelSize() == 3)
  {
    const int w = bitmap->GetWidth();
    const int h = bitmap->GetHeight();
    // The cast comes first so that the product is not computed in int. The vector starts at zero,
    // and the copy fills three bytes of each four, so the fourth stays 0.
    std::vector<uint8_t> pixels((size_t)w * h * 4);
    for (int y = 0; y < h; y++)
    {
      // Output row 0 takes the bitmap's row h - 1, and the last output row takes row 0.
      const unsigned char* row = bitmap->GetRow(h - 1 - y);
      for (int x = 0; x < w; x++)
        for (int k = 0; k < 3; k++)
          pixels[((size_t)y * w + x) * 4 + k] = row[3 * x + k];
    }
    ok = LTPNGWriter::WriteFile((GFolder + "/texture.png").c_str(), pixels.data(), w, h) == LT_OK;
  }

  // Close up: the face from the brows to the chin.
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  LTCamera close(nullptr);
  FitFront(close, &scene);
  // Halfway between brow and chin: with heights of 0.315 and -0.64 that is about -0.16 in face
  // units. LT_EXAMPLE_SCALE turns face units into scene units, and the depth stays as fitted.
  close.SetPosition(LTVector(0.0f, (face.Brow[0].y + face.Chin.y) * 0.5f * LT_EXAMPLE_SCALE, close.GetPosition().z));
  close.SetZoom(0.62f * LT_EXAMPLE_SCALE);
  ok = ok && Shoot(big, &scene, &close, "face");
  LTCamera mouth(nullptr);
  FitFront(mouth, &scene);
  mouth.SetPosition(LTVector(0.0f, face.Mouth.y * LT_EXAMPLE_SCALE, mouth.GetPosition().z));
  mouth.SetZoom(0.16f * LT_EXAMPLE_SCALE);
  ok = ok && Shoot(big, &scene, &mouth, "mouth");
  LTCamera eye(nullptr);
  FitFront(eye, &scene);
  // Eye[1] is the eye on the positive x side, at 0.27 and 0.115 in face units.
  eye.SetPosition(LTVector(face.Eye[1].x * LT_EXAMPLE_SCALE, face.Eye[1].y * LT_EXAMPLE_SCALE, eye.GetPosition().z));
  eye.SetZoom(0.14f * LT_EXAMPLE_SCALE);
  ok = ok && Shoot(big, &scene, &eye, "eye");

  for (int f = 0; f < morph->GetFrameCount() && ok; f++)
  {
    // The other frames go to 0, so the pictures show frame f alone, even if the scene was read
    // with weights set.
    for (int g = 0; g < morph->GetFrameCount(); g++)
      morph->GetFrame(g)->SetWeight(g == f ? 1.0f : 0.0f);
    // Setting the weights is not enough: they have to be applied to the mesh before it is drawn.
    morph->ApplyWeights(mesh);
    const std::string name = std::string("frame_") + morph->GetFrame(f)->GetName().CStr();
    ok = Shoot(big, &scene, &camera, name) && Shoot(big, &scene, &close, name + "_face") &&
         Shoot(big, &scene, &mouth, name + "_mouth") && Shoot(big, &scene, &eye, name + "_eye");
    morph->GetFrame(f)->SetWeight(0.0f);
  }
  // After a full run of the loop the weights are all 0, so this takes the last frame off the mesh
  // before the speech pictures.
  morph->ApplyWeights(mesh);

  // The speech generator on the voice: frames every 20 ms, pictures at the loudest
  // moments at least half a second apart.
  LTAudioClip* clip = nullptr;
  // Stops at the first audio clip. A scene without one, or a clip without sound, gets no speech
  // pictures and still ends with 0.
  for (int i = 0; i < scene.GetExtensionCount() && !clip; i++)
    if (scene.GetExtension(i)->IsKindOf(LT_CHUNK_AUDIOCLIP))
      clip = static_cast<LTAudioClip*>((LTChunk*)scene.GetExtension(i));
  if (ok && clip && clip->GetSound())
  {
    // Declared before the generator, which is given its address, so it is destroyed after it.
    LTSound sound(*clip->GetSound());
    sound.Normalize();
    // Without the cast the division could be done in integers and lose the part of a second.
    const float duration = (float)sound.GetFrameCount() / sound.GetSampleRate();
    std::vector<std::pair<float, int>> loud;
    // Rounded down: 1.01 seconds give 50 steps, and less than 20 ms gives none.
    const int steps = (int)(duration / 0.02f);
    for (int k = 0; k < steps; k++)
      loud.push_back({LTSpeechGenerator::GetAmplitude(&sound, k * 0.02f, 0.01f), k});
    // Sorting through the reverse iterators puts the loudest first; of equal amplitudes the later
    // step comes first.
    std::sort(loud.rbegin(), loud.rend());
    std::vector<int> chosen;
    for (const auto& l : loud)
    {
      bool apart = true;
      // 25 steps of 20 ms are half a second. With step 100 chosen, step 110 is passed over however
      // loud it is, and step 125 can be taken.
      for (int c : chosen)
        apart = apart && std::abs(c - l.second) >= 25;
      if (apart)
        chosen.push_back(l.second);
      // Six pictures at most; a short voice runs out of moments far enough apart and gives fewer.
      if (chosen.size() == 6)
        break;
    }
    // Back from loudness to time order, so that speech_0 is the earliest moment.
    std::sort(chosen.begin(), chosen.end());
    LTSpeechGenerator generator(&sound);
    LTList none;
    int shot = 0;
    // The generator is taken through each step from the start, as in playing, though only the
    // chosen steps are drawn.
    for (int k = 0; k < steps && ok; k++)
    {
      generator.SetTime(k * 0.02f);
      generator.Apply(mesh, morph, nullptr, nullptr, &none, nullptr, nullptr);
      if (std::find(chosen.begin(), chosen.end(), k) != chosen.end())
      {
        char name[32];
        std::snprintf(name, sizeof(name), "speech_%d", shot++);
        ok = Shoot(big, &scene, &close, name);
      }
    }
  }
  return ok ? 0 : 1;
}
