// `cascade board LEVEL`: the settled start board of a level as one JSON object.
#include <iostream>

#include "HeadlessSession.h"
#include "Tools.h"

namespace cascade {

int RunBoardTool(const Options& o) {
  if (o.positional.size() != 1) {
    std::cerr << "cascade board: give one level number (cascade board LEVEL)\n";
    return 2;
  }
  int level = 0;
  if (!ParseLevelNumber(o.positional[0], level)) {
    std::cerr << "cascade board: '" << o.positional[0] << "' is not a level number\n";
    return 2;
  }
  HeadlessSession session;
  if (!session.Init(o) || !session.StartLevel(level)) {
    std::cerr << "cascade board: " << session.error() << "\n";
    return 1;
  }
  std::cout << JsonLine(session.Describe()) << "\n";
  return 0;
}

}  // namespace cascade
