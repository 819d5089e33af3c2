#pragma once
// Makes the piece components available to templates.

namespace cascade {

/// Registers the kind components, the colour components and NestedColor with the template
/// registry, and lets the pre-win bonus count start again with every level.
void RegisterItemComponents();

}  // namespace cascade
