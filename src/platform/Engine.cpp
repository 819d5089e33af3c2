/*
 * Prepares the process-wide services, then hooks them into one world's frame. Data roots,
 * randomness and the save folder are settled before the hooks are installed, and a save folder
 * error is carried to the end as text, so it stops none of the later steps.
 */
#include "platform/Engine.h"

#include <system_error>

#include "platform/Analytics.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Tween.h"
#include "platform/WebRequest.h"

namespace cascade {

std::filesystem::path BuiltInDataRoot() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc link the path is relative, so it depends on the working directory.
  if (ec) return "data";
  return exe.parent_path() / "data";
}

std::string InitEngine(World& world, const EngineSettings& settings) {
  std::string error;
  // Loaded data is kept only while the roots match, since sprites made from other roots would be
  // stale.
  if (!settings.keepLoadedData || Resources::Roots() != settings.dataRoots) {
    Resources::SetRoots(settings.dataRoots);
    Sprites::Clear();
  }
  if (settings.seed) Random::InitState(*settings.seed);

  if (settings.saveDir.empty()) {
    PlayerPrefs::UseMemory();
    Analytics::SetFolder({});  // nothing of a run without a save folder goes to disk
  } else {
    std::error_code ec;
    std::filesystem::create_directories(settings.saveDir, ec);
    if (!PlayerPrefs::Open(settings.saveDir)) error = PlayerPrefs::LastError();
    Analytics::SetFolder(settings.saveDir);
  }

  Templates::RegisterEngineComponents();
  world.SetSceneLoader(Templates::SceneLoader());
  Tweens::Init(settings.tweenCapacity);
  // Install returns early on a world already hooked, so input is cleared here for that case too.
  Input::Reset();
  Input::Install(world);
  Physics2D::Install(world);
  Tweens::Install(world);
  static const char kWebHook = 0;
  if (!world.HasHook(&kWebHook))
    world.AddHook(
        FramePhase::Input, [] { WebRequest::PumpMainThread(); }, &kWebHook);
  return error;
}

}  // namespace cascade
