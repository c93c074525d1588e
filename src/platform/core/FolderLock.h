#pragma once
// One game per player folder: an advisory lock (flock) on "skywright.lock" in the folder, held by
// the game for its whole run and by every tool while it writes there. Two games on one folder
// would each read the money, change it and write it back, losing the other's purchase.
#include <stdexcept>
#include <string>

namespace sw {

// Another game or tool holds the folder; what() is the message for the player.
class FolderInUseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FolderLock {
 public:
  static constexpr const char* kFileName = "skywright.lock";

  // Takes the lock of `folder` (created when missing), waiting up to `waitSeconds` for another
  // holder to let go (0: not at all). Throws FolderInUseError when it is still held then, IoError
  // when the lock file cannot be opened.
  FolderLock(const std::string& folder, double waitSeconds);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace sw
