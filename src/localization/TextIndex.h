#pragma once
// Indices of the texts that code looks up by number (data/Localization/README.md lists them all).
#include <cstdint>

namespace cascade::TextIndex {

constexpr int32_t LifeAfter = 0;  ///< "life after": the life shop's second timer
constexpr int32_t Day = 15;       ///< "DAY": a card of the daily reward
/// Labels that keep their authored text in every language.
constexpr int32_t KeptLabelA = 33;
constexpr int32_t KeptLabelB = 45;
constexpr int32_t MovesLabel = 41;  ///< the limit label of a level limited by moves
constexpr int32_t TimeLabel = 77;   ///< the limit label of a level limited by time
constexpr int32_t YouGotCoins = 47;
constexpr int32_t FreeSpin = 82;
constexpr int32_t YouGotBoost = 85;
constexpr int32_t YouGotLife = 86;
constexpr int32_t Coins = 87;
constexpr int32_t Life = 88;
constexpr int32_t LevelCaption = 89;  ///< the level number caption on the map
/// The description the jelly target gives itself (the catalogue's jelly entry shares it).
constexpr int32_t SpreadJelly = 1006;
constexpr int32_t LivesFull = 1100;  ///< the life timer at the cap
/// A boost's name is BoostName + its kind, its description BoostDescription + its kind.
constexpr int32_t BoostName = 1200;
constexpr int32_t BoostDescription = 1220;
/// The daily reward popup, the prize wheel and their buttons on the map strip.
constexpr int32_t DailyDue = 1500;       ///< a card may be claimed today
constexpr int32_t DailyTomorrow = 1501;  ///< today's card is paid
constexpr int32_t DailyCollect = 1502;
constexpr int32_t DailyOk = 1503;
constexpr int32_t DailyGot = 1504;      ///< "You got" before the gems paid
constexpr int32_t WheelNoSpin = 1505;   ///< the spin button with no spin left in the window
constexpr int32_t RewardsFirst = 1500;  ///< the range the daily reward and the wheel use
constexpr int32_t RewardsLast = 1511;

// The game screen.
constexpr int32_t ScoreCaption = 1300;
constexpr int32_t NotEnoughGems = 1301;
constexpr int32_t GemsUnit = 1302;  ///< "gems" under a price
constexpr int32_t CompleteBanner = 1303;
constexpr int32_t OutOfMovesBanner = 1304;
constexpr int32_t OutOfTimeBanner = 1305;
constexpr int32_t BestScore = 1306;  ///< followed by ":" and the number
/// A boost icon's short label is BoostShortLabel + its kind.
constexpr int32_t BoostShortLabel = 1310;

// The popups, where code fills a label.
constexpr int32_t LevelFailed = 1400;
constexpr int32_t LevelComplete = 1419;
constexpr int32_t OutOfMovesTitle = 1429;
constexpr int32_t OutOfTimeTitle = 1430;
constexpr int32_t BombWentOffTitle = 1446;

}  // namespace cascade::TextIndex
