#pragma once
// The game-session controller: states and their entry actions, level loading, the camera flight
// between fields, pointer handling on the board and the board queries of the bonus pieces.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/AdditionalSettings.h"
#include "common/DebugSettings.h"
#include "common/GameState.h"
#include "common/GameStateEvents.h"
#include "core/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class BoostIcon;
class CombineManager;
class FieldBoard;
class Item;
class LevelData;
class OrientationGameCameraHandle;
class Square;

/// A gem pack of the gem shop: how many gems for what price.
struct GemProduct {
  int32_t count = 0;
  float price = 0;
  void Read(RecordReader& r);
};

/// The one session controller of the game scene, on the game camera; reached as `THIS`.
///
/// Writing the state (`SetGameStatus`) runs the entry actions of the new state at once, inside
/// the write, also when the value does not change. The level being played is `levelData` with
/// one `FieldBoard` per sub-level in `fieldBoards`; `Field()` is the one being played.
class LevelManager : public Component {
 public:
  /// The template of the game controller (camera, board and map roots) used when a tool starts
  /// a level with no game scene around.
  static constexpr const char* kTemplate = "Prefabs/Game/GameController";
  /// Seconds after the last input block of a move at which input is unblocked regardless.
  static constexpr float kDragWatchdogSeconds = 3;
  /// Camera flight speed between fields, world units per second.
  static constexpr float kFieldFlightSpeed = 10;
  /// Horizontal distance between the fields of a level.
  static constexpr float kFieldSpacing = 15;

  static inline LevelManager* THIS = nullptr;
  /// Preference keys: the level the player opens, and a level started by the editor's test.
  static constexpr const char* kOpenLevelKey = "OpenLevel";
  static constexpr const char* kOpenLevelTestKey = "OpenLevelTest";

  // ---- Authored values and session state (in the order the game's records list them) ----
  Ref<SceneObject> lifeShop;  ///< the life shop popup
  bool enableInApps = false;
  float squareWidth = 1.2f;
  Ref<Item> lastDraggedItem, lastSwitchedItem;
  std::string popupScore;  ///< template of the floating score text
  int32_t currentLevel = 1;
  int32_t currentSubLevel = 1;  ///< 1-based index into `fieldBoards`
  int32_t FailedCost = 0;
  int32_t ExtraFailedMoves = 5;
  int32_t ExtraFailedSecs = 30;
  std::vector<GemProduct> gemsProducts;
  std::vector<std::string> InAppIDs;
  bool thrivingBlockDestroyed = false;
  std::string dispenserSpawner;  ///< template of the spawner on dispenser squares
  bool thrivingBlockMachine = false;
  std::map<std::string, std::vector<Ref<Square>>> IfanythrivingBlock;
  int32_t Res = 0;
  int32_t resMove = -1;  ///< the move `Res` was drawn for
  /// The move in which a thriving block last grew by itself: one growth per move. Keyed on the
  /// move rather than on a clock, so quick turns one after another each get theirs.
  int32_t blockCreatedMove = -1;
  Ref<SceneObject> pimScript;  ///< the mascot on the board
  int32_t BoostColorfullBomb = 0, BoostPackage = 0, BoostStriped = 0, BoostMarmalade = 0;
  std::string androidSharingPath, iosSharingPath;
  Ref<BoostIcon> emptyBoostIcon;
  cascade::DebugSettings DebugSettings;
  cascade::AdditionalSettings AdditionalSettings;
  Ref<BoostIcon> activatedBoost;
  static inline int32_t Score = 0;
  int32_t stars = 0;
  std::string stripesEffect;  ///< template of the row/column flash
  bool showPopupScores = false;
  std::vector<Color> scoresColors, scoresColorsOutline;
  std::vector<Ref<SceneObject>> gratzWords;
  Ref<SceneObject> Level, LevelsMap, FieldsParent;
  Ref<SceneObject> NoMoreMatches, CompleteWord, FailedWord;
  std::vector<Ref<BoostIcon>> InGameBoosts;
  Ref<OrientationGameCameraHandle> orientationGameCameraHandle;
  std::vector<Ref<SceneObject>> animateItems;  ///< pieces flying to a target counter
  bool dragBlocked = false;
  int32_t moveID = 0;
  bool onlyFalling = false;
  bool levelLoaded = false;
  bool FacebookEnable = false;
  std::unique_ptr<cascade::CombineManager> combineManager;  ///< made on first use
  bool findMatchesStarted = false;
  bool checkMatchesAgain = false;
  bool testByPlay = false;
  GameState GameStatus =
      GameState::Map;  ///< backing value of gameStatus(); write through SetGameStatus
  std::vector<Ref<FieldBoard>> fieldBoards;
  std::string fieldBoardTemplate;  ///< template of one field; empty builds a bare field
  std::shared_ptr<LevelData> levelData;
  bool tutorialTime = false;
  bool animStarted = false;
  std::string winTrail;
  Ref<SceneObject> movesTransform;
  int32_t destLoopIterations = 0;
  std::vector<Ref<Object>> _stopFall;  ///< registered fall blockers
  int32_t combo = 0;
  AnimationCurve fallingCurve = AnimationCurve::Constant(0, 1, 0);
  float waitAfterFall = 0.02f;
  bool collectIngredients = false;
  Ref<Item> lastTouchedItem;
  int32_t winRewardAmount = 0;
  bool skipWin = false;
  Ref<SceneObject> tapToSkip;

