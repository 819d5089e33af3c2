// The session's board queries on the current field, and the bookkeeping of spreading chocolate.
#include <iterator>
#include <string>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

// Answers what the rest of the session asks about the board and keeps the list of chocolate
// groups. The grid queries go to whatever Field() returns and give null or an empty list when
// there is no field, so callers need no check of their own. Pieces around a square are found
// through physics instead, by probing towards the neighbours that the field names. The chocolate
// part hands out numbered keys, and DrawChocoSpawner leaves the number of one live key in Res for
// the current move.
constexpr float kStripesEffectSeconds = 1;
constexpr float kQuarterTurn = 90;
constexpr size_t kAroundProbeHits = 3;

}  // namespace

// ---- Spreading chocolate bookkeeping -------------------------------------------------------

std::string LevelManager::SubScribeChocoSpread() {
  // After an unsubscribe count + 1 may name a live group; never overwrite one.
  size_t n = IfanythrivingBlock.size() + 1;
  while (IfanythrivingBlock.count(std::to_string(n))) ++n;
  // With keys 1, 2 and 3 and key 1 erased, the count gives 3, which is still live, so the new
  // group gets 4. Keys must stay decimal numbers because GenerateRandom reads them back with
  // std::stoi.
  std::string key = std::to_string(n);
  IfanythrivingBlock[key] = {};
  return key;
}

// The remaining keys are not renumbered, so those held by other subscribers stay valid. Erasing an
// unknown key does nothing.
void LevelManager::UnSubScribeChocoSpread(const std::string& key) {
  IfanythrivingBlock.erase(key);
}

void LevelManager::GenerateRandom() {
  // Drawn among the live keys: once a spawner has gone the keys are no longer 1 … count.
  Res = 0;
  // Res stays 0 here, a number no group can have since keys start at 1.
  if (IfanythrivingBlock.empty()) return;
  auto it = IfanythrivingBlock.begin();
  std::advance(it, Random::Range(0, static_cast<int>(IfanythrivingBlock.size())));
  Res = std::stoi(it->first);
}

// Draws once per move: further calls with the same moveID keep the Res already drawn.
void LevelManager::DrawChocoSpawner() {
  if (resMove == moveID) return;
  resMove = moveID;
  GenerateRandom();
}

// ---- Board queries -------------------------------------------------------------------------

Square* LevelManager::GetSquare(int col, int row, bool safe) const {
  FieldBoard* field = Field();
  return field ? field->GetSquare(col, row, safe) : nullptr;
}

std::vector<Square*> LevelManager::GetRowSquare(int row) const {
  const FieldBoard* field = Field();
  return field ? field->GetRowSquare(row) : std::vector<Square*>{};
}

std::vector<Square*> LevelManager::GetColumnSquare(int col) const {
  const FieldBoard* field = Field();
  return field ? field->GetColumnSquare(col) : std::vector<Square*>{};
}

std::vector<Item*> LevelManager::GetRow(Square* square) const {
  const FieldBoard* field = Field();
  return field ? field->GetRow(square, AdditionalSettings.StripedStopByUndestroyable)
               : std::vector<Item*>{};
}

std::vector<Item*> LevelManager::GetColumn(Square* square) const {
  const FieldBoard* field = Field();
  return field ? field->GetColumn(square, AdditionalSettings.StripedStopByUndestroyable)
               : std::vector<Item*>{};
}

std::vector<Item*> LevelManager::GetColumn(int col) const {
  const FieldBoard* field = Field();
  return field ? field->GetColumn(col) : std::vector<Item*>{};
}

std::vector<Square*> LevelManager::GetSquaresAroundSquare(Square* square) const {
  const FieldBoard* field = Field();
  return field ? field->GetSquaresAroundSquare(square) : std::vector<Square*>{};
}

// Returns at most one piece per neighbouring square, in the order the field lists those squares.
std::vector<Item*> LevelManager::GetItemsAround8(Square* square) const {
  std::vector<Item*> out;
  if (!square) return out;
  const int itemLayer = LayerMask::GetMask({"Item"});
  const Vec2 centre = square->transform().position();
  for (Square* cell : GetSquaresAroundSquare(square)) {
    const Vec2 target = cell->transform().position();
    Item* nearest = nullptr;
    float best = 0;
    for (const RaycastHit2D& hit :
         Physics2D::LinecastAll(centre, target, itemLayer, kAroundProbeHits)) {
      Item* item = hit.collider->gameObject()->GetComponentInParent<Item>();
      if (!item) continue;
      // The line can cross several pieces, the centre's own among them, so nearness is measured to
      // the neighbour. If the squares lie 1 apart, the centre's piece scores 1 and the neighbour's
      // about 0, which wins.
      float d = Vec2::Distance(item->transform().position(), target);
      if (!nearest || d < best) {
        nearest = item;
        best = d;
      }
    }
    if (nearest) out.push_back(nearest);
  }
  return out;
}

// The square's own piece, if it has one, comes last.
std::vector<Item*> LevelManager::GetItemsAround9(Square* square) const {
  std::vector<Item*> out = GetItemsAround8(square);
  if (square)
    if (Item* own = square->GetItem()) out.push_back(own);
  return out;
}

void LevelManager::StripedShow(SceneObject* obj, bool horizontal) {
  if (!obj || stripesEffect.empty()) return;
  SceneObject* effect = Instantiate(stripesEffect, obj->transform().position(), nullptr);
  if (!effect) {
    Report(Templates::LastError());
    return;
  }
  // The effect is used unturned for a row, so a column needs the quarter turn.
  if (!horizontal) effect->transform().SetRotation(effect->transform().rotation() + kQuarterTurn);
  cascade::Destroy(effect, kStripesEffectSeconds);
}

}  // namespace cascade
