/*
 * Converts levels between a line-based text form and the JSON records the game reads.
 * BuildLevelText runs Parse to collect header values, goals and grids, turns each grid into JSON
 * with FieldJson and CellJson, then feeds the result through the game's own readers so that a
 * broken rule is reported at a line and column of the text. ShowLevelText goes the other way, cell
 * by cell through CellText, then builds its own text back and compares that with the stored data.
 * Both directions share the mark tables and the same defaults, so a change on one side needs its
 * counterpart on the other. DumpLevelRecord only lays a record out for writing.
 */
#include "level/LevelText.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "common/ItemsTypes.h"
#include "common/SquareTypes.h"
#include "level/LevelContainer.h"
#include "targets/TargetLevel.h"

namespace cascade {

namespace {

using ojson = nlohmann::ordered_json;

// The marks of one grid cell. Layers are lower case (G: a cell shared by the big block to its
// up-left), placed pieces and spawner kinds upper case.
struct Mark {
  // Case matters: 'p' is a layer and 'P' a placed piece.
  char c;
  // The number stored in the record for this letter.
  int32_t value;
};
// ParseCell tries the layer, direction, wall and piece marks in turn on the same character, so a
// letter may stand in only one of those tables. Type 1, the floor, has no letter because CellJson
// puts it under the layers by itself.
constexpr Mark kLayerMarks[] = {{'s', 2}, {'w', 3}, {'b', 4}, {'t', 5},  {'j', 6},
                                {'p', 7}, {'u', 8}, {'g', 9}, {'m', 10}, {'c', 11}};
constexpr Mark kPieceMarks[] = {{'P', 0}, {'R', 1}, {'M', 2}, {'X', 3}, {'V', 4},
                                {'H', 5}, {'I', 6}, {'S', 7}, {'T', 8}};
// These are read only after '$', so they can reuse the piece letters, but the numbers differ: 'S'
// is 7 as a piece and 1 as a spawner kind. 0 is left out because it marks an unused second
// spawner.
constexpr Mark kSpawnMarks[] = {{'S', 1}, {'T', 2}, {'I', 3}, {'H', 4},
                                {'V', 5}, {'M', 6}, {'R', 7}};
constexpr char kSharedBig = 'G';
// kBig must stay equal to the value of 'g' in kLayerMarks, and kIngredientSpawner to that of 'I'
// in kSpawnMarks.
constexpr int32_t kBig = 9, kFloor = 1, kIngredientSpawner = 3;

template <size_t N>
std::optional<int32_t> Find(const Mark (&marks)[N], char c) {
  for (const Mark& m : marks)
    if (m.c == c) return m.value;
  return std::nullopt;
}
// A value without a letter becomes '?', which ParseCell does not accept. The build back in
// ShowLevelText therefore reports such a value instead of losing it.
template <size_t N>
char Letter(const Mark (&marks)[N], int32_t v) {
  for (const Mark& m : marks)
    if (m.value == v) return m.c;
  return '?';
}

// y points up here, while grid rows are numbered downwards: 'v' is (0, -1) yet leads to the next
// row of the text.
struct Dir {
  char c;
  int x, y;
};
// 'v' has to stay first: CellJson takes entry 0 for a cell without an arrow, and CellText leaves
// 'v' out for the same reason.
constexpr Dir kDirs[] = {{'v', 0, -1}, {'^', 0, 1}, {'<', -1, 0}, {'>', 1, 0}};
// The position in this array is also the position in the record's "separatorIndexes".
constexpr char kWallMarks[4] = {'[', ']', '~', '_'};  // left, right, top, bottom

// A place in the text, both numbers counted from 1.
struct Where {
  int line = 0, col = 0;
};

// Thrown while parsing and while turning cells into JSON; BuildLevelText catches it and turns the
// place and message into its error string.
class TextError : public std::runtime_error {
 public:
  TextError(Where w, const std::string& m) : std::runtime_error(m), where(w) {}
  Where where;
};

struct Spawn {
  int32_t kind = 0;
  // A fraction from 0 to 1, although the text gives percent.
  double chance = 0;
  bool ingredient[2] = {false, false};
};

struct Cell {
  Where at;
  bool hole = false;
  // Kept in the order typed, one entry per layer: "b2g" gives types 4, 4, 9.
  std::vector<std::pair<int32_t, bool>> layers;  // type, shared with a big block's owner
  // Points into kDirs; null when no arrow was typed.
  const Dir* dir = nullptr;
  bool entry = false;
  // The colour is -1 when the piece has no number.
  std::optional<std::pair<int32_t, int32_t>> piece;  // kind, colour
  std::vector<Spawn> spawns;
  // The teleport's letter or digit, or 0 for none.
  char teleOut = 0, teleIn = 0;
  bool walls[4] = {false, false, false, false};
};

struct Field {
  Where at;
  std::vector<std::vector<Cell>> rows;
  // Already under the record's key names, so FieldJson copies them as they are.
  ojson options = ojson::object();
};

struct Goal {
  Where at;
  // The position of the goal's kind in the catalogue, checked by Parse before anything indexes
  // with it.
  int32_t type = 0;
  int32_t count = 0;
  // Icon name and whether it is a UI sprite; a leading '~' in the text makes the flag false.
  std::vector<std::pair<std::string, bool>> icons;
  bool moveOut = false, score = false;
};

// Splits at spaces and tabs. `cols` is refilled to run parallel to the result and holds the
// column, from 1, where each word starts; a tab counts as one column.
std::vector<std::string> Words(const std::string& line, std::vector<int>& cols) {
  std::vector<std::string> out;
  cols.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    out.push_back(line.substr(i, j - i));
    cols.push_back(static_cast<int>(i) + 1);
    i = j;
  }
  return out;
}

bool ParseInt(const std::string& s, int32_t& out) {
  // With at most 9 characters, the sign included, std::stoi cannot overflow a 32-bit integer. A
  // refused word leaves `out` untouched, which callers use to keep their default.
  if (s.empty() || s.size() > 9) return false;
  size_t k = s[0] == '-' ? 1 : 0;
  if (k == s.size()) return false;
  for (size_t i = k; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  out = std::stoi(s);
  return true;
}

// Reads digits (and a point when `decimal`) from `t` at `i`.
std::string Number(const std::string& t, size_t& i, bool decimal) {
  // `i` ends up behind the digits, or stays put when there are none and the result is empty. With
  // `decimal`, more than one point gets through, so the caller must check that the whole string
  // converts.
  size_t j = i;
  while (j < t.size() && ((t[j] >= '0' && t[j] <= '9') || (decimal && t[j] == '.'))) ++j;
  std::string s = t.substr(i, j - i);
  i = j;
  return s;
}

// Reads one grid word from left to right, each mark adding to the cell. "+b2P3$S50@a" is an enter
// square with two layers of type 4, a piece of kind 0 in colour 3, a spawner of kind 1 with chance
// 0.5 and an entry of teleport 'a'.
Cell ParseCell(const std::string& t, Where at) {
  Cell c;
  c.at = at;
  // `i` is an index into the word: for a word at column 5, index 2 is reported as column 7.
  auto fail = [&](size_t i, const std::string& m) {
    throw TextError({at.line, at.col + static_cast<int>(i)}, m);
  };
  if (t == "-") {
    c.hole = true;
    return c;
  }
  for (size_t i = 0; i < t.size();) {
    const char ch = t[i];
    // `i` moves past the mark at once, so a number is read from the character behind it, while
    // `start` still points at the mark for error messages.
    const size_t start = i++;
    // '.' adds nothing, so alone it gives a plain floor cell.
    if (ch == '.') continue;
    if (ch == '-') fail(start, "'-' (a hole) stands alone: a hole carries nothing else");
    if (ch == '+') {
      c.entry = true;
      continue;
    }
    // Stored as a layer of the big block's type with the shared flag set. It takes no count: in
    // "G2" the '2' is refused as an unknown mark.
    if (ch == kSharedBig) {
      c.layers.push_back({kBig, true});
      continue;
    }
    if (std::optional<int32_t> layer = Find(kLayerMarks, ch)) {
      // No number means one layer. Number returns digits only, so a count can fail by being 0, too
      // long or above kMaxLayers.
      std::string n = Number(t, i, false);
      int32_t count = 1;
      if (!n.empty() && (!ParseInt(n, count) || count < 1 || count > SquareBlocks::kMaxLayers))
        fail(start + 1,
             "expected a layer count from 1 to " + std::to_string(SquareBlocks::kMaxLayers));
      for (int32_t k = 0; k < count; ++k) c.layers.push_back({*layer, false});
      continue;
    }
    bool isDir = false;
    for (const Dir& d : kDirs) {
      if (d.c != ch) continue;
      if (c.dir) fail(start, "a cell has one flow direction");
      c.dir = &d;
      isDir = true;
    }
    if (isDir) continue;
    bool isWall = false;
    for (int k = 0; k < 4; ++k) {
      if (kWallMarks[k] != ch) continue;
      // Each wall is a flag, so repeating its mark changes nothing.
      c.walls[k] = true;
      isWall = true;
    }
    if (isWall) continue;
    if (std::optional<int32_t> piece = Find(kPieceMarks, ch)) {
      if (c.piece) fail(start, "a cell holds one placed piece");
      std::string n = Number(t, i, false);
      // Stays -1 when no colour is typed, and CellText writes a negative colour as no number, so
      // both directions agree.
      int32_t colour = -1;
      if (!n.empty() && !ParseInt(n, colour)) fail(start + 1, "expected a colour number");
      c.piece = {{*piece, colour}};
      continue;
    }
    if (ch == '$') {
      if (i >= t.size()) fail(start, "expected a spawner kind after '$' (S T I H V M R)");
      std::optional<int32_t> kind = Find(kSpawnMarks, t[i]);
      if (!kind) fail(i, std::string("'") + t[i] + "' is no spawner kind (S T I H V M R)");
      // The record has room for two kinds in one spawner: "SpawnersType" and "SpawnersType_2".
      if (c.spawns.size() == 2) fail(start, "a spawner makes at most two kinds");
      ++i;
      Spawn s;
      s.kind = *kind;
      const size_t numAt = i;
      std::string n = Number(t, i, true);
      char* end = nullptr;
      // "$S12.5" gives 0.125. For an empty number `end` stays null, which is why the next test
      // looks at n.empty() before it reads *end; that read catches leftovers such as the second
      // point in "1.2.3".
      s.chance = n.empty() ? -1 : std::strtod(n.c_str(), &end) / 100.0;
      if (n.empty() || *end != '\0' || s.chance < 0 || s.chance > 1)
        fail(numAt, "expected the spawner's chance in percent, 0 to 100");
      if (i < t.size() && t[i] == ':') {
        const size_t at2 = ++i;
        std::string which = Number(t, i, false);
        if (which.empty()) fail(at2, "expected the ingredient kinds after ':' (1, 2 or 12)");
        // Each digit is a kind of its own, so ":12" means kinds 1 and 2, not twelve.
        for (char w : which) {
          if (w != '1' && w != '2') fail(at2, "ingredient kinds are 1 and 2");
          s.ingredient[w - '1'] = true;
        }
      } else if (s.kind == kIngredientSpawner) {
        // An ingredient spawner without ':' makes the first ingredient; CellText relies on this
        // when it leaves out ":1".
        s.ingredient[0] = true;
      }
      c.spawns.push_back(s);
      continue;
    }
    if (ch == '@' || ch == '&') {
      if (i >= t.size() || !std::isalnum(static_cast<unsigned char>(t[i])))
        fail(start, std::string("expected a teleport name (a letter or digit) after '") + ch + "'");
      (ch == '@' ? c.teleOut : c.teleIn) = t[i++];
      continue;
    }
    fail(start, std::string("unknown mark '") + ch + "' (see the legend in docs/levels.md)");
  }
  return c;
}

// Removes the noise of dividing and multiplying by 100: 0.07 * 100 is slightly above 7 in a double
// and comes out as 7. Both directions use it, so a chance survives the trip through the text.
double Round6(double v) {
  return std::round(v * 1e6) / 1e6;
}

// `outs` and `ins` map a teleport's name to the (column, row) of its entry and its exit. They must
// cover the entire field before the first call, since a teleport may link to a cell further on. A
// hole becomes null.
ojson CellJson(const Cell& c, const Field& f, const std::map<char, std::pair<int, int>>& outs,
               const std::map<char, std::pair<int, int>>& ins, int col, int row) {
  if (c.hole) return nullptr;
  ojson j = ojson::object();
  // Ends as the type of the first layer typed, or the floor when there are no layers.
  int32_t block = kFloor;
  for (const auto& l : c.layers)
    if (block == kFloor) block = l.first;
  j["block"] = block;
  const Dir& d = c.dir ? *c.dir : kDirs[0];
  j["direction"] = {d.x, d.y};
  if (c.entry) j["enterSquare"] = true;
  if (!c.layers.empty()) {
    ojson blocks = ojson::array();
    // A cell with layers lists the floor below them, and CellText skips that entry again. A cell
    // without layers gets no "blocks" at all.
    blocks.push_back({{"squareType", kFloor}});
    for (const auto& [type, shared] : c.layers) {
      ojson l = {{"squareType", type}};
      if (shared) {
        // The owner is the top-left cell of the block: walk left, then up, over shared cells.
        int oc = col, or_ = row;
        // Looks at the first big block layer of a cell and tells whether it is shared. Only the
        // left and top edges are tested, because the walk goes no other way.
        auto sharedAt = [&](int x, int y) {
          if (x < 0 || y < 0) return false;
          for (const auto& [t2, s2] : f.rows[static_cast<size_t>(y)][static_cast<size_t>(x)].layers)
            if (t2 == kBig) return s2;
          return false;
        };
        // True for a cell with a big block layer of either sort, 'g' or 'G', because the walk has
        // to pass over shared cells as well.
        auto ownerAt = [&](int x, int y) {
          if (x < 0 || y < 0) return false;
          for (const auto& [t2, s2] : f.rows[static_cast<size_t>(y)][static_cast<size_t>(x)].layers)
            if (t2 == kBig) return true;
          return false;
        };
        while (oc > 0 && ownerAt(oc - 1, or_) && sharedAt(oc, or_)) --oc;
        while (or_ > 0 && ownerAt(oc, or_ - 1) && sharedAt(oc, or_)) --or_;
        // For a lone block with 'g' at column 3, row 2 and 'G' in the other three cells of a 2 by
        // 2 square, the walk from (4, 3) goes left to (3, 3), then up to (3, 2), and stops there
        // because that cell is not shared. Ending on a shared cell means no owner was reached; not
        // having moved means the cell's own 'g' stopped the walk.
        if (sharedAt(oc, or_) || (oc == col && or_ == row))
          throw TextError(c.at,
                          "'G' shares the big block 'g' above or to the left of it; none "
                          "leads there");
        l["anotherSquare"] = true;
        l["originalPos"] = {oc, or_};
      }
      blocks.push_back(l);
    }
    j["blocks"] = blocks;
  }
  // The entry stores where its exit lies, and the exit below stores where its entry lies. Each end
  // needs the other in the same field, so a lone one is an error.
  if (c.teleOut) {
    auto it = ins.find(c.teleOut);
    if (it == ins.end())
      throw TextError(c.at, std::string("teleport '") + c.teleOut + "' has no exit '&" + c.teleOut +
                                "' in this field");
    j["isEnterTeleport"] = true;
    j["teleportCoordinatesLinked"] = {it->second.first, it->second.second};
  }
  if (c.teleIn) {
    auto it = outs.find(c.teleIn);
    if (it == outs.end())
      throw TextError(c.at, std::string("teleport exit '") + c.teleIn + "' has no entry '@" +
                                c.teleIn + "' in this field");
    j["teleportCoordinatesLinkedBack"] = {it->second.first, it->second.second};
  }
  if (c.piece)
    j["item"] = {{"Color", c.piece->second}, {"ItemType", c.piece->first}, {"Texture", "placed"}};
  if (c.walls[0] || c.walls[1] || c.walls[2] || c.walls[3])
    j["separatorIndexes"] = {c.walls[0], c.walls[1], c.walls[2], c.walls[3]};
  if (!c.spawns.empty()) {
    ojson s = ojson::object();
    const Spawn& a = c.spawns[0];
    // A missing second kind becomes a default Spawn, so "SpawnersType_2" and "SpawnPersentage_2"
    // are written as 0 rather than left out.
    const Spawn b = c.spawns.size() > 1 ? c.spawns[1] : Spawn{};
    // Only flags that are set are written, and a spawner without ingredients gets no such object.
    auto ingredients = [](const Spawn& sp) {
      ojson o = ojson::object();
      if (sp.ingredient[0]) o["Ingredient_01"] = true;
      if (sp.ingredient[1]) o["Ingredient_02"] = true;
      return o;
    };
    s["SpawnPersentage"] = Round6(a.chance);
    s["SpawnPersentage_2"] = Round6(b.chance);
    if (a.ingredient[0] || a.ingredient[1]) s["IngredentSpawner_01"] = ingredients(a);
    if (b.ingredient[0] || b.ingredient[1]) s["IngredentSpawner_02"] = ingredients(b);
    s["SpawnersType"] = a.kind;
    s["SpawnersType_2"] = b.kind;
    s["rotationType"] = 0;
    // array() keeps the single spawner wrapped in a list.
    j["spawners"] = ojson::array({s});
  }
  return j;
}

// What Parse hands on: `data` lacks its "fields" until BuildLevelText has turned `fields` into
// JSON.
struct Parsed {
  int32_t level = 0;
  ojson data = ojson::object();
  std::vector<Goal> goals;
  std::vector<ojson> subs;
  // Tells a list typed with 'sub' lines from one that must be derived from the goals.
  bool subsGiven = false;
  std::vector<Field> fields;
  std::map<std::string, Where> headerAt;  // record key -> where it was set
};

// Goes through the text once and throws TextError at the first problem. Header lines may come in
// any order but must stand before the first 'field'; 'goal' and 'sub' lines may repeat, and their
// order is kept.
Parsed Parse(const std::string& text, const TargetEditorScriptable& catalogue) {
  Parsed p;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // The field that takes grid rows now, or null. It points into p.fields, which may move its
  // elements when it grows, so each unindented line drops it and a 'field' line takes it anew.
  Field* field = nullptr;
  // One slot per header line that may appear once, numbered by the calls to `once`. Slots 0, 4 and
  // 6 are read again after the loop.
  bool seen[16] = {};
  // The same defaults as in LevelData and as the fallbacks in ShowLevelText; they have to change
  // together.
  int32_t limitType = 0, limit = 25, colors = 5, stars[3] = {100, 300, 500}, tutorial = 0;
  std::string targetName;
  bool marmalade = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    // getline leaves the '\r' of a Windows line ending in place, and it would become part of the
    // last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // '#' starts a comment anywhere in a line, so no name can contain it. Without one, find
    // returns npos and substr takes the line whole.
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<int> cols;
    std::vector<std::string> w = Words(line, cols);
    if (w.empty()) continue;
    // For a word that is not there, the place of the last word is used.
    auto at = [&](size_t k) { return Where{lineNo, k < cols.size() ? cols[k] : cols.back()}; };
    auto fail = [&](size_t k, const std::string& m) { throw TextError(at(k), m); };
    // Reads word `k` as an integer. `fail` always throws, so `v` is returned only after a
    // successful parse.
    auto number = [&](size_t k, const char* what) {
      int32_t v = 0;
      if (k >= w.size()) fail(w.size() - 1, std::string("expected ") + what + " after this");
      if (!ParseInt(w[k], v)) fail(k, std::string("expected ") + what + ", not '" + w[k] + "'");
      return v;
    };
    // Indentation alone separates grid rows from other lines. line[0] exists because at least one
    // word was found.
    const bool indented = line[0] == ' ' || line[0] == '\t';
    if (indented) {
      if (!field) fail(0, "a grid row belongs under a 'field' line");
      std::vector<Cell> row;
      for (size_t k = 0; k < w.size(); ++k) row.push_back(ParseCell(w[k], at(k)));
      // The first row sets the width; FieldJson and Locate index cells on the strength of all rows
      // being equally long.
      if (!field->rows.empty() && row.size() != field->rows.front().size())
        fail(0, "this row has " + std::to_string(row.size()) + " cells, the first row " +
                    std::to_string(field->rows.front().size()));
      field->rows.push_back(std::move(row));
      continue;
    }
    // An unindented line ends the field above, so this is where missing rows show. The last field
    // has no line after it and is checked behind the loop.
    if (field && field->rows.empty()) fail(0, "the field above has no grid rows (indent them)");
    field = nullptr;
    const std::string& key = w[0];
    auto once = [&](int slot) {
      if (seen[slot]) fail(0, "'" + key + "' is given twice");
      seen[slot] = true;
    };
    // Refuses words beyond the first `n`, the key counted in.
    auto ends = [&](size_t n) {
      if (w.size() > n) fail(n, "unexpected '" + w[n] + "'");
    };
    if (!p.fields.empty() && key != "field")
      fail(0, "'" + key + "' belongs in the header, before the first field");
    if (key == "level") {
      once(0);
      p.level = number(1, "the level number");
      p.headerAt["levelNum"] = at(1);
      if (p.level < 1) fail(1, "level numbers start at 1");
      ends(2);
    } else if (key == "limit") {
      once(1);
      if (w.size() < 2 || (w[1] != "moves" && w[1] != "seconds"))
        fail(std::min<size_t>(1, w.size() - 1), "expected 'limit moves N' or 'limit seconds N'");
      limitType = w[1] == "moves" ? 0 : 1;
      p.headerAt["limitType"] = at(1);
      limit = number(2, "the number of moves or seconds");
      p.headerAt["limit"] = at(2);
      ends(3);
    } else if (key == "colors") {
      once(2);
      colors = number(1, "the number of colours");
      p.headerAt["colorLimit"] = at(1);
      ends(2);
    } else if (key == "stars") {
      once(3);
      for (int k = 0; k < 3; ++k) {
        stars[k] = number(static_cast<size_t>(k) + 1, "a score");
        p.headerAt["star" + std::to_string(k + 1)] = at(static_cast<size_t>(k) + 1);
      }
      // Equal scores are allowed; only a falling order is refused.
      if (!(stars[0] <= stars[1] && stars[1] <= stars[2]))
        fail(1, "star scores go up: one star, two stars, three stars");
      ends(4);
    } else if (key == "target") {
      once(4);
      if (w.size() < 2) fail(0, "expected the target kind after 'target'");
      if (!catalogue.GetTargetbyName(w[1])) fail(1, "'" + w[1] + "' is not a target kind");
      targetName = w[1];
      p.headerAt["target"] = at(1);
      ends(2);
    } else if (key == "marmalade") {
      once(5);
      marmalade = true;
      ends(1);
    } else if (key == "tutorial") {
      once(6);
      tutorial = number(1, "the tutorial number");
      p.headerAt["selectedTutorial"] = at(1);
      ends(2);
    } else if (key == "goal") {
      Goal g;
      g.at = at(0);
      if (w.size() < 3) fail(0, "expected 'goal KIND COUNT ICON...'");
      g.type = -1;
      // The record stores a kind as its position in the catalogue, so reordering the catalogue
      // changes what stored goals mean.
      for (size_t k = 0; k < catalogue.targets.size(); ++k)
        if (catalogue.targets[k].name == w[1]) g.type = static_cast<int32_t>(k);
      if (g.type < 0) fail(1, "'" + w[1] + "' is not a target kind");
      g.count = number(2, "the goal's count");
      if (g.count < 0) fail(2, "expected a count of 0 or more");
      const TargetContainer& kind = catalogue.targets[static_cast<size_t>(g.type)];
      // Icons and the two '+' flags may be mixed in any order, but the icons keep theirs: the
      // first one goes into a derived sub-target.
      for (size_t k = 3; k < w.size(); ++k) {
        if (w[k] == "+moveout") {
          g.moveOut = true;
        } else if (w[k] == "+score") {
          g.score = true;
        } else {
          const bool ui = w[k][0] != '~';
          const std::string icon = ui ? w[k] : w[k].substr(1);
          if (icon.empty()) fail(k, "expected an icon name after '~'");
          if (kind.collectAction == CollectingTypes::ReachBottom && icon != kIngredientIcons[0] &&
              icon != kIngredientIcons[1])
            fail(k, "'" + icon + "' names no ingredient; expected " + kIngredientIcons[0] + " or " +
                        kIngredientIcons[1]);
          g.icons.push_back({icon, ui});
        }
      }
      p.goals.push_back(g);
    } else if (key == "sub") {
      if (w.size() != 4) fail(0, "expected 'sub TEMPLATE COUNT ICON' (\"\" for none)");
      // A word cannot be empty, so two quote marks stand for an empty string. ShowLevelText writes
      // them the same way.
      auto text = [](const std::string& s) { return s == "\"\"" ? std::string() : s; };
      p.headerAt["subTargetsContainers"] = at(0);
      p.subs.push_back({{"targetTemplate", text(w[1])},
                        {"count", number(2, "a count")},
                        {"extraObject", text(w[3])}});
      p.subsGiven = true;
    } else if (key == "field") {
      p.fields.emplace_back();
      field = &p.fields.back();
      field->at = at(0);
      for (size_t k = 1; k < w.size(); ++k) {
        const std::string& o = w[k];
        if (o == "noregen") {
          field->options["noRegenLevel"] = true;
        } else if (o == "scroll") {
          field->options["scrollLevel"] = true;
        } else if (o == "sublevel" || o == "bombs" || o == "layers") {
          const char* name = o == "sublevel" ? "subLevel" : o == "bombs" ? "bombTimer" : "layers";
          // The value is the following word, and the extra step of `k` keeps it from being read as
          // an option.
          field->options[name] = number(k + 1, "a number");
          ++k;
        } else {
          fail(k, "unknown field option '" + o +
                      "' (bombs N, sublevel N, layers N, noregen, "
                      "scroll)");
        }
      }
    } else {
      fail(0, "unknown line '" + key + "' (see docs/levels.md)");
    }
  }
  if (field && field->rows.empty()) throw TextError(field->at, "the field has no grid rows");
  // A missing line has no place of its own, so it is reported at the last line of the text.
  const Where end{lineNo, 1};
  if (!seen[0]) throw TextError(end, "missing the 'level N' line");
  if (!seen[4]) throw TextError(end, "missing the 'target KIND' line");
  if (p.goals.empty()) throw TextError(end, "missing a 'goal' line");
  if (p.fields.empty()) throw TextError(end, "missing a 'field' with its grid");
  p.data["limitType"] = limitType;
  p.data["limit"] = limit;
  p.data["colorLimit"] = colors;
  p.data["star1"] = stars[0];
  p.data["star2"] = stars[1];
  p.data["star3"] = stars[2];
  p.data["target"] = {{"name", targetName}};
  // Without 'sub' lines each goal yields one sub-target from its kind's first template, its count
  // and its first icon. A single 'sub' line switches this off for the entire list. ShowLevelText
  // derives the same list to decide whether it must print 'sub' lines, so the two must match.
  if (!p.subsGiven) {
    for (const Goal& g : p.goals) {
      const TargetContainer& kind = catalogue.targets[static_cast<size_t>(g.type)];
      p.subs.push_back({{"targetTemplate", kind.templates.empty() ? "" : kind.templates.front()},
                        {"count", g.count},
                        {"extraObject", g.icons.empty() ? "" : g.icons.front().first}});
    }
  }
  p.data["subTargetsContainers"] = p.subs;
  // These two keys appear only when their line was given; "tutorial 0" still writes its key.
  if (marmalade) p.data["enableMarmalade"] = true;
  if (seen[6]) p.data["selectedTutorial"] = tutorial;
  return p;
}

// Needs at least one row, which Parse guarantees. The first pass collects all teleport ends, the
// second writes the cells that link to them.
ojson FieldJson(const Field& f) {
  const int rows = static_cast<int>(f.rows.size());
  const int cols = static_cast<int>(f.rows.front().size());
  std::map<char, std::pair<int, int>> outs, ins;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = f.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // emplace does not replace an existing name and returns false for it, which reveals the
      // duplicate.
      if (cell.teleOut && !outs.emplace(cell.teleOut, std::make_pair(c, r)).second)
        throw TextError(cell.at, std::string("a second entry of teleport '") + cell.teleOut + "'");
      if (cell.teleIn && !ins.emplace(cell.teleIn, std::make_pair(c, r)).second)
        throw TextError(cell.at, std::string("a second exit of teleport '") + cell.teleIn + "'");
    }
  }
  ojson j = ojson::object();
  j["maxRows"] = rows;
  j["maxCols"] = cols;
  for (auto it = f.options.begin(); it != f.options.end(); ++it) j[it.key()] = it.value();
  // Cells go row by row, so (column c, row r) lands at index r * cols + c. Locate and
  // DumpLevelRecord undo exactly this order.
  ojson squares = ojson::array();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      squares.push_back(
          CellJson(f.rows[static_cast<size_t>(r)][static_cast<size_t>(c)], f, outs, ins, c, r));
  j["levelSquares"] = squares;
  return j;
}

