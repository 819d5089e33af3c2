#pragma once
// Stand-in for the map camera behaviour (a component the session only switches on and off); the
// map's own work replaces it.
#include "platform/Component.h"

namespace cascade {

/// The map's drag-scrolling camera behaviour; nothing to do yet.
class MapCamera : public Component {};

}  // namespace cascade
