#pragma once
// Counting block targets on the board: how many layers of the target's blocks are left, and for
// jelly, how many squares still wait for it.

namespace cascade {

/// Installs the board count that level-counted targets ask for (TargetCounter::CountFromBoard).
void InstallBoardTargetCount();

}  // namespace cascade
