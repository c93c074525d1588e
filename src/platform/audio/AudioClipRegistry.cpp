/*
 * Finds clips by name and remembers both outcomes in one shared state: decoded clips, and the
 * error text of names that failed. Load asks those two maps before it reads the resources folder.
 * Find wraps Load, turning its error into a log line and a null pointer. A name sits in at most
 * one of the maps.
 */
#include "platform/audio/AudioClipRegistry.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace sw {
namespace {

struct RegistryState {
  // std::less<> lets a string_view be looked up without building a string first.
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  std::map<std::string, std::string, std::less<>> failures;  // name -> the error it gave
};

RegistryState& Registry() {
  static RegistryState state;
  return state;
}

// The order decides which file wins: "Click.ogg" hides "Click.wav". The empty entry serves names
// that already carry their extension.
constexpr const char* kExtensions[] = {".ogg", ".wav", ""};

std::shared_ptr<AudioClip> LoadFromResources(const std::string& name) {
  if (name.empty()) throw AudioError("Sound '': no sound name given");
  try {
    for (const char* extension : kExtensions) {
      const std::string file = name + extension;
      if (!Resources::Exists(AudioClipRegistry::kFolder, file)) continue;
      auto bytes = Resources::LoadBytes(AudioClipRegistry::kFolder, file);
      if (!bytes) continue;
      // The first file that can be read settles the matter: if it does not decode, the error
      // leaves this function and the remaining extensions are not tried.
      return AudioClip::FromBytes(name, *bytes);
    }
  } catch (const IoError& e) {
    // Load records AudioError only, so a storage error has to be converted to be remembered as a
    // failure.
    throw AudioError("Sound '" + name + "': " + e.what());
  }
  throw AudioError("Sound '" + name + "': no " + name + ".ogg or " + name + ".wav in the resources folder '" +
                   AudioClipRegistry::kFolder + "'");
}

}  // namespace

std::shared_ptr<AudioClip> AudioClipRegistry::Load(std::string_view name) {
  RegistryState& r = Registry();
  if (auto it = r.clips.find(name); it != r.clips.end()) return it->second;
  // The stored message is thrown again without looking at the folder, so a file that appears later
  // is not noticed until Clear or Add removes the failure.
  if (auto it = r.failures.find(name); it != r.failures.end()) throw AudioError(it->second);
  const std::string key(name);
  try {
    auto clip = LoadFromResources(key);
    r.clips[key] = clip;
    return clip;
  } catch (const AudioError& e) {
    r.failures[key] = e.what();
    throw;
  }
}

std::shared_ptr<AudioClip> AudioClipRegistry::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  RegistryState& r = Registry();
  if (auto it = r.clips.find(name); it != r.clips.end()) return it->second;
  // Also silent for a name that failed in a direct call to Load, whose caller received the error.
  if (r.failures.contains(name)) return nullptr;
  try {
    return Load(name);
  } catch (const AudioError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

void AudioClipRegistry::Add(std::shared_ptr<AudioClip> clip) {
  if (!clip) throw AudioError("AudioClipRegistry::Add: no clip given");
  RegistryState& r = Registry();
  if (auto it = r.failures.find(clip->Name()); it != r.failures.end()) r.failures.erase(it);
  // std::move is only a cast here; the pointer is emptied inside the assignment, after the name
  // has been read as the key.
  r.clips[clip->Name()] = std::move(clip);
}

bool AudioClipRegistry::IsLoaded(std::string_view name) {
  return Registry().clips.contains(name);
}

void AudioClipRegistry::Clear() {
  Registry().clips.clear();
  Registry().failures.clear();
}

std::vector<std::string> AudioClipRegistry::BuiltInNames() {
  std::set<std::string> names;
  for (const char* pattern : {"*.ogg", "*.wav"})
    for (const std::string& file : Resources::List(kFolder, pattern))
      names.insert(file.substr(0, file.size() - 4));
  return {names.begin(), names.end()};
}

}  // namespace sw
