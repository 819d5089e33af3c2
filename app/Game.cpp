#include "Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "GameComponents.h"
#include "HeadlessSession.h"
#include "InputScript.h"
#include "core/LevelManager.h"
#include "core/LoadSettings.h"
#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "level/CrosssceneData.h"
#include "localization/Culture.h"
#include "localization/LocalizationManager.h"
#include "menus/MapSwitcher.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SavePaths.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/WebRequest.h"
#include "platform/World.h"
#include "platform/sdl/FrontEnd.h"
#include "tutorials/TutorialManager.h"

namespace cascade {
namespace {

constexpr double kHeadlessStep = 1.0 / 60;
constexpr double kTimeEpsilon = 1e-9;
/// Frames within which a started level has left the map.
constexpr long kStartFrames = 10;

EngineSettings SettingsFrom(const Options& o) {
  EngineSettings s;
  for (const auto& d : o.dataRoots) s.dataRoots.emplace_back(d);
  s.dataRoots.push_back(BuiltInDataRoot());
  if (!o.saveDir.empty()) SavePaths::SetOverride(o.saveDir);
  s.saveDir = SavePaths::DataFolder();
  s.seed = o.seed;
  return s;
}

/// Until the map exists, a scene's Play opens the newest open level: the scene makes way for
/// the level, as at a start without --level.
void OpenLevelOnPlay(World& world) {
  SceneObject* play = world.Find("Canvas/Panel/Play");
  Button* button = play ? play->GetComponent<Button>() : nullptr;
  if (!button) return;
  std::vector<Ref<SceneObject>> scene;
  for (const auto& root : world.roots()) scene.emplace_back(root.get());
  button->onClick.Subscribe([scene] {
    for (const Ref<SceneObject>& root : scene) cascade::Destroy(root.get());
    LevelManager::StartTestLevel(LevelManager::NewestOpenLevel());
  });
}

/// Frame-time percentiles of the game's own work per frame (update and drawing).
void PrintFrameStats(std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))];
  };
  std::printf("frames %zu  frame time ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", ms.size(),
              pct(0.5), pct(0.9), pct(0.99), ms.back());
}

}  // namespace

bool OpenStart(World& world, const std::string& scene, int level, std::string& error) {
  std::string name = scene;
  if (name.empty() && level == 0) {
    // The game scene opens at the map.
    MapSwitcher switcher;
    if (!LoadSettings(MapSwitcher::kResourcePath, switcher, error)) Log::Warning("", error);
    error.clear();
    if (Resources::Exists("Scenes/" + switcher.SceneName()))
      name = switcher.SceneName();
    else
      level = LevelManager::NewestOpenLevel();
  }
  if (!name.empty()) {
    if (!world.LoadSceneNow(name)) {
      error = "the scene '" + name + "' could not be loaded: " + Templates::LastError();
      return false;
    }
    // A level named with the scene starts at once in it, with the scene's popups.
    if (level > 0) return LevelManager::StartTestLevel(level);
    if (!scene.empty()) OpenLevelOnPlay(world);
    return true;
  }
  // Its failures are reported where they happen.
  return LevelManager::StartTestLevel(level);
}

bool ApplyLanguageOption(const std::string& lang, std::string& error) {
  const Culture* culture = CultureByCode(lang);
  if (!culture) culture = CultureByName(lang);
  if (!culture || !LocalizationManager::HasLanguage(culture->englishName)) {
    std::string codes;
    for (const Culture& c : KnownCultures())
      if (LocalizationManager::HasLanguage(c.englishName))
        codes += (codes.empty() ? "" : ", ") + c.code;
    error = "--lang: there is no language file for '" + lang +
            "' (there are: " + (codes.empty() ? std::string("none") : codes) + ")";
    return false;
  }
  CrosssceneData::selectedLanguage = culture->englishName;
  return true;
}

GameHost::GameHost(const Options& o, World& world, FrontEnd& front, InputScript& script,
                   bool& drawNow, bool sceneStart)
    : o_(o), world_(world), front_(front), script_(script), drawNow_(drawNow) {
  screenshotPending_ = !o.screenshot.empty();
  // A level start (not a scene, not the map) must leave the map within its first frames.
  startPending_ = !sceneStart;
  last_ = std::chrono::steady_clock::now();
}

