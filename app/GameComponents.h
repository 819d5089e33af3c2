#pragma once
// The composition root's list of the game's component types.

namespace cascade {

/// Makes every component type of the engine and the game available to templates. Safe to call
/// more than once.
void RegisterGameComponents();

}  // namespace cascade
