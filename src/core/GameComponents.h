#pragma once
// Every game component type, made known to templates in one call.

namespace cascade {

/// Registers the engine's and every subsystem's component types with the template registry.
void RegisterGameComponents();

}  // namespace cascade
