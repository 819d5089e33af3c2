// Keeps the front-end library non-empty until its first files land.
namespace cascade {
int SdlLibraryAnchor() { return 0; }
}  // namespace cascade
