#include "board/BoardComponents.h"

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "platform/Template.h"
#include "services/ObjectPooler.h"
#include "services/PoolBehaviour.h"

namespace cascade {

void RegisterBoardComponents() {
  Templates::Register<FieldBoard>("FieldBoard");
  Templates::Register<Square>("Square");
  Templates::Register<ObjectPooler>("ObjectPooler");
  Templates::Register<PoolBehaviour>("PoolBehaviour");
}

}  // namespace cascade
