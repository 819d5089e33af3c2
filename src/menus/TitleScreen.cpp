/*
 * Quits on escape and, on the "Play" message, loads the scene that holds the map.
 */
#include "menus/TitleScreen.h"

#include "core/LoadSettings.h"
#include "menus/MapSwitcher.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace cascade {

void TitleScreen::Awake() {
  RegisterMessage("Play", [this](const std::string&) { Play(); });
}

void TitleScreen::Update() {
  if (Input::GetKeyUp(KeyCode::Escape)) Application::Quit();
}

void TitleScreen::Play() {
  Audio::PlayOneShot("click");
  MapSwitcher switcher;
  std::string error;
  // A failed read is only logged, because the switcher still yields a scene name: "game" unless
  // staticMap was already set.
  if (!LoadSettings(MapSwitcher::kResourcePath, switcher, error)) Log::Warning("menus", error);
  World::Current().LoadScene(switcher.SceneName());
}

}  // namespace cascade
