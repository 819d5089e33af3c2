// Tween update cost: a board full of falling and fading pieces keeps a few hundred running.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Rendering.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace cascade {
namespace {

void BM_UpdateFullManager(benchmark::State& state) {
  World world;
  Tweens::Init(800);
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 400; ++i) {
    SceneObject* o = world.CreateObject("piece");
    auto* r = o->AddComponent<SpriteRenderer>();
    Tweens::Move(o->transform(), {1, 1}, 1).SetLoops(-1, true);
    Tweens::Fade(*r, 0, 1).SetLoops(-1, true).SetEase(Ease::InOutSine);
  }
  for (auto _ : state) Tweens::Update(1.f / 60, 1.f / 60);
  state.SetItemsProcessed(state.iterations() * Tweens::ActiveCount());
  Tweens::KillAll();
}
BENCHMARK(BM_UpdateFullManager)->Unit(benchmark::kMicrosecond);

// Short tweens started and finished over and over: slot reuse and completion.
void BM_StartAndFinish(benchmark::State& state) {
  World world;
  Tweens::Init(800);
  SceneObject* o = world.CreateObject("piece");
  int done = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      Tweens::Scale(o->transform(), {2, 2}, 0.01f).OnComplete([&done] { ++done; });
    Tweens::Update(0.02f, 0.02f);
  }
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cascade
