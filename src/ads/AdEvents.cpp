/*
 * Fills one ad moment from an authored record, reading its two enumerations and its frequency
 * through the reader and leaving the run's call count untouched.
 */
#include "ads/AdEvents.h"

#include "platform/Template.h"

namespace cascade {

void AdEvents::Read(RecordReader& r) {
  // Lets authors keep a note in the record.
  r.Ignore("comment");
  ReadEnumField(r, "gameEvent", gameEvent,
                {"Map", "PrepareGame", "RegenLevel", "Tutorial", "Pause", "Playing", "PreFailed",
                 "GameOver", "ChangeSubLevel", "PreWinAnimations", "Win", "WaitForPopup",
                 "WaitAfterClose", "BlockedGame", "BombFailed"});
  ReadEnumField(r, "adType", adType, {"Interstitial", "Video", "InterstitialSecond", "Mediation"});
  r.Read("everyLevel", everyLevel);
}

}  // namespace cascade
