/*
 * Holds an exclusive lock on a file in the folder from construction to destruction, polling while
 * another holder has it.
 */
#include "platform/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/Storage.h"

namespace sw {

FolderLock::FolderLock(const std::string& folder, double waitSeconds) {
  fs::CreateDirectories(folder);
  const std::string path = fs::Join(folder, kFileName);
  // Close-on-exec keeps a program started by the game from inheriting the descriptor, which would
  // hold the lock on after the game closed its own.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0)
    throw IoError(path, std::string("cannot open the folder's lock file: ") + std::strerror(errno));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    if (error == EINTR) continue;
    // With a wait of 0 the first refusal gives up; with 0.12 seconds, tries come at about 0, 50,
    // 100 and 150 ms.
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
      ::close(fd_);
      // The destructor does not run when a constructor throws, so the descriptor is closed here.
      fd_ = -1;
      if (error != EWOULDBLOCK)
        throw IoError(path, std::string("cannot lock the folder: ") + std::strerror(error));
      throw FolderInUseError("The data folder '" + folder +
                             "' is in use by another Skywright game or tool; close it first, or use "
                             "another folder with --data-dir");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace sw
