// The level tutorial on small painted boards, the tutorials popup's pages and the shipped lines.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "items/ItemTestBoard.h"
#include "matching/AI.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "tutorials/HandTutorial.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialCatalog.h"
#include "tutorials/TutorialManager.h"

namespace cascade {
namespace {

// Swapping the last two pieces of the top row makes four in a row: a striped piece.
const std::vector<std::string> kStripedBoard = {"aaaba", "cdcdc"};
// No swap makes four of a colour, but several make three.
const std::vector<std::string> kPlainBoard = {"abcab", "bcaba", "cabcd"};

// The fixture adds a move finder, a tutorial overlay and its hand to the item board. A test calls
// Paint for the pieces, then Enter to start a level in the tutorial state, then Press to touch a
// piece, and reads the outcome from State, the manager and the hand.
class TutorialManagerTest : public test::ItemBoardTest {
 protected:
  void SetUp() override {
    test::ItemBoardTest::SetUp();
    Input::Reset();
    Input::Install();
    ai = world.CreateObject("ai")->AddComponent<AI>();
    SceneObject* host = world.CreateObject("TutorialManager");
    // The host stays inactive until the overlay, the text and the hand are wired up, so the
    // manager first becomes active with all of them in place.
    host->SetActive(false);
    overlay = world.CreateObject("Overlay", host);
    world.CreateObject("Dim", overlay)->AddComponent<SpriteRenderer>();
    label = world.CreateObject("Text", overlay)->AddComponent<UIText>();
    hand = world.CreateObject("Hand", overlay)->AddComponent<HandTutorial>();
    tm = host->AddComponent<TutorialManager>();
    tm->tutorial = overlay;
    tm->text = label->gameObject();
    hand->tutorialManager = tm;
    host->SetActive(true);
    // Subscribed under this fixture as owner, which lets TearDown remove it without a handle.
    LevelManager::OnStartPlay.Subscribe([this] { ++startPlays; }, this);
  }
  void TearDown() override {
    // The event is static and outlives the fixture. Left subscribed, the lambda would count into a
    // destroyed object in a later test.
    LevelManager::OnStartPlay.UnsubscribeOwner(this);
    test::ItemBoardTest::TearDown();
  }
  // Each string is a row from the top and each letter a colour, 'a' being 0 and 'd' 3. The first
  // row sets the width, so rows must not be empty and should all be equally long.
  void Paint(const std::vector<std::string>& rows) {
    if (field) {  // a board painted before goes, pieces and all
      for (Item* piece : field->GetItems()) world.Destroy(piece->gameObject());
      world.Destroy(field->gameObject());
      Frames(1);
    }
    Build(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
        Item* piece = Put(col, row, ItemsTypes::NONE, rows[row][col] - 'a');
        // Touchable where it lies: the pointer finds pieces by their colliders.
        piece->gameObject()->layer = LayerMask::NameToLayer("Item");
        if (!piece->gameObject()->GetComponentInChildren<Collider2D>())
          piece->gameObject()->AddComponent<BoxCollider2D>();
      }
  }
  /// A new level with tutorial `number` reaches the tutorial state.
  void Enter(int32_t number, int32_t levelNumber = 1) {
    LevelManager::OnEnterGame();
    // The tutorial and level numbers go in before the status changes, because reaching the
    // Tutorial state is what makes the manager look at them.
    level->selectedTutorial = number;
    lm->currentLevel = levelNumber;
    lm->SetGameStatus(GameState::Tutorial);
    Frames(2);
  }
  /// A tap on the piece (no camera here: screen and world coincide).
  void Press(Item* piece) {
    // Copied before the touch, so down and up hit the same point whatever the first of them does
    // to the piece. Each gets a frame of its own to be noticed.
    const Vec3 at = piece->transform().position();
    Input::FeedPointerDown({at.x, at.y});
    Frames(1);
    Input::FeedPointerUp({at.x, at.y});
    Frames(1);
  }
  GameState State() const { return lm->gameStatus(); }

