// Keeps the game library non-empty while subsystems are added folder by folder.
namespace cascade {
int GameLibraryAnchor() { return 0; }
}  // namespace cascade
