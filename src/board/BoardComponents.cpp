/*
 * Registers the board's component types, and the two pooling ones, under the names by which
 * templates create them.
 */
#include "board/BoardComponents.h"

#include "board/BindLayer.h"
#include "board/BlockFlyAway.h"
#include "board/FieldBoard.h"
#include "board/LayeredBlock.h"
#include "board/Square.h"
#include "board/SubSquare.h"
#include "platform/Template.h"
#include "services/ObjectPooler.h"
#include "services/PoolBehaviour.h"

namespace cascade {

// The strings are what templates carry as "type", so renaming a class must leave its string as it
// is.
void RegisterBoardComponents() {
  Templates::Register<FieldBoard>("FieldBoard");
  Templates::Register<Square>("Square");
  Templates::Register<SubSquare>("SubSquare");
  Templates::Register<LayeredBlock>("LayeredBlock");
  Templates::Register<BindLayer>("BindLayer");
  Templates::Register<BlockFlyAway>("BlockFlyAway");
  Templates::Register<ObjectPooler>("ObjectPooler");
  Templates::Register<PoolBehaviour>("PoolBehaviour");
}

}  // namespace cascade
