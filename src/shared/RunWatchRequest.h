#pragma once
// Watching a recorded run again in its level: which run the player asked to watch, and whether a
// level is being watched right now. The level selection and a level's end dialog ask for a run and
// load the level; the level's watch driver (level/RunWatch) takes the request as the scene wakes,
// flies the run and sets Watching() for as long as it runs. While a run is watched the level is
// shown, not played: the objectives, the rewards and the recorder read Watching() and pay, record
// and write nothing.
//
// The runs of a level are kept in the data folder as Replays/<Level>.best.skyrun (the best run),
// Replays/<Level>.last.skyrun (the last one flown) and Replays/<Level>.shared.skyrun (one passed
// on by a friend), all in one format.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sw {

enum class RunKind { Best, Last, Shared };

class RunWatchRequest {
 public:
  RunWatchRequest() = delete;

  struct Request {
    std::string level;  // the level scene, the name the run files carry
    RunKind kind = RunKind::Best;
  };

  static constexpr std::array<RunKind, 3> kKinds = {RunKind::Best, RunKind::Last, RunKind::Shared};
  // "best", "last", "shared": the word in the file name.
  static std::string_view KindName(RunKind kind);
  // "Best", "Last", "Shared": the word on the buttons.
  static std::string_view KindLabel(RunKind kind);
  // Replays/<level>.<kind>.skyrun in the data folder. Throws IoError for a level name that is no
  // plain file name (it would point outside the folder).
  static std::string RunPath(std::string_view level, RunKind kind);
  // The file exists (a bad level name has none).
  static bool HasRun(std::string_view level, RunKind kind);
  static bool HasAnyRun(std::string_view level);

  // Asks for `kind` of `level` to be watched by the level's scene that wakes at the end of this
  // frame (the scene load asked for with it), or of the next when asked between frames.
  static void Ask(std::string level, RunKind kind);
  static const std::optional<Request>& Pending();
  // The request, when it names `level` and was asked in this frame or the one before; none
  // otherwise. Either way it
  // is used up: a request no watch took (a scene without one, a load that failed) never makes a
  // later visit to the level a watch.
  static std::optional<Request> Take(std::string_view level);
  static void Clear();

  // A run is being watched in the running scene. Set by the watch driver only.
  static bool Watching();
  static void SetWatching(bool watching);

  // No request and no watching (a fresh run of the game; tests).
  static void Reset();
};

}  // namespace sw
