/*
 * Draws random numbers from one shared Mersenne Twister that starts from a fixed seed, so each
 * draw shifts the ones that follow.
 */
#include "platform/Random.h"

#include <chrono>

namespace cascade {
namespace {
struct State {
  std::mt19937 engine{5489u};
  bool seeded = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Random::InitState(uint32_t seed) {
  S().engine.seed(seed);
  S().seeded = true;
}
bool Random::HasSeed() {
  return S().seeded;
}
std::mt19937& Random::Engine() {
  return S().engine;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(S().engine);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(0.f, 1.f);
  return min + (max - min) * d(S().engine);
}

float Random::value() {
  return Range(0.f, 1.f);
}

uint32_t Random::ClockSeed() {
  // Drawing here advances the engine, and keeps a seeded run repeatable.
  if (S().seeded) return static_cast<uint32_t>(S().engine());
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks);
}

}  // namespace cascade