  AI* ai = nullptr;
  TutorialManager* tm = nullptr;
  HandTutorial* hand = nullptr;
  SceneObject* overlay = nullptr;
  UIText* label = nullptr;
  int startPlays = 0;
};

// There are three outcomes. A number without a tutorial starts play at once; a tutorial that finds
// no move, or is ruled out by the bound, stays in the tutorial state with nothing shown; otherwise
// the hint appears.
TEST_F(TutorialManagerTest, ALevelShowsItsTutorialOnlyWhenItHasOneAndAMoveForIt) {
  struct Case {
    const char* what;
    int32_t tutorial;
    const std::vector<std::string>* board;
    int bound;  ///< entries of `tutorials`, 0 for none
    GameState state;
    bool shown;
  };
  const Case cases[] = {
      {"no tutorial", 0, &kStripedBoard, 0, GameState::Playing, false},
      {"number 4 has none", 4, &kStripedBoard, 0, GameState::Playing, false},
      {"past the last number", LevelData::kLastTutorial + 1, &kStripedBoard, 0, GameState::Playing,
       false},
      {"no move makes a striped piece", 2, &kPlainBoard, 0, GameState::Tutorial, false},
      {"the level lies past the bound", 2, &kStripedBoard, 1, GameState::Tutorial, false},
      {"a move makes one", 2, &kStripedBoard, 0, GameState::Tutorial, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paint(*c.board);
    // The entries are empty references, so only their number matters. With one entry, level 1
    // already lies past the bound; with none there is no bound.
    tm->tutorials.assign(static_cast<size_t>(c.bound), Ref<SceneObject>());
    Enter(c.tutorial);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(tm->Showing(), c.shown);
    EXPECT_EQ(lm->tutorialTime, c.shown);
    // When nothing is shown there is no hinted piece to press, so the piece at column 0, row 1 is
    // touched instead.
    if (State() == GameState::Tutorial) {
      // Whatever showed, the first touch allowed lets play start.
      Press(c.shown ? hand->tipItem.get() : field->GetSquare(0, 1)->GetItem());
      EXPECT_EQ(State(), GameState::Playing);
    }
  }
}

TEST_F(TutorialManagerTest, OnlyTheHintedPieceEndsTheTutorialAndThePiecesGoBack) {
  Paint(kStripedBoard);
  Item* other = field->GetSquare(0, 1)->GetItem();
  // Recorded before Enter, since showing the tutorial lifts the pieces to another layer and order.
  std::map<SpriteRenderer*, std::pair<std::string, int>> before;
  for (Item* piece : field->GetItems())
    for (SpriteRenderer* r : piece->GetSpriteRenderers())
      before[r] = {r->sortingLayerName, r->sortingOrder};
  Enter(2);
  ASSERT_TRUE(tm->Showing());
  EXPECT_EQ(tm->Explanation(), "Combine candies this way to get bonus item!");
  // The top row "aaaba" becomes "aaaab": the four a's form the group, and the b that changes
  // places with the last a is the fifth.
  ASSERT_EQ(TutorialManager::items.size(), 5u) << "the group of four and the piece swapped in";
  for (const Ref<Item>& piece : TutorialManager::items)
    for (SpriteRenderer* r : piece->GetSpriteRenderers()) {
      EXPECT_EQ(r->sortingLayerName, "UI");
      EXPECT_EQ(r->sortingOrder, TutorialManager::kLiftedLayerNum + 4);
    }
  Item* tip = hand->tipItem.get();
  ASSERT_NE(tip, nullptr);
  // The hand points at the a in column 4, the piece that has to move, and not at the b it
  // replaces.
  EXPECT_EQ(tip, field->GetSquare(4, 0)->GetItem());
  EXPECT_TRUE(tip->tutorialUsableItem);

  // This piece lies in the second row, outside the hint. Its touch must change nothing, and
  // startPlays proves that the event was not raised either.
  Press(other);
  EXPECT_EQ(State(), GameState::Tutorial) << "a piece the hand does not point at";
  EXPECT_TRUE(tm->Showing());
  EXPECT_EQ(startPlays, 0);

  Press(tip);
  EXPECT_EQ(startPlays, 1);
  EXPECT_EQ(State(), GameState::Playing);
  EXPECT_FALSE(tm->Showing());
  EXPECT_FALSE(lm->tutorialTime);
  EXPECT_FALSE(tip->tutorialUsableItem);
  // Goes through the renderers of the whole board, so pieces that were never lifted are checked as
  // well.
  for (const auto& [r, kept] : before) {
    EXPECT_EQ(r->sortingLayerName, kept.first);
    EXPECT_EQ(r->sortingOrder, kept.second);
  }
}

TEST_F(TutorialManagerTest, ThePlainAndTimeBombTutorialsHintAMatchWithTheirLine) {
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Swap two neighbouring pieces to line up three of a colour"},
      {5, "Time bomb should be destroyed before the counter reaches 0"},
  };
  for (const auto& [number, line] : cases) {
    SCOPED_TRACE(number);
    Paint(kPlainBoard);
    // Enter runs only two frames, too few for these tutorials to get their move. The wait below is
    // the search delay plus half a second, at 60 frames a second.
    Enter(number);
    // The move finder takes its time before it offers a move.
    Frames(static_cast<int>((AI::kSearchDelay + 0.5) * 60));
    ASSERT_TRUE(tm->Showing());
    EXPECT_EQ(tm->Explanation(), line);
    EXPECT_EQ(label->text, line);
    // Unlike the striped hint, the list holds the matching pieces alone, without the one swapped
    // away, which is why a single colour can be expected below.
    ASSERT_EQ(TutorialManager::items.size(), 3u) << "the three pieces of the match";
    ASSERT_NE(hand->tipItem.get(), nullptr);
    const int32_t colour = hand->tipItem->color();
    for (const Ref<Item>& piece : TutorialManager::items) EXPECT_EQ(piece->color(), colour);
    Press(hand->tipItem.get());
    EXPECT_EQ(State(), GameState::Playing);
    // Looks at the whole field and not at the hint's list, so a mark left on a piece no longer in
    // the list is found too.
    for (Item* piece : field->GetItems())
      EXPECT_FALSE(piece->tutorialItem) << "the hint's marks are taken off again";
  }
}

// The board is painted once: a press only ends the tutorial and swaps nothing, so the striped move
// is still there for level 3.
TEST_F(TutorialManagerTest, EachLevelStartsItsOwnTutorial) {
  Paint(kStripedBoard);
  Enter(2);
  ASSERT_TRUE(tm->Showing());
  Press(hand->tipItem.get());
  ASSERT_EQ(State(), GameState::Playing);

  // The map and the levels share the scene: the next level is checked afresh.
  Enter(0, 2);
  EXPECT_EQ(State(), GameState::Playing) << "a level without a tutorial starts play";
  Enter(2, 3);
  EXPECT_TRUE(tm->Showing()) << "a level with one shows it";
  EXPECT_EQ(State(), GameState::Tutorial);
}

TEST(TutorialPagesTest, ThePagesTurnWithinTheirRangeAndReopenWhereTheyWere) {
  World world;
  SceneObject* popup = world.CreateObject("Tutorials");
  popup->SetActive(false);
  Tutorial* pages = popup->AddComponent<Tutorial>();
  for (int k = 0; k < 3; ++k) pages->tutorials.emplace_back(world.CreateObject("Page", popup));
  popup->SetActive(true);
  // Draws the pages as a string, '#' for one switched on. It reads each page's own flag, so more
  // than one visible page would show up too.
  const auto shown = [pages] {
    std::string s;
    for (const Ref<SceneObject>& p : pages->tutorials) s += p->activeSelf() ? '#' : '.';
    return s;
  };
  EXPECT_EQ(shown(), "#..");
  pages->Back();
  EXPECT_EQ(shown(), "#..");
  // Three steps from page 0 would lead to index 3, but the last of the three pages has index 2.
  pages->Next();
  pages->Next();
  pages->Next();
  EXPECT_EQ(shown(), "..#") << "the last page stays";
  // Moves to the middle page, so that reopening can be told apart from a jump to the first or last
  // one.
  pages->Back();
  popup->SetActive(false);
  popup->SetActive(true);
  EXPECT_EQ(shown(), ".#.");
}

TEST(TutorialCatalogTest, EveryNumberALevelMayNameHasAShippedLineInEveryLanguage) {
  std::map<std::string, std::map<int, std::string>> files;
  for (const char* lang : {"English", "German", "French", "Spanish", "Russian"}) {
    std::ifstream in(std::string(CASCADE_TEST_DATA) + "/Localization/" + lang + ".txt");
    ASSERT_TRUE(in) << lang;
    for (std::string line; std::getline(in, line);) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) continue;
      try {
        // Skips the colon and the space after it. A line without a leading number, or one that
        // ends at the colon, throws and is passed over.
        files[lang][std::stoi(line.substr(0, colon))] = line.substr(colon + 2);
      } catch (...) {
      }
    }
  }
  // Runs one past the last number to prove that the catalogue ends there.
  for (int32_t n = 0; n <= LevelData::kLastTutorial + 1; ++n) {
    SCOPED_TRACE(n);
    const auto entry = TutorialCatalog::Find(n);
    const bool none = n == 0 || n == 4 || n > LevelData::kLastTutorial;
    ASSERT_EQ(entry.has_value(), !none);
    if (none) continue;
    EXPECT_EQ(files["English"][entry->textIndex], entry->text) << "the built-in line is English";
    // Indexing a map creates an empty string for a missing key, so a missing line fails just like
    // an empty one.
    for (auto& [lang, texts] : files) EXPECT_FALSE(texts[entry->textIndex].empty()) << lang;
  }
  // The two ends are kept separately; adding a tutorial means changing both.
  EXPECT_EQ(TutorialCatalog::Last(), LevelData::kLastTutorial);
}

}  // namespace
}  // namespace cascade