// The number in "NAME[12]" inside `field`, when present.
std::optional<size_t> IndexAfter(const std::string& field, const std::string& name) {
  // The bracket is part of the search, so a name without an index does not match.
  // "levelData.fields[0].levelSquares[12].item" gives 12 for "levelSquares".
  const size_t at = field.find(name + "[");
  if (at == std::string::npos) return std::nullopt;
  size_t i = at + name.size() + 1, n = 0;
  if (i >= field.size() || !std::isdigit(static_cast<unsigned char>(field[i]))) return std::nullopt;
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
    n = n * 10 + static_cast<size_t>(field[i] - '0');
  return n;
}

// Where in the text a field of the record named by a reader error comes from.
Where Locate(const Parsed& p, const std::string& field) {
  // Tries the cell first, then the line of its field, then the header word, and falls back to the
  // start of the text.
  if (std::optional<size_t> f = IndexAfter(field, "fields"); f && *f < p.fields.size()) {
    const Field& fd = p.fields[*f];
    const size_t cols = fd.rows.front().size();
    // With 7 columns, index 12 is row 12 / 7 = 1 and column 12 % 7 = 5, both counted from 0.
    if (std::optional<size_t> i = IndexAfter(field, "levelSquares");
        i && *i / cols < fd.rows.size())
      return fd.rows[*i / cols][*i % cols].at;
    return fd.at;
  }
  for (const auto& [key, where] : p.headerAt)
    if (field.find("levelData." + key) == 0) return where;
  return {1, 1};
}

