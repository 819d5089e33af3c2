// The move finder on placed boards: the one move of a board is found and hinted, a board without
// a move is reshuffled (unless its field says not to), and the reshuffle ends on any field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/ItemTestBoard.h"
#include "matching/AI.h"
#include "matching/BonusItemCombiner.h"
#include "matching/CombineManager.h"
#include "platform/Animator.h"
#include "services/ObjectPooler.h"

namespace cascade {
namespace {

struct Move {
  int col = 0, row = 0, dCol = 0, dRow = 0;
  bool operator==(const Move&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Move& m) {
  return os << "(" << m.col << "," << m.row << ") by (" << m.dCol << "," << m.dRow << ")";
}

/// A 5 x 5 board where no colour repeats within a row or a column: no move anywhere.
std::vector<std::string> NoMoveBoard() {
  std::vector<std::string> rows(5, std::string(5, 'a'));
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) rows[r][c] = static_cast<char>('a' + (c + 2 * r) % 5);
  return rows;
}

class AITest : public test::ItemBoardTest {
 protected:
  void SetUp() override {
    test::ItemBoardTest::SetUp();
    ai = world.CreateObject("ai")->AddComponent<AI>();
  }

  /// One piece per character, 'a' = colour 0.
  void Paint(const std::vector<std::string>& rows) {
    Build(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
        Put(col, row, ItemsTypes::NONE, rows[row][col] - 'a');
  }

  /// New colours for the pieces already on the board.
  void Recolour(const std::vector<std::string>& rows) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
        At(col, row)->GetItem()->SetColor(rows[row][col] - 'a');
  }

  /// Every swap of two neighbours that lines up three, tried on the board itself.
  std::vector<Move> MatchingSwaps() {
    std::vector<Move> out;
    for (int r = 0; r < field->maxRows(); ++r)
      for (int c = 0; c < field->maxCols(); ++c)
        for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
          Item* a = At(c, r) ? At(c, r)->GetItem() : nullptr;
          Square* other = field->GetSquare(c + dc, r + dr);
          Item* b = other ? other->GetItem() : nullptr;
          if (!a || !b || a->color() == b->color()) continue;
          const Square* sa = At(c, r);
          if (!sa->CanGoOut() || !sa->CanGoInto() || !other->CanGoOut() || !other->CanGoInto())
            continue;
          const int32_t ca = a->color(), cb = b->color();
          a->SetColor(cb);
          b->SetColor(ca);
          bool matched = false;
          for (const Combine& g : lm->CombineManager().GetCombines(*field))
            for (const Item* p : g.items) matched = matched || p == a || p == b;
          a->SetColor(ca);
          b->SetColor(cb);
          if (matched) out.push_back({c, r, dc, dr});
        }
    return out;
  }

  /// Starts a search as the session does and runs it past its first scan.
  void Search() {
    lm->StartCoroutine(AI::CheckPossibleCombines());
    Frames(static_cast<int>((AI::kSearchDelay + 0.1) * 60));
  }

  std::optional<Move> Hint() const {
    Move m;
    if (!ai->OfferedMove(m.col, m.row, m.dCol, m.dRow)) return std::nullopt;
    return m;
  }

  /// The same swap, from whichever of its two pieces.
  static bool SameSwap(const Move& a, const Move& b) {
    const Move flipped{b.col + b.dCol, b.row + b.dRow, -b.dCol, -b.dRow};
    return a == b || a == flipped;
  }

  bool AllHidden() const {
    for (Item* p : field->GetItems())
      if (p->gameObject()->activeSelf()) return false;
    return true;
  }
  bool AllShown() const {
    for (Item* p : field->GetItems())
      if (!p->gameObject()->activeSelf()) return false;
    return true;
  }

