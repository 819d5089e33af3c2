#pragma once
// Rule switches of the session ("Scriptable/AdditionalSettings").
#include "platform/Record.h"

namespace cascade {

/// Three switches that change how bonus pieces act.
struct AdditionalSettings {
  static constexpr const char* kResourcePath = "Scriptable/AdditionalSettings";

  bool MulticolorSpreadJellyOnlyUnder = false;
  bool StripedStopByUndestroyable = false;  ///< rows and columns end before undestroyable squares
  bool DoubleMulticolorDestroySolid = false;

  void Read(RecordReader& r);
};

}  // namespace cascade