std::string Located(const std::string& file, Where w, const std::string& m) {
  return file + ":" + std::to_string(w.line) + ":" + std::to_string(w.col) + ": " + m;
}

}  // namespace

// Returns either both records or an error, never both. The text is parsed and converted first, and
// only a result without text errors reaches the game's readers.
LevelTextBuild BuildLevelText(const std::string& text, const std::string& file,
                              const TargetEditorScriptable& catalogue) {
  LevelTextBuild out;
  // Declared outside the try block because the second handler still needs it to find places in the
  // text.
  Parsed p;
  LevelTextRecords rec;
  try {
    p = Parse(text, catalogue);
    ojson fields = ojson::array();
    for (size_t k = 0; k < p.fields.size(); ++k) fields.push_back(FieldJson(p.fields[k]));
    p.data["fields"] = fields;
    rec.level = p.level;
    rec.record = {{"levelData", p.data}};
    ojson targets = ojson::array();
    for (const Goal& g : p.goals) {
      ojson t = ojson::object();
      t["targetType"] = {{"type", g.type}};
      ojson sprites = ojson::array();
      for (const auto& [icon, ui] : g.icons) sprites.push_back({{"icon", icon}, {"uiSprite", ui}});
      t["sprites"] = sprites;
      t["CountDrawer"] = {{"count", g.count}};
      // Written only when set, as are the other optional flags.
      if (g.moveOut) t["NotFinishUntilMoveOut"] = true;
      if (g.score) t["ShowTheScoreForStar"] = {{"ShowTheScore", true}};
      targets.push_back(t);
    }
    rec.targets = {{"targets", targets}};
  } catch (const TextError& e) {
    out.error = Located(file, e.where, e.what());
    return out;
  }
  // The records as the game reads them: any rule the loader holds is reported at its source.
  try {
    // `container` and `list` exist only to run the readers' checks; what they hold is dropped.
    LevelContainer container;
    RecordReader::ReadRecord(nlohmann::json(rec.record), container, file);
    TargetLevel list;
    RecordReader::ReadRecord(nlohmann::json(rec.targets), list, file);
  } catch (const DataError& e) {
    std::string message = e.what();
    // The reader's message starts with the file and field name. That part is cut, because Located
    // puts file, line and column in front, and the field goes to the end in brackets.
    const std::string prefix = file + ": " + e.field() + ": ";
    if (message.rfind(prefix, 0) == 0) message = message.substr(prefix.size());
    out.error = Located(file, Locate(p, e.field()), message + " (" + e.field() + ")");
    return out;
  }
  out.records = std::move(rec);
  return out;
}