bool GameHost::Frame() {
  if (!front_.PumpEvents() || Application::QuitRequested()) return false;
  double dt = kHeadlessStep;
  // Recorded and scripted runs step fixed frames in a window too: game time is then the same
  // on every run, so a recording replays exactly.
  if (!o_.headless && !recorder && !o_.Extra("--script")) {
    auto now = std::chrono::steady_clock::now();
    dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  const bool shotThisFrame = screenshotPending_ && Time::unscaledTime + dt + kTimeEpsilon >= *o_.at;
  if (o_.headless) drawNow_ = shotThisFrame;
  const double frameTime = Time::unscaledTime;
  script_.FeedUntil(frameTime);
  auto frameStart = std::chrono::steady_clock::now();
  world_.Frame(dt);
  if (recorder) recorder->Capture(frameTime);
  // A level that was asked for and could not start leaves the session on the map; the reason
  // has been reported.
  if (const LevelManager* lm = LevelManager::THIS;
      startPending_ && lm && lm->gameStatus() != GameState::Map) {
    startPending_ = false;
  } else if (startPending_ && Time::frameCount > kStartFrames) {
    Log::Error("", "the level could not be started");
    exitCode = 1;
    return false;
  }
  stats.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
          .count());
  if (shotThisFrame) {
    screenshotPending_ = false;
    std::string error;
    if (!front_.SavePNG(o_.screenshot, error)) {
      Log::Error("", error);
      exitCode = 1;
      return false;
    }
  }
  if (!o_.headless) front_.Present();
  if (o_.quitAfter && Time::unscaledTime + kTimeEpsilon >= *o_.quitAfter) return false;
  // Headless with nothing left to do: the screenshot was the point.
  if (o_.headless && !o_.quitAfter && !o_.screenshot.empty() && !screenshotPending_) return false;
  return true;
}

int RunGame(const Options& o) {
  if (!o.headless && !FrontEnd::DisplayAvailable()) {
    Log::Error("",
               "no display found; run with --headless (for example: cascade --headless "
               "--screenshot shot.png --at 2)");
    return 1;
  }
  int level = 0;
  if (const std::string* l = o.Extra("--level"); l && !ParseLevelNumber(*l, level)) {
    Log::Error("", std::string("--level takes a level number, not '") + *l + "'");
    return 2;
  }
  const std::string* scene = o.Extra("--scene");
  InputScript script;
  std::string error;
  if (const std::string* url = o.Extra("--time-server")) {
    std::string why;
    if (!WebRequest::ParseUrl(*url, &why)) {
      Log::Error("", "--time-server takes an http URL, not '" + *url + "' (" + why + ")");
      return 2;
    }
    ServerTime::urlOverride = *url;
  }
  if (const std::string* file = o.Extra("--script"); file && !script.Load(*file, error)) {
    Log::Error("", error);
    return 2;
  }
  // A recording's own seed, level and data roots replay it; the command line's come first.
  Options run = o;
  const ScriptSettings& recorded = script.settings();
  if (!run.seed) run.seed = recorded.seed;
  if (level == 0 && !scene) level = recorded.level;
  TutorialManager::showTutorials = !o.HasFlag("--no-tutorials") && !recorded.noTutorials;
  if (run.dataRoots.empty()) {
    for (const auto& d : recorded.dataRoots)
      if (std::error_code ec; !std::filesystem::is_directory(d, ec)) {
        Log::Error("", *o.Extra("--script") + ": the recorded data root '" + d +
                           "' is not a folder here; give --data DIR");
        return 2;
      }
    run.dataRoots = recorded.dataRoots;
  }
  InputRecorder recorder;
  if (const std::string* file = o.Extra("--record")) {
    // Without a seed the run would draw one from the clock: the recording needs it written down.
    if (!run.seed)
      run.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() &
                                       0xffffffffu);
    ScriptSettings settings;
    settings.seed = run.seed;
    settings.level = level;
    settings.noTutorials = !TutorialManager::showTutorials;
    for (const auto& d : run.dataRoots)
      settings.dataRoots.push_back(std::filesystem::absolute(d).lexically_normal().string());
    if (!recorder.Open(*file, settings, error)) {
      Log::Error("", "--record: " + error);
      return 2;
    }
  }

  World world;
  if (std::string warn = InitEngine(world, SettingsFrom(run)); !warn.empty())
    Log::Warning("", warn + " (preferences kept in memory)");
  RegisterGameComponents();
  if (!o.lang.empty() && !ApplyLanguageOption(o.lang, error)) {
    Log::Error("", error);
    return 2;
  }

  FrontEnd::Options fo;
  fo.headless = o.headless;
  auto front = FrontEnd::Create(fo, error);
  if (!front) {
    Log::Error("", error);
    return 1;
  }
  if (!o.headless && !front->InitAudio(error)) Log::Warning("", error + " (no sound)");

  bool drawNow = !o.headless;
  world.AddHook(FramePhase::Draw, [&] {
    if (drawNow) front->Draw(world);
  });
  if (!OpenStart(world, scene ? *scene : std::string(), level, error)) {
    if (!error.empty()) Log::Error("", error);
    return 1;
  }

  GameHost host(run, world, *front, script, drawNow, level == 0);
  if (recorder.IsOpen()) host.recorder = &recorder;
  while (host.Frame()) {
  }
  InitScript::OnApplicationQuit();
  PlayerPrefs::Save();
  if (o.HasFlag("--stats")) PrintFrameStats(host.stats);
  return host.exitCode;
}

}  // namespace cascade
