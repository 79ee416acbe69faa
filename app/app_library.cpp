// The shared library the runner loads; its pieces live in the subsystem targets.
namespace vorlen {
const char* appLibraryName() {
  return "VorlenApp";
}
}  // namespace vorlen