namespace {

// Gives a shared null for a missing key or a value that is no object, so calls can be nested
// without checks. Otherwise the result refers into `j`, which must outlive it.
const nlohmann::json& At(const nlohmann::json& j, const char* key) {
  static const nlohmann::json none;
  if (!j.is_object()) return none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}
// A value that is no number counts as missing, and a fraction loses its decimals. ShowLevelText's
// comparison at the end brings such cases to light.
int IntAt(const nlohmann::json& j, const char* key, int fallback) {
  const nlohmann::json& v = At(j, key);
  return v.is_number() ? v.get<int>() : fallback;
}
bool BoolAt(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = At(j, key);
  return v.is_boolean() && v.get<bool>();
}
std::string StrAt(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = At(j, key);
  return v.is_string() ? v.get<std::string>() : "";
}
// Anything but exactly two numbers gives the fallback.
std::pair<int, int> PairAt(const nlohmann::json& j, const char* key, std::pair<int, int> fb) {
  const nlohmann::json& v = At(j, key);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return fb;
  return {v[0].get<int>(), v[1].get<int>()};
}

// "%g" drops trailing zeros: 0.5 becomes "50" and 0.125 becomes "12.5".
std::string Percent(double chance) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", Round6(chance * 100.0));
  return buf;
}

// Names for the teleports of one field, in the order they are met.
constexpr const char kTeleportNames[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

char TeleportName(size_t index) {
  // sizeof counts the closing zero byte, hence the -1, which leaves 62 names. From index 62 on
  // they repeat, and FieldJson refuses the repeated name.
  return kTeleportNames[index % (sizeof kTeleportNames - 1)];
}

// The reverse of ParseCell and CellJson for one stored cell. `labels` is shared by the cells of
// one field and keyed by the exit's (column, row), so both ends of a teleport get the same letter
// whichever comes first.
std::string CellText(const nlohmann::json& c, std::map<std::pair<int, int>, char>& labels, int col,
                     int row) {
  if (c.is_null() || IntAt(c, "block", 0) == 0) return "-";
  std::string t;
  if (BoolAt(c, "enterSquare")) t += '+';
  const nlohmann::json& blocks = At(c, "blocks");
  if (blocks.is_array() && !blocks.empty()) {
    // Only a floor at the bottom is skipped, since CellJson adds it back. The loop has no step of
    // its own because each turn consumes one shared layer or a full run.
    for (size_t i = IntAt(blocks[0], "squareType", 0) == kFloor ? 1 : 0; i < blocks.size();) {
      const int type = IntAt(blocks[i], "squareType", 0);
      if (BoolAt(blocks[i], "anotherSquare") && type == kBig) {
        t += kSharedBig;
        ++i;
        continue;
      }
      // Counts how many unshared layers of the same type follow each other: 4, 4, 9 becomes "b2g".
      // The order of the layers is kept because only neighbours are joined.
      size_t n = 1;
      while (i + n < blocks.size() && IntAt(blocks[i + n], "squareType", 0) == type &&
             !BoolAt(blocks[i + n], "anotherSquare"))
        ++n;
      t += Letter(kLayerMarks, type);
      if (n > 1) t += std::to_string(n);
      i += n;
    }
  } else {
    // The older form: one block type with its layer count, and one obstacle.
    auto add = [&](int type, int n) {
      // Type 4 with 2 layers gives "b2"; the floor, type 0 or a count of 0 adds nothing.
      if (type <= kFloor || n <= 0) return;
      t += Letter(kLayerMarks, type);
      if (n > 1) t += std::to_string(n);
    };
    add(IntAt(c, "block", 0), IntAt(c, "blockLayer", 1));
    add(IntAt(c, "obstacle", 0), IntAt(c, "obstacleLayer", 1));
  }
  // 'v' is not printed because CellJson assumes it. A missing direction prints nothing either and
  // then differs from the rebuilt record, which ShowLevelText reports.
  const auto dir = PairAt(c, "direction", {0, 0});
  for (const Dir& d : kDirs)
    if (d.x == dir.first && d.y == dir.second && d.c != 'v') t += d.c;
  const nlohmann::json& item = At(c, "item");
  if (item.is_object()) {
    t += Letter(kPieceMarks, IntAt(item, "ItemType", 0));
    const int colour = IntAt(item, "Color", -1);
    if (colour >= 0) t += std::to_string(colour);
  }
  const nlohmann::json& spawners = At(c, "spawners");
  if (spawners.is_array() && !spawners.empty()) {
    // Only the first spawner of the list fits the text; further ones turn up as a difference in
    // the final comparison.
    const nlohmann::json& s = spawners[0];
    auto one = [&](const char* kind, const char* chance, const char* ingr) {
      const int k = IntAt(s, kind, 0);
      if (k == 0) return;
      t += '$';
      t += Letter(kSpawnMarks, k);
      const nlohmann::json& pc = At(s, chance);
      t += Percent(pc.is_number() ? pc.get<double>() : 0);
      const nlohmann::json& ing = At(s, ingr);
      const bool a = BoolAt(ing, "Ingredient_01"), b = BoolAt(ing, "Ingredient_02");
      // An ingredient spawner with only the first kind needs no ":1", as ParseCell assumes it.
      if ((a || b) && !(k == kIngredientSpawner && a && !b))
        t += std::string(":") + (a ? "1" : "") + (b ? "2" : "");
    };
    one("SpawnersType", "SpawnPersentage", "IngredentSpawner_01");
    one("SpawnersType_2", "SpawnPersentage_2", "IngredentSpawner_02");
  }
  const auto to = PairAt(c, "teleportCoordinatesLinked", {-1, -1});
  if (to.first >= 0) {
    // operator[] adds a zero entry for a new exit before size() is read, so size() - 1 is the new
    // entry's own index: 0 for the first, which gives 'a'.
    char& label = labels[to];
    if (!label) label = TeleportName(labels.size() - 1);
    t += '@';
    t += label;
  }
  const auto back = PairAt(c, "teleportCoordinatesLinkedBack", {-1, -1});
  if (back.first >= 0) {
    // The exit looks itself up by its own position, the same key its entry uses. The stored link
    // back is not printed; CellJson works it out again from the entry's place.
    char& label = labels[{col, row}];
    if (!label) label = TeleportName(labels.size() - 1);
    t += '&';
    t += label;
  }
  const nlohmann::json& walls = At(c, "separatorIndexes");
  if (walls.is_array() && walls.size() == 4)
    for (int k = 0; k < 4; ++k)
      if (walls[static_cast<size_t>(k)].is_boolean() && walls[static_cast<size_t>(k)].get<bool>())
        t += kWallMarks[k];
  // A cell of walls alone reads better with its floor shown.
  return t.find_first_not_of("[]~_") == std::string::npos ? "." + t : t;
}

std::string JsonPointerToField(const std::string& pointer) {
  // "/levelData/fields/0/levelSquares/12/item" -> "levelData.fields[0].levelSquares[12].item"
  std::string out;
  size_t i = 1;
  while (i <= pointer.size()) {
    size_t j = pointer.find('/', i);
    if (j == std::string::npos) j = pointer.size();
    const std::string part = pointer.substr(i, j - i);
    // A part made of digits alone is taken for an array index.
    if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos)
      out += "[" + part + "]";
    else
      out += (out.empty() ? "" : ".") + part;
    i = j + 1;
  }
  return out;
}

}  // namespace

