// The line probes of one move on a full 9×9 board: the registry walk against a search of every
// component in the world for colliders. Compare the figures as ratios within one run.
#include <benchmark/benchmark.h>

#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/World.h"

namespace {

using namespace cascade;

// A board of pieces (Item) over squares (Square), each with a renderer as the real ones have.
struct Board {
  World world;
  Board() {
    SceneObject* field = world.CreateObject("Field");
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 9; ++col) {
        Vec3 at{static_cast<float>(col), static_cast<float>(-row), 0};
        SceneObject* square = world.CreateObject("Square", field);
        square->transform().localPosition = at;
        square->layer = LayerMask::NameToLayer("Square");
        square->AddComponent<BoxCollider2D>();
        square->AddComponent<SpriteRenderer>();
        SceneObject* piece = world.CreateObject("Item", square);
        piece->layer = LayerMask::NameToLayer("Item");
        piece->AddComponent<BoxCollider2D>()->size = {0.9f, 0.9f};
        piece->AddComponent<SpriteRenderer>();
      }
  }
};

// Nine probes of up to three hits around each of eleven cells: about one move's worth.
template <class Probe>
void Move(benchmark::State& state, Probe probe) {
  Board board;
  for (auto _ : state) {
    size_t hits = 0;
    for (int cell = 0; cell < 11; ++cell) {
      Vec2 centre{static_cast<float>(cell % 7 + 1), -static_cast<float>(cell % 7 + 1)};
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          hits += probe(centre, centre + Vec2{static_cast<float>(dx), static_cast<float>(dy)});
    }
    benchmark::DoNotOptimize(hits);
  }
}

void BM_MoveProbes_Registry(benchmark::State& state) {
  const int item = LayerMask::GetMask({"Item"});
  Move(state, [item](Vec2 a, Vec2 b) { return Physics2D::LinecastAll(a, b, item, 3).size(); });
}
BENCHMARK(BM_MoveProbes_Registry);

void BM_MoveProbes_SearchAllComponents(benchmark::State& state) {
  const int item = LayerMask::GetMask({"Item"});
  Move(state, [item](Vec2 a, Vec2 b) {
    size_t n = 0;
    for (Collider2D* c : World::Current().FindObjectsOfType<Collider2D>()) {
      float f;
      if ((item & (1 << c->gameObject()->layer)) && c->Intersect(a, b, f)) ++n;
    }
    return n < 3 ? n : 3;
  });
}
BENCHMARK(BM_MoveProbes_SearchAllComponents);

}  // namespace
