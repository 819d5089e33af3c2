/*
 * Reads three rule switches by key from a settings record and sets its comment entry aside.
 */
#include "common/AdditionalSettings.h"

namespace cascade {

void AdditionalSettings::Read(RecordReader& r) {
  r.Ignore("comment");
  r.Read("MulticolorSpreadJellyOnlyUnder", MulticolorSpreadJellyOnlyUnder);
  r.Read("StripedStopByUndestroyable", StripedStopByUndestroyable);
  r.Read("DoubleMulticolorDestroySolid", DoubleMulticolorDestroySolid);
}

}  // namespace cascade
