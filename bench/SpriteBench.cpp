// Painting cost of drawn sprites; the game paints about a hundred of them at start.
#include <benchmark/benchmark.h>

#include "platform/SpritePainter.h"

namespace cascade {
namespace {

// A block-like sprite of four layers: shadowed gradient tile, star, ring and crack.
const char* kFourLayers = R"({"size": [128, 128], "layers": [
  {"shape": "roundrect", "rect": [4, 4, 120, 116], "radius": 18,
   "fill": {"linear": ["#9be35a", "#4caf2a"], "angle": 90},
   "outline": {"width": 4, "color": "#2e6b14"}, "gloss": 0.7,
   "shadow": {"offset": [0, 4], "blur": 6, "color": "#00000060"}},
  {"shape": "star", "rect": [24, 24, 80, 80], "fill": {"radial": ["#fff27a", "#f0a000"]},
   "outline": {"width": 3, "color": "#9a5a00"},
   "shadow": {"offset": [0, 3], "blur": 4, "color": "#00000050"}},
  {"shape": "ring", "rect": [10, 10, 108, 108], "thickness": 6, "fill": "#ffffff80"},
  {"shape": "crack", "seed": 5, "thickness": 3}]})";

void BM_PaintFourLayers128(benchmark::State& state) {
  auto description = SpriteDescription::Parse(nlohmann::json::parse(kFourLayers), "bench.json");
  for (auto _ : state) benchmark::DoNotOptimize(SpritePainter::Paint(description));
}
BENCHMARK(BM_PaintFourLayers128)->Unit(benchmark::kMicrosecond);

void BM_PaintCircle128(benchmark::State& state) {
  auto description = SpriteDescription::Parse(
      nlohmann::json::parse(
          R"({"size": [128, 128], "layers": [{"shape": "circle", "fill": "#ff0000"}]})"),
      "bench.json");
  for (auto _ : state) benchmark::DoNotOptimize(SpritePainter::Paint(description));
}
BENCHMARK(BM_PaintCircle128)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cascade
