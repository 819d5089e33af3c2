#pragma once
// Which scene holds the map ("Scriptable/MapSwitcher").
#include <string>

#include "platform/Record.h"

namespace cascade {

/// The map switcher record: the scrolling map of the game scene, or the static one.
struct MapSwitcher {
  static constexpr const char* kResourcePath = "Scriptable/MapSwitcher";

  bool staticMap = false;

  std::string SceneName() const { return staticMap ? "gameStatic" : "game"; }
  void Read(RecordReader& r);
};

}  // namespace cascade
