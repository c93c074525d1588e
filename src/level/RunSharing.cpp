/*
 * Moves run files between Replays and the Shared folder, both ways by the same steps: read the
 * bytes under a size cap, parse them with FlightRecord::Read, then write those same bytes
 * atomically. LevelsWithBestRun names what can be shared, ShareBestRun sends one out, and
 * ImportRun stores one under SharedRunPath. Failures while reading, parsing or writing are
 * rethrown as SharingError with the file or level in the text.
 */
#include "level/RunSharing.h"

#include <algorithm>

#include "level/FlightRecord.h"
#include "level/FlightRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "progress/ProgressRules.h"
#include "shared/PlaneFileValidation.h"

namespace sw {

namespace {

constexpr std::string_view kBestRunEnding = ".best.skyrun";

// Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes back.
std::string FileNameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

std::string SharedRunPath(const std::string& level) {
  return PersistentDirectory::File("Replays/" + level + ".shared.skyrun");
}

std::vector<std::string> LevelsWithBestRun() {
  std::vector<std::string> out;
  const std::string folder = PersistentDirectory::File("Replays");
  for (const std::string& file : fs::List(folder, "*" + std::string(kBestRunEnding))) {
    // The List pattern ensures the ending is there to cut: "Canyon.best.skyrun" has 18 characters,
    // less 12 leaves "Canyon". A file named just ".best.skyrun" leaves an empty name and is
    // skipped.
    std::string level = file.substr(0, file.size() - kBestRunEnding.size());
    if (!level.empty() && IsSafeFileName(level)) out.push_back(std::move(level));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string ShareBestRun(const std::string& level) {
  if (!IsSafeFileName(level)) throw SharingError("'" + level + "' is not a level name.");
  const std::string from = FlightRecorder::BestRunPath(level);
  if (!fs::Exists(from)) throw SharingError("There is no best run of " + level + " to share yet.");
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadBytes(from, kMaxFlightRecordBytes);
    // The parsed record is dropped; the call is made for its exception, which stops a damaged file
    // before it is copied.
    FlightRecord::Read(bytes, FileNameOf(from));
  } catch (const std::exception& e) {
    throw SharingError("The best run of " + level + " cannot be shared: " + e.what());
  }
  const std::string to =
      fs::Join(SharedFolderPath(), SafeSharedFileName(level, "Run") + std::string(kSharedRunExtension));
  try {
    fs::WriteBytesAtomic(to, bytes);
  } catch (const std::exception& e) {
    throw SharingError("The best run of " + level + " cannot be shared: " + e.what());
  }
  Log::Info("shared the best run of " + level + " as " + to);
  return to;
}

std::string ImportRun(const std::string& path) {
  const std::string name = FileNameOf(path);
  FlightRecord run;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadBytes(path, kMaxFlightRecordBytes);
    run = FlightRecord::Read(bytes, name);
  } catch (const std::exception& e) {
    throw SharingError(name + " cannot be imported: " + e.what());
  }
  bool known = false;
  try {
    // run.level comes from inside the file and later forms the path written, so it must first
    // match a level in the progress.
    known = ProgressRules::FindLevel(PlayerDataPersistence::Instance().GetProgress(), run.level) != nullptr;
  } catch (const std::exception& e) {
    throw SharingError(name + " cannot be imported: your progress cannot be read (" + e.what() + ")");
  }
  if (!known)
    throw SharingError(name + " is a run of " + run.level +
                       ", a level this game does not have (it may come with content not downloaded yet).");
  try {
    fs::CreateDirectories(PersistentDirectory::File("Replays"));
    // The bytes checked are the bytes stored: what the watch reads is what passed here.
    fs::WriteBytesAtomic(SharedRunPath(run.level), bytes);
  } catch (const std::exception& e) {
    throw SharingError(name + " cannot be imported: " + e.what());
  }
  Log::Info("imported " + name + " as the shared run of " + run.level);
  return run.level;
}

}  // namespace sw
