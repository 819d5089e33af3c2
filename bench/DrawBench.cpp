// One busy frame drawn with the software renderer: a full board, its floor, effects and labels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/Camera.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/SpritePainter.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/sdl/FrontEnd.h"

namespace cascade {
namespace {

// Parses the JSON at run time, paints it once and registers the result under `name`, so drawing
// later reuses finished pixels. Malformed JSON throws out of the benchmark.
std::shared_ptr<Sprite> Painted(const std::string& name, const char* json) {
  return Sprites::Register(
      name, SpritePainter::Paint(SpriteDescription::Parse(nlohmann::json::parse(json), name)));
}

/// A 9 × 9 board of pieces over floor tiles, 40 turning effect sprites (half of them masked)
/// and a canvas of ten outlined labels over a panel.
void BuildBusyWorld(World& world) {
  auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
  cam->orthographicSize = 6.4f;
  auto tile = Painted("bench_tile", R"({"size": [90, 90], "layers": [
      {"shape": "roundrect", "radius": 10, "fill": {"linear": ["#3a4a8a", "#2a3870"], "angle": 90}}]})");
  const char* colours[] = {"#e04040", "#40c040", "#4080e0", "#e0c040", "#c050d0", "#f08030"};
  std::shared_ptr<Sprite> pieces[6];
  // The JSON is joined around each colour in a temporary string, which lives until the `Painted`
  // call returns, long enough for its `c_str()`.
  for (int i = 0; i < 6; ++i)
    pieces[i] = Painted(
        "bench_piece" + std::to_string(i),
        (std::string(R"({"size": [80, 80], "layers": [{"shape": "circle", "fill": ")") +
         colours[i] + R"(", "gloss": 0.6, "outline": {"width": 3, "color": "#00000080"}}]})")
            .c_str());
  auto spark = Painted("bench_spark", R"({"size": [48, 48], "layers": [
      {"shape": "star", "points": 5, "fill": {"radial": ["#ffffff", "#ffd70000"]}}]})");

  SceneObject* board = world.CreateObject("Board");
  auto* mask = world.CreateObject("Mask", board)->AddComponent<SpriteMask>();
  mask->sprite = tile;
  // Nine cells of 0.9 make 8.1, so the mask spans the whole board, from -4.05 to 4.05 when
  // centred.
  mask->size = {8.1f, 8.1f};
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      // Subtracting 4 centres the grid on the origin: columns 0 to 8 land at -3.6 to 3.6. Floor
      // and piece share this position, z included, so their sorting layers tell them apart.
      Vec3 pos{(x - 4) * 0.9f, (y - 4) * 0.9f, 0};
      auto* floor = world.CreateObject("Tile", board)->AddComponent<SpriteRenderer>();
      floor->sprite = tile;
      floor->sortingLayerName = "Field";
      floor->transform().localPosition = pos;
      auto* piece = world.CreateObject("Piece", board)->AddComponent<SpriteRenderer>();
      // Since 7 leaves 1 modulo 6, a step across moves one colour on and a step up moves three, so
      // direct neighbours always differ. Column 2, row 1 gives 17 % 6 = 5.
      piece->sprite = pieces[(x * 7 + y * 3) % 6];
      piece->sortingLayerName = "Item";
      piece->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
      piece->transform().localPosition = pos;
    }
  for (int i = 0; i < 40; ++i) {
    auto* fx = world.CreateObject("Spark")->AddComponent<SpriteRenderer>();
    fx->sprite = spark;
    fx->sortingLayerName = "Effects";
    fx->sortingOrder = i;
    fx->color = {1, 1, 1, 0.8f};
    if (i % 2) fx->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    // Five rows of eight, centred like the board: spark 0 sits at (-2.8, -1.8) and spark 39 at
    // (2.8, 1.8).
    fx->transform().localPosition = {(i % 8 - 3.5f) * 0.8f, (i / 8 - 2) * 0.9f, 0};
    fx->transform().localRotation = static_cast<float>(i * 17);
    fx->transform().localScale = {1.3f, 1.3f, 1};
  }

  SceneObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* panel = world.CreateObject("Panel", canvas);
  panel->transform().localPosition = {360, 120, 0};
  panel->AddComponent<RectTransform>()->size = {680, 200};
  panel->AddComponent<UIImage>()->color = {0, 0, 0, 0.5f};
  for (int i = 0; i < 10; ++i) {
    SceneObject* o = world.CreateObject("Label", canvas);
    // Two rows of five: x runs from 90 to 630, y is 70 or 170.
    o->transform().localPosition = {static_cast<float>(90 + (i % 5) * 135),
                                    static_cast<float>(70 + (i / 5) * 100), 0};
    o->AddComponent<RectTransform>()->size = {130, 60};
    auto* t = o->AddComponent<UIText>();
    // Gives ten different strings, such as "Moves 19" for label 1 and "2000" for label 2, so no
    // label can reuse another's text.
    t->text = i % 2 ? "Moves " + std::to_string(20 - i) : std::to_string(1000 * i);
    t->fontSize = 30;
    t->outlineColor = Color::Black();
    t->outlineWidth = 2;
  }
}

void BM_DrawBusyFrame(benchmark::State& state) {
  // Must come before the front end starts SDL. The final 0 keeps a driver already chosen in the
  // environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  Sprites::Clear();
  std::string error;
  auto front = FrontEnd::Create({.headless = true}, error);
  if (!front) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // The inner scope destroys the world, and with it the renderers holding sprites, before the
    // front end and the sprite registry are torn down.
    World world;
    BuildBusyWorld(world);
    front->Draw(world);  // uploads and text rendering happen once, outside the timing
    for (auto _ : state) front->Draw(world);
  }
  front.reset();
  Sprites::Clear();
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cascade
