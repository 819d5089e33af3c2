#pragma once
// Makes the session's components available to templates and scenes.

namespace cascade {

/// Registers the component types of the game session ("LevelManager", "RestartLevel",
/// "OrientationGameCameraHandle", and the stand-ins the session needs until their own work
/// exists). Call once before the game scene is built.
void RegisterCoreComponents();

}  // namespace cascade