  // ---- Events (fired only by the session) ----
  static inline GameStateEvents OnMapState;
  static inline GameStateEvents OnEnterGame;
  static inline GameStateEvents OnLevelLoaded;
  static inline GameStateEvents OnWaitForTutorial;
  static inline GameStateEvents OnMenuPlay;
  static inline GameStateEvents OnSublevelChanged;
  static inline GameStateEvents OnMenuComplete;
  static inline GameStateEvents OnStartPlay;
  static inline GameStateEvents OnWin;
  static inline GameStateEvents OnLose;
  static inline GameStateEvents OnTurnEnd;
  static inline GameStateEvents OnCombo;

  /// Handed the piece under a held secondary pointer (a developer inspector); none by default.
  static inline std::function<void(Item*)> OnDeveloperPick;
  /// Counts the controllers created; a restart waits for it to change.
  static uint64_t SessionSerial() { return sessionSerial_; }
  /// Writes a problem or a developer trace to the log ("session").
  static void Report(const std::string& message);

  LevelManager();
  ~LevelManager() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  // ---- State ----
  GameState gameStatus() const { return GameStatus; }
  /// Stores the state, then runs its entry actions (always, also for the same value).
  void SetGameStatus(GameState value);
  static GameState GetGameStatus();
  /// The level being played: the session's, else the one last made for play (`LevelData::THIS`).
  /// The one way every part of the game asks.
  static LevelData* CurrentLevel();

  int32_t CurrentSubLevel() const { return currentSubLevel; }
  /// Also makes field `value` − 1 the level's current one.
  void SetCurrentSubLevel(int32_t value);
  /// The field being played; null when `currentSubLevel` names no field.
  FieldBoard* Field() const;
  int32_t GetLastSubLevel() const { return static_cast<int32_t>(fieldBoards.size()); }
  /// The match detector, made on first use.
  cascade::CombineManager& CombineManager();
  bool DragBlocked() const { return dragBlocked; }
  /// Stores the value and starts a watchdog that unblocks a move's input after a while.
  void SetDragBlocked(bool value);
  /// True while any fall blocker is registered.
  bool StopFall() const;
  bool enableMarmalade() const;

  // ---- Flow ----
  /// Resets the session and loads the level's records and fields.
  bool PrepareGame();
  /// Places and builds the fields, drops targets with nothing to count, places the camera.
  bool GenerateLevel();
  /// Loads the level stored in "OpenLevel" (0 reads as 1).
  bool LoadLevel();
  /// Loads `level`; outside the map state also creates one field per sub-level.
  bool LoadLevel(int32_t level);
  /// The camera flight to a field; ends in GameStart(). A flight asked for while one runs is
  /// dropped.
  Routine AnimateField(Vec3 destination, float size);
  void GameStart();
  void ChangeSubLevel();
  void EnableMap(bool enable);
  /// Reloads the scene with a restart marker, which starts the level again in the new scene.
  void RestartLevel();
  void MenuPlayEvent() { OnMenuPlay(); }
  /// Starts `level` the way the level editor's test start does: no map, no menus. Makes a game
  /// controller from its template when none exists. False when none can be made.
  static bool StartTestLevel(int level);
  /// The level a start without the map opens: the newest open level ("OpenLevel"), else 1. A
  /// stored number that names no level is reported, and level 1 opens instead.
  static int32_t NewestOpenLevel();

  // ---- Spreading chocolate bookkeeping ----
  std::string SubScribeChocoSpread();
  void UnSubScribeChocoSpread(const std::string& key);
  /// Draws `Res`, uniformly among the live spawner groups (0 when there is none).
  void GenerateRandom();
  /// Draws `Res` once per move: the first spawner to see a move draws for all of them.
  void DrawChocoSpawner();
  int32_t Getint() const { return Res; }