// `out.text` is filled even when `out.error` is set, so a caller must look at the error before
// relying on the text.
LevelTextShow ShowLevelText(int32_t level, const nlohmann::json& record,
                            const std::string& recordFile, const nlohmann::json& targets,
                            const std::string& targetsFile,
                            const TargetEditorScriptable& catalogue) {
  LevelTextShow out;
  const nlohmann::json& d = At(record, "levelData");
  std::ostringstream s;
  s << "level " << level << "\n";
  // The fallback values here equal Parse's defaults.
  s << "limit " << (IntAt(d, "limitType", 0) == 1 ? "seconds" : "moves") << " "
    << IntAt(d, "limit", 25) << "\n";
  s << "colors " << IntAt(d, "colorLimit", 5) << "\n";
  s << "stars " << IntAt(d, "star1", 100) << " " << IntAt(d, "star2", 300) << " "
    << IntAt(d, "star3", 500) << "\n";
  s << "target " << StrAt(At(d, "target"), "name") << "\n";
  // Collects what Parse would derive from these goals, for the comparison with the stored
  // sub-targets below.
  ojson derived = ojson::array();
  const nlohmann::json& list = At(targets, "targets");
  if (list.is_array()) {
    for (const auto& g : list) {
      const int type = IntAt(At(g, "targetType"), "type", 0);
      // Null for a number outside the catalogue, in which case '?' is printed as the kind.
      const TargetContainer* kind =
          type >= 0 && static_cast<size_t>(type) < catalogue.targets.size()
              ? &catalogue.targets[static_cast<size_t>(type)]
              : nullptr;
      const int count = IntAt(At(g, "CountDrawer"), "count", 0);
      s << "goal " << (kind ? kind->name : "?") << " " << count;
      std::string first;
      const nlohmann::json& sprites = At(g, "sprites");
      if (sprites.is_array()) {
        for (const auto& sp : sprites) {
          if (first.empty()) first = StrAt(sp, "icon");
          s << " " << (BoolAt(sp, "uiSprite") ? "" : "~") << StrAt(sp, "icon");
        }
      }
      if (BoolAt(g, "NotFinishUntilMoveOut")) s << " +moveout";
      if (BoolAt(At(g, "ShowTheScoreForStar"), "ShowTheScore")) s << " +score";
      s << "\n";
      derived.push_back(
          {{"targetTemplate", kind && !kind->templates.empty() ? kind->templates.front() : ""},
           {"count", count},
           {"extraObject", first}});
    }
  }
  const nlohmann::json& subs = At(d, "subTargetsContainers");
  // `derived` is an ordered_json, so it is converted before the comparison. Sub-targets equal to
  // the derived ones are left out, because Parse will produce them again.
  if (subs.is_array() && nlohmann::json(derived) != subs) {
    auto text = [](const std::string& v) { return v.empty() ? std::string("\"\"") : v; };
    for (const auto& sub : subs)
      s << "sub " << text(StrAt(sub, "targetTemplate")) << " " << IntAt(sub, "count", 0) << " "
        << text(StrAt(sub, "extraObject")) << "\n";
  }
  if (BoolAt(d, "enableMarmalade")) s << "marmalade\n";
  // The test is for the key and not for a value above 0, since Parse writes the key whenever the
  // line is there. The field options below follow the same rule.
  if (At(d, "selectedTutorial").is_number())
    s << "tutorial " << IntAt(d, "selectedTutorial", 0) << "\n";
  const nlohmann::json& fields = At(d, "fields");
  if (fields.is_array()) {
    for (const auto& f : fields) {
      s << "\nfield";
      if (At(f, "bombTimer").is_number()) s << " bombs " << IntAt(f, "bombTimer", 15);
      if (At(f, "subLevel").is_number()) s << " sublevel " << IntAt(f, "subLevel", 0);
      if (At(f, "layers").is_number()) s << " layers " << IntAt(f, "layers", 0);
      if (BoolAt(f, "noRegenLevel")) s << " noregen";
      if (BoolAt(f, "scrollLevel")) s << " scroll";
      s << "\n";
      const int rows = IntAt(f, "maxRows", 0), cols = IntAt(f, "maxCols", 0);
      const nlohmann::json& cells = At(f, "levelSquares");
      // Made anew for each field, so names start at 'a' again; teleports link only within their
      // field.
      std::map<std::pair<int, int>, char> labels;
      std::vector<std::vector<std::string>> grid(static_cast<size_t>(std::max(rows, 0)));
      // Widest text in each column so far, at least 1, used to line the columns up. Negative sizes
      // in the record are treated as 0 here.
      std::vector<size_t> width(static_cast<size_t>(std::max(cols, 0)), 1);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          const size_t i = static_cast<size_t>(r * cols + c);
          // A cell missing from a short list counts as null and is printed as the hole "-".
          const nlohmann::json cell =
              cells.is_array() && i < cells.size() ? cells[i] : nlohmann::json();
          grid[static_cast<size_t>(r)].push_back(CellText(cell, labels, c, r));
          width[static_cast<size_t>(c)] =
              std::max(width[static_cast<size_t>(c)], grid[static_cast<size_t>(r)].back().size());
        }
      }
      for (const auto& row : grid) {
        // The leading blanks are required: Parse knows a grid row by its indentation.
        std::string line = " ";
        for (size_t c = 0; c < row.size(); ++c) {
          line += " " + row[c];
          // The last cell gets no padding, so lines do not end in blanks.
          if (c + 1 < row.size()) line += std::string(width[c] - row[c].size(), ' ');
        }
        s << line << "\n";
      }
    }
  }
  out.text = s.str();
  // What the text builds back must be the stored data; anything else is named, never dropped.
  LevelTextBuild back = BuildLevelText(out.text, recordFile, catalogue);
  if (!back.records) {
    out.error = recordFile + ": the text form cannot hold this level: " + back.error;
    return out;
  }
  // diff returns a list of changes that would turn `a` into `b`, empty when they are equal. Only
  // the first change's path is used, rewritten as a field name.
  auto firstDiff = [](const nlohmann::json& a, const nlohmann::json& b) -> std::string {
    const nlohmann::json patch = nlohmann::json::diff(a, b);
    return patch.empty() ? "" : JsonPointerToField(patch[0]["path"].get<std::string>());
  };
  if (std::string at = firstDiff(record, nlohmann::json(back.records->record)); !at.empty())
    out.error =
        recordFile + ": " + at + ": not held by the text form (or not in its stored layout)";
  else if (std::string at2 = firstDiff(targets, nlohmann::json(back.records->targets));
           !at2.empty())
    out.error =
        targetsFile + ": " + at2 + ": not held by the text form (or not in its stored layout)";
  return out;
}

