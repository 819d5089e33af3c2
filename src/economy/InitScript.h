#pragma once
// The player's economy: lives, gems and the boost stock, all kept in the preference store, and
// the glue from a level chosen on the map to the level-start menu.
#include <cstdint>
#include <functional>
#include <string>

#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace cascade {

/// What the next rewarded video grants.
enum class RewardsType : int32_t { GetLifes = 0, GetGems = 1, GetGoOn = 2, FreeAction = 3 };

/// The single economy component. Its values are static so that the session reads and spends
/// them whether or not the economy is in the scene; every write of lives, gems or stock is
/// stored and saved before anything shows it.
class InitScript : public Component {
 public:
  static inline InitScript* Instance = nullptr;
  static inline int32_t openLevel = 0;
  static inline float RestLifeTimer = 0;
  static inline std::string DateOfExit;
  static inline int32_t lifes = 5;
  static inline int32_t Gems = 0;
  static inline int32_t waitedPurchaseGems = 0;

  RewardsType currentReward = RewardsType::GetLifes;
  static inline int32_t CapOfLife = 5;
  float TotalTimeForRestLifeHours = 0;
  float TotalTimeForRestLifeMin = 15;
  float TotalTimeForRestLifeSec = 60;
  int32_t FirstGems = 20;
  /// Offer the rating dialog every this many level starts (0: never).
  static inline int32_t ShowRateEvery = 0;
  std::string RateURL, RateURLIOS;
  int32_t rewardedGems = 5;
  /// When set, a won level keeps the life it cost.
  static inline bool losingLifeEveryGame = false;
  static inline int32_t rateShown = 0;  ///< times the rating dialog was offered

  /// Hours × 3600 + minutes × 60 + seconds of the instance (960 without one).
  static float TimePerLife();
  static bool TimerHasHours();

  static int32_t GetLife();
  /// Never below zero, whoever asks.
  static void SpendLife(int32_t count);
  static void AddLife(int32_t count);
  static void RestoreLifes();
  static void AddGems(int32_t count);
  static void SetGems(int32_t count);
  /// No floor: callers check the balance first.
  static void SpendGems(int32_t count);
  static int32_t GetBoost(BoostType type);
  static void BuyBoost(BoostType type, int32_t price, int32_t count);
  /// No floor: callers check the stock first.
  static void SpendBoost(BoostType type);
  static void ShowGemsReward(int32_t amount);
  static void ShowReward();
  static void PurchaseSucceded();
  static void SaveLevelStarsCount(int32_t level, int32_t stars);
  static void ShowRate();

  /// A level chosen on the map; ignored while a menu or a shop is in the way.
  static void OnLevelClicked(int32_t number);
  static void OpenMenuPlay(int32_t number);
  /// The map reached the newest level after a win: its start menu opens by itself.
  static void OnLevelReached();

  /// Accounting when the program is sent to the background (not on return) and on quit.
  static void OnApplicationPause(bool paused);
  static void OnApplicationQuit();

  /// Runs `action` after `seconds` of game time, unless the economy is gone by then.
  void delayedCall(float seconds, std::function<void()> action);

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static void StoreLifes();
  static void StoreGems();
  static void StoreTimer();
  static Routine DelayedCall(float seconds, std::function<void()> action);
};

}  // namespace cascade