  // ---- Board queries on the current field (col, row) ----
  Square* GetSquare(int col, int row, bool safe = false) const;
  std::vector<Square*> GetRowSquare(int row) const;
  std::vector<Square*> GetColumnSquare(int col) const;
  /// The pieces of the square's row: rightwards from it, then leftwards from it (its own piece
  /// twice).
  std::vector<Item*> GetRow(Square* square) const;
  /// The pieces of the square's column: downwards from it, then upwards from it.
  std::vector<Item*> GetColumn(Square* square) const;
  /// Every piece of column `col`, top row first.
  std::vector<Item*> GetColumn(int col) const;
  /// The 3 × 3 block around the square, cells clamped into the field (edge squares repeat).
  std::vector<Square*> GetSquaresAroundSquare(Square* square) const;
  /// For each cell of the 3 × 3 block, the piece a line probe from the centre meets nearest to
  /// that cell.
  std::vector<Item*> GetItemsAround8(Square* square) const;
  std::vector<Item*> GetItemsAround9(Square* square) const;
  void StripedShow(SceneObject* obj, bool horizontal);

  // ---- Operations of the turn, level end, boost and reshuffle rules ----
  /// Starts the turn pipeline (`FallingDown`), or, while it runs, asks it for another pass.
  void FindMatches();
  /// The turn pipeline: destroys what is marked, waits for destruction, fall blockers, falls and
  /// collect flights, searches the field and repeats until the board is at rest; then ends the
  /// turn. Runs at most once at a time (`findMatchesStarted`).
  Routine FallingDown();
  /// Waits a moment, then FindMatches() (after a tap boost).
  Routine FindMatchDelay();
  /// The clear check of every square of the current field.
  void CheckBigBlocksCleared();
  /// Continues play, moves to the next field, starts the bonus phase, or ends the level. Acts
  /// only in `Playing` with the board at rest and no picture flying to a target.
  void CheckWinLose();
  /// Raises `stars` to what `Score` has reached; never lowers them.
  void CheckStars();
  /// A floating score text of `value` at `position` in the colours of colour index `color`.
  void ShowPopupScore(int32_t value, Vec3 position, int32_t color);
  /// The bonus phase: remaining moves become striped pieces that go off one by one.
  Routine PreWinAnimationsCor();
  Routine PreWinLoop(int32_t limit);
  /// Waits `seconds`, or less when the player skips the bonus phase.
  Routine SkippableWait(float seconds);
  /// Preference key of a level's best score.
  static std::string ScoreKey(int32_t level);
  /// Reshuffles the current field unless its `noRegenLevel` is set (the board has no move).
  void NoMatches();
  /// Announces the reshuffle, enters `RegenLevel` and starts it a moment later.
  Routine NoMatchesCor();
  void ReGenLevel();
  /// New pieces for the field, recoloured while hidden until no match and no rewarded 2 x 2
  /// square is left, then shown again.
  Routine RegenMatches(bool onlyFalling);
  /// Recolouring passes after which the reshuffle starts over with new pieces.
  static constexpr int kMaxRecolourPasses = 20;
  /// New sets of pieces after which the reshuffle gives up and leaves the board as it is.
  static constexpr int kMaxRegenRestarts = 3;
  int32_t regenPasses = 0;    ///< recolouring passes of all reshuffles of the session
  int32_t regenRestarts = 0;  ///< reshuffles that started over past the cap
  BoostIcon* ActivatedBoost() const;
  void SetActivatedBoost(BoostIcon* boost);
  /// Locks every in-game button of another kind than the active boost.
  void LockBoosts();
  void UnLockBoosts();
  void SetPreBoosts();
  void ApplyTapBoost(Item* item);

  /// Camera size and position targets for the current field.
  Vec3 FieldCameraTarget() const;
  float FieldCameraSize() const;

 private:
  void EnterState(GameState value);
  /// A level that cannot be started leaves the player on the map.
  void AbandonLevelStart(const std::string& why);
  void HandleDeveloperKeys();
  void HandlePointer();
  Routine DragWatchdog(int32_t move);
  Routine IdleDirectionHint();
  Routine DelayedCall(float seconds, std::function<void()> fn);
  Vec2 PointerWorldPosition() const;
  static Item* ItemAt(Vec2 world);
  void LoadSettingsRecords();
  /// Some time bomb of the field has run out.
  bool AnyBombExploded() const;
  /// Stars, best score and the reached level of a won level, saved at once.
  void StoreResults();
  /// Where the bonus phase's trails start: the moves counter, in the world.
  Vec3 TrailStart() const;

  static inline uint64_t sessionSerial_ = 0;
  Coroutine idleHint_;
  /// The idle hint's pieces by square group, kept between hints so a hint allocates nothing.
  struct HintGroup {
    Square* key = nullptr;
    int32_t highest = 0;
    std::vector<Ref<Item>> items;
  };
  std::vector<HintGroup> hintGroups_;
  std::vector<size_t> hintOrder_;
  std::vector<Ref<Item>> hintMoving_;
  /// The group of pieces now hinting, and the latest group one of whose pieces reported.
  int32_t hintGroup_ = 0;
  int32_t hintReported_ = 0;
  bool started_ = false;
  bool startPending_ = false;  ///< a test start was asked for before Start
};

}  // namespace cascade