namespace {
// Writes a value on one line with a blank after each ',' and ':', which dump() without arguments
// does not do. Keys and plain values still go through dump() for quoting and escaping.
std::string Compact(const ojson& j) {
  if (j.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      s += (first ? "" : ", ") + ojson(it.key()).dump() + ": " + Compact(it.value());
      first = false;
    }
    return s + "}";
  }
  if (j.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + Compact(j[i]);
    return s + "]";
  }
  return j.dump();
}
}  // namespace

// Keeps the keys in the order they were added, thanks to ordered_json. Everything is compact
// except "fields", where each grid row gets its own line. A record without "levelData" makes at()
// throw.
std::string DumpLevelRecord(const ojson& record) {
  const ojson& d = record.at("levelData");
  std::string s = "{\n  \"levelData\": {\n";
  bool first = true;
  for (auto it = d.begin(); it != d.end(); ++it) {
    s += first ? "" : ",\n";
    first = false;
    s += "    " + ojson(it.key()).dump() + ": ";
    if (it.key() != "fields") {
      s += Compact(it.value());
      continue;
    }
    s += "[\n";
    for (size_t f = 0; f < it.value().size(); ++f) {
      const ojson& field = it.value()[f];
      s += "      {\n";
      bool firstKey = true;
      // Used as a divisor below, so it must be at least 1. Records from BuildLevelText meet this,
      // because a grid row there has at least one cell.
      const int cols = field.value("maxCols", 1);
      for (auto k = field.begin(); k != field.end(); ++k) {
        s += firstKey ? "" : ",\n";
        firstKey = false;
        s += "        " + ojson(k.key()).dump() + ": ";
        if (k.key() != "levelSquares") {
          s += Compact(k.value());
          continue;
        }
        s += "[\n";
        const ojson& cells = k.value();
        for (size_t i = 0; i < cells.size(); ++i) {
          if (i % static_cast<size_t>(cols) == 0) s += "          ";
          s += Compact(cells[i]);
          // With 3 columns the line breaks come after cells 2, 5, 8 and so on. The last cell gets
          // neither a comma nor a break.
          if (i + 1 < cells.size()) s += (i + 1) % static_cast<size_t>(cols) == 0 ? ",\n" : ", ";
        }
        s += "\n        ]";
      }
      s += "\n      }";
      s += f + 1 < it.value().size() ? ",\n" : "\n";
    }
    s += "    ]";
  }
  return s + "\n  }\n}\n";
}

}  // namespace cascade
