#pragma once
// Clips by name, as scene files and components name them ("Click", "ThrustLoop").
//
// A name is looked up once: first among the clips added in code, then in the built-in resources
// folder "Sounds", trying "<name>.ogg", "<name>.wav" and the name as given. The decoded clip is
// kept for the rest of the run, so every source playing "Click" shares one clip. A name that could
// not be found or decoded is remembered too, and reported only once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sw {

class AudioClipRegistry {
 public:
  static constexpr const char* kFolder = "Sounds";

  // The clip called `name`. Throws AudioError naming the sound when there is no such file, the
  // name is refused (an absolute path, a ".." component) or the file cannot be decoded.
  static std::shared_ptr<AudioClip> Load(std::string_view name);
  // As Load, but nullptr instead of an error (logged the first time). "" is no clip, silently.
  static std::shared_ptr<AudioClip> Find(std::string_view name);
  // Makes a clip made in code available under its name, replacing any clip of that name.
  static void Add(std::shared_ptr<AudioClip> clip);
  // True when the name has been looked up successfully or added.
  static bool IsLoaded(std::string_view name);
  // Forgets every clip and failed name (sources keep the clips they hold).
  static void Clear();
  // The names of the built-in sounds (without extensions), sorted.
  static std::vector<std::string> BuiltInNames();
};

}  // namespace sw
