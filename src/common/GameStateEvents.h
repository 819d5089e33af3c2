#pragma once
// The session's notification type.
#include "platform/Event.h"

namespace cascade {

/// A parameterless session notification; each static event of the session is a multicast list
/// of such handlers.
using GameStateEvents = Event<>;

}  // namespace cascade
