// One frame of a scene with 500 active objects, each with a sprite renderer and a running routine.
#include <benchmark/benchmark.h>

#include "platform/Rendering.h"
#include "platform/World.h"

namespace cascade {
namespace {

struct Bobber : Component {
  Routine Bob() {
    for (;;) {
      co_await WaitForSeconds(0.05);
      transform().localPosition.y = -transform().localPosition.y;
    }
  }
  void Start() override { StartCoroutine(Bob()); }
  void Update() override { transform().localRotation += 0.5f; }
};

void BM_Frame500Objects(benchmark::State& state) {
  World world;
  for (int i = 0; i < 500; ++i) {
    SceneObject* o = world.CreateObject("obj" + std::to_string(i));
    o->transform().localPosition = {static_cast<float>(i % 25), static_cast<float>(i / 25)};
    o->AddComponent<SpriteRenderer>()->sortingOrder = i % 7;
    o->AddComponent<Bobber>();
  }
  world.Frame(1.0 / 60);
  for (auto _ : state) world.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Frame500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cascade
