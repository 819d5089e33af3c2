#pragma once
// Small fields built in code, and a temporary data root for template tests.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/FieldData.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace cascade::test {

/// A `cols` x `rows` field of plain floor flowing down; the top row enters pieces when `entries`.
inline FieldData Grid(int cols, int rows, bool entries = true) {
  FieldData data;
  data.maxCols = cols;
  data.maxRows = rows;
  data.levelSquares.assign(static_cast<size_t>(cols * rows), SquareBlocks{});
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      SquareBlocks& cell = data.levelSquares[static_cast<size_t>(col + row * cols)];
      cell.block = SquareTypes::EmptySquare;
      cell.direction = {0, -1};
      cell.position = {col, row};
      cell.enterSquare = entries && row == 0;
    }
  return data;
}

inline SquareBlocks& Cell(FieldData& data, int col, int row) {
  return data.levelSquares[static_cast<size_t>(col + row * data.maxCols)];
}

/// A fresh folder laid over the shipped data for the life of the object.
class TempRoot {
 public:
  TempRoot() : previous_(Resources::Roots()) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("cascade_board_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    Resources::SetRoots({dir_, CASCADE_TEST_DATA});
    Templates::ClearCache();
  }
  ~TempRoot() {
    Resources::SetRoots(previous_);
    Templates::ClearCache();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  void Write(const std::string& relative, const nlohmann::json& j) {
    std::filesystem::path file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << j.dump(2);
    Resources::ClearCache();
    Templates::ClearCache();
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> previous_;
};

}  // namespace cascade::test
