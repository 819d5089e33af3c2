#pragma once
// Makes the board's and the pool's components available to templates.

namespace cascade {

/// Registers the board's components (field, squares, block layers and templates) and the pool's
/// (ObjectPooler, PoolBehaviour) with the template registry.
void RegisterBoardComponents();

}  // namespace cascade