  AI* ai = nullptr;
};

// Each board has exactly one move (checked by trying every swap); the finder offers that one,
// from the piece the hint tells the player to move.
TEST_F(AITest, TheOneMoveOfABoardIsFoundAndHinted) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Move expected;
  };
  const std::vector<Case> cases = {
      {"two in a row and one below the gap after them: the lower piece moves up",
       {"abcde", "cdeab", "aabcd", "bcaea", "debbc"},
       {2, 3, 0, -1}},
      {"a column of two with the third from the bottom row, moving up",
       {"abcde", "cdaab", "ebacd", "bcdea", "deabc"},
       {2, 4, 0, -1}},
      {"a piece between two of a colour, the third beside the gap",
       {"abcde", "cdeab", "ecbcd", "bacea", "deabc"},
       {2, 3, 0, -1}},
  };
  Paint(NoMoveBoard());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recolour(c.rows);
    const std::vector<Move> swaps = MatchingSwaps();
    ASSERT_EQ(swaps.size(), 1u) << "the board is meant to hold one move";
    ASSERT_TRUE(SameSwap(c.expected, swaps[0])) << swaps[0];
    Search();
    std::optional<Move> hint = Hint();
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(*hint, c.expected);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing) << "no reshuffle";

    // A second later the hint plays on the three pieces of the move.
    ASSERT_EQ(ai->currentPreCombine.size(), 3u);
    for (const Ref<Item>& p : ai->currentPreCombine) {
      ASSERT_TRUE(p && p->anim);
      p->anim->Play("idle");
    }
    Frames(static_cast<int>((AI::kTipDelay + 0.1) * 60));
    EXPECT_EQ(ai->currentPreCombine[0].get(), ai->TipItem());
    for (const Ref<Item>& p : ai->currentPreCombine) EXPECT_EQ(p->anim->currentClip(), "tip");
    EXPECT_EQ(ai->corCount, 0) << "the hint routine ended";
  }
}

// Every way a swap lines up three: along a row or a column, landing at either end or in the
// middle, from either side. Each board has that one move, and the bot's query finds it.
TEST_F(AITest, EveryWayOfLiningUpThreeIsFound) {
  const std::vector<std::vector<std::string>> boards = {
      {"abcde", "cdeab", "eabce", "bcdee", "deabc"}, {"abcde", "cdeab", "eabcd", "bcaea", "deabc"},
      {"abcde", "cdeab", "eabce", "bcdea", "deaec"}, {"abcde", "cdeab", "debcd", "ecdea", "deabc"},
      {"abcde", "cdeab", "eabcd", "bcaea", "dabbc"}, {"abcdb", "cdeab", "eabcd", "bcdeb", "deabc"},
      {"abcdc", "cdeac", "eabcd", "bcdea", "deabc"}, {"abcde", "cdeab", "cabcd", "bcdea", "daabc"},
      {"aecdb", "cdeeb", "eabcd", "bcdea", "deabc"}, {"abcde", "cdeab", "eabdd", "bcdea", "deabc"},
      {"adaae", "cdeab", "eabcd", "bcdea", "deabc"}, {"abcde", "cdeab", "eabcd", "bcdea", "cecbc"},
      {"abede", "cdcac", "eabcd", "bcdea", "deabc"}, {"abcde", "cdeab", "eabcd", "bcdda", "deabc"},
      {"eecde", "cdeab", "eabcd", "bcdea", "deabc"}, {"bbcbe", "cdeab", "eabcd", "bcdea", "deabc"},
  };
  Paint(NoMoveBoard());
  for (const std::vector<std::string>& rows : boards) {
    SCOPED_TRACE(rows[0] + "/" + rows[1] + "/" + rows[2] + "/" + rows[3] + "/" + rows[4]);
    Recolour(rows);
    const std::vector<Move> swaps = MatchingSwaps();
    ASSERT_EQ(swaps.size(), 1u) << "the board is meant to hold one move";
    Move m;
    ASSERT_TRUE(ai->FindMove(m.col, m.row, m.dCol, m.dRow));
    EXPECT_TRUE(SameSwap(m, swaps[0])) << m << " instead of " << swaps[0];
  }
}

