#pragma once
// Makes the board's and the pool's components available to templates.

namespace cascade {

/// Registers FieldBoard, Square, ObjectPooler and PoolBehaviour with the template registry.
void RegisterBoardComponents();

}  // namespace cascade
