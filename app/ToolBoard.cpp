// `cascade board LEVEL`: the settled start board of a level as one JSON object.
#include <iostream>

#include "HeadlessSession.h"
#include "Tools.h"
#include "platform/Log.h"

namespace cascade {

int RunBoardTool(const Options& o) {
  if (o.positional.size() != 1) {
    Log::Error("board", "give one level number (cascade board LEVEL)");
    return 2;
  }
  int level = 0;
  if (!ParseLevelNumber(o.positional[0], level)) {
    Log::Error("board", std::string("'") + o.positional[0] + "' is not a level number");
    return 2;
  }
  double idle = 0;
  if (std::string why; !IdleSeconds(o, idle, why)) {
    Log::Error("board", why);
    return 2;
  }
  HeadlessSession session;
  if (!session.Init(o) || !session.StartLevel(level)) {
    Log::Error("board", session.error());
    return 1;
  }
  session.Idle(idle);
  std::cout << JsonLine(session.Describe()) << "\n";
  return 0;
}

}  // namespace cascade
