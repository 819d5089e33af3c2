#pragma once
// A plain block layer.
#include "board/Square.h"

namespace cascade {

/// One block layer made from a block template. Everything it does is given by its template
/// values (`canMoveIn`, `canMoveOut`, `undestroyable`, `cannotBeDestroy`, `score`, ...) and by
/// the board square that carries it in its `subSquares`.
class SubSquare : public Square {};

}  // namespace cascade
