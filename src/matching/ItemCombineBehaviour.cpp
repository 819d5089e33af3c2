/*
 * Turns the bonus shapes written in a template into 5 x 5 grids and refuses malformed input with
 * an error that names the file and the place in it. The component's Read hands the record to the
 * pattern reader, which parses the grids one at a time.
 */
#include "matching/ItemCombineBehaviour.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Template.h"

namespace cascade {

CombinePatterns::ItemTemplates::ItemTemplates() {
  for (int r = 0; r < maxRows; ++r)
    for (int c = 0; c < maxCols; ++c)
      items[static_cast<size_t>(r * maxCols + c)] =
          ItemTemplate(Vec2(static_cast<float>(c), static_cast<float>(r)), false);
}

// A grid of dots alone parses without error, so this is how to tell it from one with a shape.
bool CombinePatterns::ItemTemplates::HasShape() const {
  return std::any_of(items.begin(), items.end(), [](const ItemTemplate& t) { return t.item; });
}

CombinePatterns::ItemTemplates CombinePatterns::ParseGrid(const nlohmann::json& rows,
                                                          const std::string& file,
                                                          const std::string& field) {
  const std::string expected = "five strings of five characters, 'x' or '.'";
  if (!rows.is_array() || rows.size() != maxRows)
    throw DataError(file, field, "expected " + expected);
  ItemTemplates grid;
  for (int r = 0; r < maxRows; ++r) {
    const nlohmann::json& row = rows[static_cast<size_t>(r)];
    const std::string at = field + "[" + std::to_string(r) + "]";
    if (!row.is_string() || row.get<std::string>().size() != maxCols)
      throw DataError(file, at, "expected " + expected);
    const std::string text = row.get<std::string>();
    for (int c = 0; c < maxCols; ++c) {
      const char ch = text[static_cast<size_t>(c)];
      if (ch != 'x' && ch != '.') throw DataError(file, at, "expected " + expected);
      // Cells are stored row by row: an 'x' at row 2, column 3 sets item 2 * 5 + 3 = 13.
      grid.items[static_cast<size_t>(r * maxCols + c)].item = ch == 'x';
    }
  }
  return grid;
}

void CombinePatterns::Read(RecordReader& r) {
  ReadEnumField(r, "itemType", itemType,
                {"NONE", "MULTICOLOR", "MARMALADE", "PACKAGE", "VERTICAL_STRIPED",
                 "HORIZONTAL_STRIPED", "INGREDIENT", "SPIRAL", "TimeBomb"});
  r.Read("priority", priority);
  // A record without "matrix" keeps the grids already held; one with it replaces them all, and an
  // empty array leaves none.
  const nlohmann::json* value = r.Value("matrix");
  if (!value) return;
  const nlohmann::json& grids = *value;
  const std::string field = r.path().empty() ? "matrix" : r.path() + ".matrix";
  if (!grids.is_array()) throw DataError(r.file(), field, "expected an array of grids");
  matrix.clear();
  // The index becomes part of the path, so a bad fourth row in the second grid is reported as
  // "matrix[1][3]".
  for (size_t i = 0; i < grids.size(); ++i)
    matrix.push_back(ParseGrid(grids[i], r.file(), field + "[" + std::to_string(i) + "]"));
}

void ItemCombineBehaviour::Read(RecordReader& r, TemplateContext&) {
  CombinePatterns::Read(r);
}

void ItemCombineBehaviour::Init() {
  if (!matrix.empty()) return;
  Log::Trace("patterns", "init");
  matrix.emplace_back();
}

}  // namespace cascade
