#pragma once
// A field of real pieces drawn from a picture, for the match detector's tests and benchmarks.
#include <string>
#include <vector>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "items/ItemSimple.h"
#include "level/FieldData.h"
#include "platform/World.h"

namespace cascade::test {

/// Builds `data` as a field in `world` and puts a piece on every square that `picture` names
/// (one string per row, one character per column):
///   'a'..'f'  simple piece of colour 0..5
///   'M'       multicolour piece carrying colour 0
///   'I'       ingredient of colour 0
///   'n'       piece of colour 0 that takes part in no match
///   'F', 'D'  falling or destroying piece of colour 0
///   '.'       no piece
class MatchBoard {
 public:
  MatchBoard(World& world, FieldData data, const std::vector<std::string>& picture)
      : world_(world) {
    field = world.CreateObject("Field")->AddComponent<FieldBoard>();
    field->fieldData = std::move(data);
    error = field->CreateField();
    for (int row = 0; row < static_cast<int>(picture.size()); ++row)
      for (int col = 0; col < static_cast<int>(picture[row].size()); ++col)
        if (Square* sq = field->GetSquare(col, row)) Put(sq, picture[row][col]);
  }

  Item* Put(Square* sq, char c) {
    if (c == '.') return nullptr;
    SceneObject* o = world_.CreateObject("piece", sq->gameObject());
    auto* paint = o->AddComponent<IColorableComponent>();
    Item* item = o->AddComponent<ItemSimple>();
    paint->color = c >= 'a' && c <= 'f' ? c - 'a' : 0;
    item->currentType = c == 'M'   ? ItemsTypes::MULTICOLOR
                        : c == 'I' ? ItemsTypes::INGREDIENT
                                   : ItemsTypes::NONE;
    item->debugType = item->currentType;
    item->Combinable = c != 'n';
    item->falling = c == 'F';
    item->destroying = c == 'D';
    item->square = sq;
    item->field = field;
    sq->item = item;
    return item;
  }

  Item* At(int col, int row) const {
    Square* sq = field->GetSquare(col, row);
    return sq ? sq->GetItem() : nullptr;
  }

  FieldBoard* field = nullptr;
  std::string error;

 private:
  World& world_;
};

}  // namespace cascade::test
