#include "items/ItemSeams.h"

#include <iostream>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "items/PopupScore.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"

namespace cascade {

namespace {

/// Scale a piece is given when a square creates it.
constexpr float kCreatedScale = 0.42f;
/// New pieces stand this far towards the viewer.
constexpr float kTowardsViewer = -0.2f;

void Trace(const std::string& line) {
  if (ItemSeams::Log)
    ItemSeams::Log(line);
  else
    std::cerr << "items: " << line << "\n";
}

int32_t ColorAt(const Square* square) {
  if (!square) return -1;
  const Item* item = square->GetItem();
  return item ? item->color() : -1;
}

/// The pressure of colour `col` from one side: the near square decides (1 when it has the
/// colour), the far one adds.
int32_t Side(const Square* near, Square* (Square::*step)(bool, bool) const, int32_t col,
             int32_t n) {
  const Square* far = near ? (near->*step)(true, false) : nullptr;
  if (ColorAt(near) == col) n = 1;
  if (ColorAt(far) == col) n += 1;
  return n;
}

LevelData* CurrentLevel() {
  if (LevelManager::THIS && LevelManager::THIS->levelData)
    return LevelManager::THIS->levelData.get();
  return LevelData::THIS;
}

/// The object tag a piece template gives its pieces; the template's own name when the template
/// cannot be read (target catalogues name templates by a short path).
std::string TemplateTag(const std::string& templ) {
  JsonResource res = Resources::LoadJson(templ);
  if (res.ok && res.json.is_object()) {
    auto it = res.json.find("tag");
    if (it != res.json.end() && it->is_string()) return it->get<std::string>();
  }
  const auto slash = templ.find_last_of('/');
  return slash == std::string::npos ? templ : templ.substr(slash + 1);
}

}  // namespace

// ---- Square -------------------------------------------------------------------------------

void ItemSeams::SetSquareItem(Square* square, Item* item) {
  // Through the square's property, so an emptied entry cell starts its refill.
  if (square) square->SetItem(item);
}

void ItemSeams::DestroyBlock(Square* square, bool destroyTarget) {
  if (square) square->DestroyBlock(destroyTarget);
}

int32_t ItemSeams::GetMatchColorAround(const Square* square, int32_t col) {
  if (!square) return 0;
  const Square* below = square->GetNeighborBottom(true);
  const Square* below2 = below ? below->GetNeighborBottom(true) : nullptr;
  const bool b1 = ColorAt(below) == col, b2 = ColorAt(below2) == col;
  int32_t n = b1 && b2 ? 2 : (b1 || b2) ? 1 : 0;
  n = Side(square->GetNeighborTop(true), &Square::GetNeighborTop, col, n);
  n = Side(square->GetNeighborRight(true), &Square::GetNeighborRight, col, n);
  n = Side(square->GetNeighborLeft(true), &Square::GetNeighborLeft, col, n);
  return n;
}

Item* ItemSeams::GenItem(Square* square, bool falling, ItemsTypes itemType, int32_t color) {
  if (!square || (square->IsNone() && !square->CanGoInto())) return nullptr;
  const std::string tag = itemType == ItemsTypes::NONE ? "Item" : ToString(itemType);
  SceneObject* obj =
      ObjectPooler::Instance ? ObjectPooler::Instance->GetPooledObject(tag, square) : nullptr;
  Item* item = obj ? obj->GetComponent<Item>() : nullptr;
  if (!item) {
    Trace(std::string("there is no ") + ToString(itemType) + " in pool");
    if (obj) ObjectPooler::Instance->PutBack(obj);
    return nullptr;
  }
  obj->transform().localScale = {kCreatedScale, kCreatedScale, 1};
  item->square = square;
  item->CheckPlusFive();
  if (color == -1)
    item->GenColor();
  else if (item->colorableComponent)
    item->colorableComponent->SetColor(color);
  item->field = square->field;
  item->needFall = falling;
  const Vec3 at = square->transform().position();
  obj->transform().SetPosition({at.x, at.y, at.z + kTowardsViewer});
  SetSquareItem(square, item);
  return item;
}

// ---- Session ------------------------------------------------------------------------------

void ItemSeams::CheckStars() {
  LevelManager* lm = LevelManager::THIS;
  const LevelData* level = CurrentLevel();
  if (!lm || !level) return;
  const int32_t s = LevelManager::Score;
  if (s >= level->star1 && lm->stars <= 0) lm->stars = 1;
  if (s >= level->star2 && lm->stars <= 1) lm->stars = 2;
  if (s >= level->star3 && lm->stars <= 2) lm->stars = 3;
}

void ItemSeams::ShowPopupScore(int32_t value, Vec3 position, int32_t color) {
  if (OnPopupScore) OnPopupScore(value, position, color);
  const LevelManager* lm = LevelManager::THIS;
  if (!lm || !lm->showPopupScores || !lm->gameObject() || !lm->gameObject()->world()) return;
  const std::string& templ = lm->popupScore.empty() ? PopupScore::kTemplate : lm->popupScore;
  if (!Templates::Exists(templ)) return;
  SceneObject* parent = lm->gameObject()->world()->Find("CanvasScore");
  PopupScore* popup = PopupScore::Show(templ, value, position, color, parent);
  // The session's own colours, when it has them, win over the template's.
  if (popup && !lm->scoresColors.empty())
    popup->Set(value, color, lm->scoresColors, lm->scoresColorsOutline);
}

// ---- Targets ------------------------------------------------------------------------------

void ItemSeams::CheckItems(const std::vector<Item*>& items) {
  if (OnItemsCounted) OnItemsCounted(items);
}

void ItemSeams::SetItemTarget(Item* item) {
  LevelData* level = CurrentLevel();
  if (!item || !level || !item->gameObject()) return;
  const std::string tag = item->gameObject()->tag;
  // The marker the targets attach does not exist yet; asking keeps the counters' view.
  level->SetItemTarget([&tag](const std::string& templ) { return TemplateTag(templ) == tag; });
}

void ItemSeams::ReleasePlusTime(SceneObject* marker) {
  if (!marker) return;
  // The marker stays where the piece was and goes a moment later.
  marker->SetParent(nullptr);
  Destroy(marker, 1.f);
}

// ---- Sound --------------------------------------------------------------------------------

void ItemSeams::PlayOneShot(const std::string& clip) {
  Audio::PlayOneShot(clip);
}

void ItemSeams::PlayLimitSound(const std::string& clip) {
  // The sound player's limit on clips played at once is not there yet: every call plays.
  Audio::PlayOneShot(clip);
}

const std::vector<std::string>& ItemSeams::DestroyClips() {
  static const std::vector<std::string> clips{"destroy1", "destroy2", "destroy3",
                                              "destroy4", "destroy5", "destroy6"};
  return clips;
}

void ItemSeams::PlayDestroySound() {
  const auto& clips = DestroyClips();
  PlayOneShot(clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))]);
}

}  // namespace cascade
