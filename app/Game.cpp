#include "Game.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SavePaths.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/sdl/FrontEnd.h"

namespace cascade {
namespace {

constexpr double kHeadlessStep = 1.0 / 60;
constexpr double kTimeEpsilon = 1e-9;

EngineSettings SettingsFrom(const Options& o) {
  EngineSettings s;
  for (const auto& d : o.dataRoots) s.dataRoots.emplace_back(d);
  s.dataRoots.push_back(BuiltInDataRoot());
  if (!o.saveDir.empty()) SavePaths::SetOverride(o.saveDir);
  s.saveDir = SavePaths::DataFolder();
  s.seed = o.seed;
  return s;
}

/// The scene the game starts with: the game's own once it exists, else the engine's test scene.
std::string StartScene() {
  for (const char* name : {"main", "test"})
    if (Resources::Exists(std::string("Scenes/") + name)) return name;
  return "test";
}

}  // namespace

int RunGame(const Options& o) {
  if (!o.headless && !FrontEnd::DisplayAvailable()) {
    std::cerr << "cascade: no display found; run with --headless (for example: cascade --headless "
                 "--screenshot shot.png --at 2)\n";
    return 1;
  }
  World world;
  if (std::string warn = InitEngine(world, SettingsFrom(o)); !warn.empty())
    std::cerr << "cascade: " << warn << " (preferences kept in memory)\n";

  FrontEnd::Options fo;
  fo.headless = o.headless;
  std::string error;
  auto front = FrontEnd::Create(fo, error);
  if (!front) {
    std::cerr << "cascade: " << error << "\n";
    return 1;
  }
  if (!o.headless && !front->InitAudio(error)) std::cerr << "cascade: " << error << " (no sound)\n";

  bool drawNow = !o.headless;
  world.AddHook(FramePhase::Draw, [&] {
    if (drawNow) front->Draw(world);
  });
  if (!world.LoadSceneNow(StartScene())) {
    std::cerr << "cascade: the start scene could not be loaded\n";
    return 1;
  }

  bool screenshotPending = !o.screenshot.empty();
  int exitCode = 0;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    if (!front->PumpEvents() || Application::QuitRequested()) break;
    double dt = kHeadlessStep;
    if (!o.headless) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    bool shotThisFrame = screenshotPending && Time::unscaledTime + dt + kTimeEpsilon >= *o.at;
    if (o.headless) drawNow = shotThisFrame;
    world.Frame(dt);
    if (shotThisFrame) {
      screenshotPending = false;
      if (!front->SavePNG(o.screenshot, error)) {
        std::cerr << "cascade: " << error << "\n";
        exitCode = 1;
        break;
      }
    }
    if (!o.headless) front->Present();
    if (o.quitAfter && Time::unscaledTime + kTimeEpsilon >= *o.quitAfter) break;
    // Headless with nothing left to do: the screenshot was the point.
    if (o.headless && !o.quitAfter && !o.screenshot.empty() && !screenshotPending) break;
  }
  PlayerPrefs::Save();
  return exitCode;
}

}  // namespace cascade