// The finder offers a swap that completes a 2 x 2 square only when a pattern rewards the square:
// otherwise the board has no move and is reshuffled.
TEST_F(AITest, ASquareIsAMoveOnlyWhenAPatternRewardsIt) {
  // The piece below the gap moves up and closes the square at the top left. The piece left of
  // the gap cannot leave its square and the one below it takes no piece in, so no swap of the
  // square's pieces lines up three.
  const auto paint = [this] {
    Paint({"aacde", "adeab", "eabcd", "acdea", "deabc"});
    At(0, 1)->canMoveOut = false;
    At(0, 2)->canMoveIn = false;
  };
  paint();
  ASSERT_TRUE(MatchingSwaps().empty()) << "no line move on this board";
  Search();
  std::optional<Move> hint = Hint();
  ASSERT_TRUE(hint.has_value()) << "the shipped patterns make a piece of the square";
  EXPECT_EQ(*hint, (Move{1, 2, 0, -1}));

  // Patterns without a square: nothing rewards the swap, and the board is reported as stuck.
  lm->combineManager = std::make_unique<CombineManager>(
      std::make_unique<BonusItemCombiner>(std::vector<CombinePatterns>{}));
  paint();
  Search();
  EXPECT_FALSE(Hint().has_value());
  EXPECT_EQ(lm->gameStatus(), GameState::RegenLevel);
}

// No move: the board is announced and reshuffled with its pieces hidden through the recolouring,
// then shown again on a board without a match; the finder then looks again.
TEST_F(AITest, ABoardWithoutMovesIsReshuffled) {
  Paint(NoMoveBoard());
  ASSERT_TRUE(MatchingSwaps().empty());
  std::vector<Item*> pieces = field->GetItems();
  Search();
  EXPECT_EQ(lm->gameStatus(), GameState::RegenLevel);
  EXPECT_TRUE(lm->DragBlocked());
  const std::vector<std::string> played = Audio::TakePlayed();
  EXPECT_NE(std::find(played.begin(), played.end(), "noMatch"), played.end());

  // The banner second and the reshuffle's half second: the pieces are hidden by then.
  bool sawHidden = false, shownAgainTooSoon = false, lentOut = false;
  for (int i = 0; i < 3 * 60 && lm->gameStatus() == GameState::RegenLevel; ++i) {
    world.Frame(kDt);
    if (sawHidden && !AllHidden()) shownAgainTooSoon = true;
    if (!sawHidden && AllHidden()) {
      sawHidden = true;
      // A hidden piece still stands on the board: the pool must not hand it out.
      SceneObject* taken = ObjectPooler::Instance->GetPooledObject("Item", nullptr, false);
      for (Item* p : pieces) lentOut = lentOut || (taken && p->gameObject() == taken);
    }
  }
  EXPECT_TRUE(sawHidden);
  EXPECT_FALSE(lentOut);
  EXPECT_FALSE(shownAgainTooSoon) << "hidden until the recolouring is done";
  ASSERT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_FALSE(lm->DragBlocked());
  Frames(2);
  EXPECT_TRUE(AllShown());
  EXPECT_EQ(field->GetItems(), pieces) << "the same pieces, recoloured";
  EXPECT_TRUE(lm->CombineManager().GetCombinedItems(*field, false).empty());
  EXPECT_EQ(lm->regenRestarts, 0);
}

TEST_F(AITest, NoRegenLevelKeepsTheBoard) {
  Paint(NoMoveBoard());
  field->fieldData.noRegenLevel = true;
  std::vector<int32_t> before;
  for (Item* p : field->GetItems()) before.push_back(p->color());
  Search();
  Frames(4 * 60);  // past a banner and a reshuffle, and through further searches
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FALSE(Hint().has_value());
  std::vector<int32_t> after;
  for (Item* p : field->GetItems()) after.push_back(p->color());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(AllShown());
}

// One colour: every arrangement is full of matches. The reshuffle starts over past its pass cap
// a few times, then gives up with a report instead of holding the game.
TEST_F(AITest, AReshuffleThatCannotClearTheBoardStillEnds) {
  Paint(NoMoveBoard());
  level->colorLimit = 1;
  lm->SetGameStatus(GameState::Playing);
  lm->NoMatches();
  for (int i = 0; i < 20 * 60 && lm->gameStatus() != GameState::Playing; ++i) world.Frame(kDt);
  ASSERT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_EQ(lm->regenRestarts, LevelManager::kMaxRegenRestarts);
  EXPECT_EQ(lm->regenPasses,
            (LevelManager::kMaxRegenRestarts + 1) * (LevelManager::kMaxRecolourPasses + 1));
  EXPECT_FALSE(lm->DragBlocked());
  Frames(2);
  EXPECT_TRUE(AllShown());
  bool reported = false;
  for (const std::string& t : traces)
    reported = reported || t.find("reshuffle") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace cascade
