#pragma once
// A session preparing or playing a small field built from a definition, with the pool of the
// shipped pieces; the loop is stepped by hand.
#include "items/ItemTestBoard.h"

namespace cascade::test {

/// One block layer of `type`.
inline SquareTypeLayer Layer(SquareTypes type) {
  SquareTypeLayer l;
  l.squareType = type;
  return l;
}

/// Builds fields from any definition, in the state the test names.
class PieceOpsTest : public ItemBoardTest {
 protected:
  /// Builds `data` while the session is in `state` (start pieces are made while preparing).
  void BuildField(const FieldData& data, GameState state = GameState::Playing) {
    lm->GameStatus = state;
    field = world.CreateObject("field")->AddComponent<FieldBoard>();
    field->fieldData = data;
    lm->fieldBoards = {field};
    lm->currentSubLevel = 1;
    ASSERT_EQ(field->CreateField(), "");
  }
  /// Steps until the start board is ready (the session enters WaitForPopup).
  void SettleStartBoard() {
    for (int i = 0; i < 200 && lm->GameStatus != GameState::WaitForPopup; ++i) Frames(1);
    ASSERT_EQ(lm->GameStatus, GameState::WaitForPopup);
    lm->StopAllCoroutines();
    lm->GameStatus = GameState::Playing;
  }
  Item* ItemAt(int col, int row) const { return At(col, row)->GetItem(); }
  /// Takes the square's piece off the board without refilling anything.
  void Clear(int col, int row) {
    if (Item* i = ItemAt(col, row)) i->gameObject()->SetActive(false);
    At(col, row)->item = nullptr;
  }

 private:
};

}  // namespace cascade::test
