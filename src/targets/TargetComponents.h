#pragma once
// Registers the target system's components for templates.

namespace cascade {

void RegisterTargetComponents();

}  // namespace cascade
