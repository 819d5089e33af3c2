#pragma once
// A temporary data root laid over the shipped data, and a small level to edit per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/LevelData.h"
#include "platform/Resources.h"

namespace cascade::test {

/// Creates a fresh folder, makes it the first data root (shipped data after it) and removes it
/// again, restoring the previous roots.
class TempDataRoot {
 public:
  explicit TempDataRoot(bool withShippedData = true) : previous_(Resources::Roots()) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("cascade_level_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::vector<std::filesystem::path> roots{dir_};
    if (withShippedData) roots.emplace_back(CASCADE_TEST_DATA);
    Resources::SetRoots(roots);
  }
  ~TempDataRoot() {
    Resources::SetRoots(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    LevelData::THIS = nullptr;
  }
  TempDataRoot(const TempDataRoot&) = delete;
  TempDataRoot& operator=(const TempDataRoot&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  /// Writes `text` to `relative` (e.g. "Levels/Level_7.json") and forgets cached resources.
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    Resources::ClearCache();
  }
  void Write(const std::string& relative, const nlohmann::json& j) { Write(relative, j.dump(2)); }

 private:
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> previous_;
};

/// A plain floor cell flowing down.
inline nlohmann::json FloorCell() {
  nlohmann::json cell;
  cell["block"] = 1;
  cell["direction"] = nlohmann::json::array({0, -1});
  return cell;
}

/// A level container with one `cols` x `rows` field of floor cells and the star target.
inline nlohmann::json MiniLevel(int cols = 3, int rows = 3) {
  nlohmann::json field;
  field["maxRows"] = rows;
  field["maxCols"] = cols;
  field["levelSquares"] = nlohmann::json::array();
  for (int i = 0; i < cols * rows; ++i) field["levelSquares"].push_back(FloorCell());
  nlohmann::json sub;
  sub["targetTemplate"] = "";
  sub["count"] = 1;
  nlohmann::json level;
  level["limit"] = 20;
  level["target"]["name"] = "Stars";
  level["subTargetsContainers"] = nlohmann::json::array({sub});
  level["fields"] = nlohmann::json::array({field});
  nlohmann::json container;
  container["levelData"] = level;
  return container;
}

/// One entry of a level target list.
inline nlohmann::json TargetEntry(int catalogueIndex, int count, const std::string& icon) {
  nlohmann::json sprite;
  sprite["icon"] = icon;
  sprite["uiSprite"] = true;
  nlohmann::json entry;
  entry["targetType"]["type"] = catalogueIndex;
  entry["sprites"] = nlohmann::json::array({sprite});
  entry["CountDrawer"]["count"] = count;
  return entry;
}

/// A target list of the given entries.
inline nlohmann::json TargetList(const std::vector<nlohmann::json>& entries) {
  nlohmann::json list;
  list["targets"] = nlohmann::json::array();
  for (const auto& e : entries) list["targets"].push_back(e);
  return list;
}

/// A target list with one star target of one star (the shipped catalogue's entry 0).
inline nlohmann::json StarTargetList() {
  return TargetList({TargetEntry(0, 1, "star")});
}

/// Writes level `n` with its star target list.
inline void WriteLevel(TempDataRoot& root, int n, const nlohmann::json& level = MiniLevel()) {
  root.Write("Levels/Level_" + std::to_string(n) + ".json", level);
  root.Write("Levels/Targets/TargetLevel" + std::to_string(n) + ".json", StarTargetList());
}

}  // namespace cascade::test
