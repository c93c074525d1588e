#pragma once
// skywright-content: builds bundles from a content source folder, checks a built content folder,
// and serves one over HTTP as the game asks for it. Layout of the source: docs/content.md.
#include <stdexcept>
#include <string>
#include <vector>

namespace sw::contenttool {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Usage();

struct BuildOptions {
  std::string source;
  std::string out;
  std::string serverUrl;  // "" = filled in by `serve` from the address it listens on
};
// Builds every bundle, the manifest bundle, the world list, both catalogue replies and the
// configuration into `out` (created if missing). Throws with the file and the fault.
void Build(const BuildOptions& options);

// The problems of a built content folder, one line each; empty when it is sound.
std::vector<std::string> Check(const std::string& folder);

struct ServeOptions {
  std::string folder;
  std::string host = "127.0.0.1";
  int port = 8642;              // 0 = any free port
  long bytesPerSecond = 0;      // 0 = as fast as it goes; else bundles trickle out (to watch a download)
  double stallAfterBytes = -1;  // tests: stop sending a bundle after this many bytes (-1 = never)
};
// Serves until killed. Prints "serving <folder> at <url>" once it listens.
int Serve(const ServeOptions& options);

}  // namespace sw::contenttool
