#pragma once
// Frame time as the game reads it. Written only by the frame loop (World::Frame).

namespace cascade {

/// Game time in seconds. Scaled values follow `timeScale`; unscaled ones follow the host's clock
/// (or the hand-stepped dt headless).
struct Time {
  static inline double time = 0;  ///< scaled seconds since the world started
  static inline float deltaTime =
      0;  ///< scaled seconds of this frame (fixedDeltaTime in FixedUpdate)
  static inline double unscaledTime = 0;  ///< real seconds since the world started
  static inline float unscaledDeltaTime = 0;
  static inline float fixedDeltaTime = 0.02f;
  static inline double fixedTime = 0;  ///< scaled seconds of the last fixed step
  static inline float timeScale = 1;
  static inline float maximumDeltaTime = 1.f / 3.f;  ///< longest scaled frame (a stall is cut)
  static inline long frameCount = 0;
  static inline long fixedStepCount = 0;
  static inline bool inFixedTimeStep = false;

  static void Reset() {
    time = unscaledTime = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    timeScale = 1;
    frameCount = fixedStepCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace cascade
