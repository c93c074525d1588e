/*
 * Looks assets up in a shared list of sources, the latest added first, with text and existence
 * queries falling back to Resources. Changes to the list raise a generation counter, so a caller
 * can compare Generation() values to learn that earlier results may be out of date.
 */
#include "platform/core/Assets.h"

#include <algorithm>

#include "platform/core/Storage.h"

namespace sw {
namespace {
// Built on first call, so sources can be added even during static initialisation.
std::vector<std::shared_ptr<AssetSource>>& Sources() {
  static std::vector<std::shared_ptr<AssetSource>> sources;
  return sources;
}
std::uint64_t& SourceGeneration() {
  static std::uint64_t generation = 0;
  return generation;
}
}  // namespace

void Assets::AddSource(std::shared_ptr<AssetSource> source) {
  Sources().push_back(std::move(source));
  ++SourceGeneration();
}

// Matches by address and drops every entry for that source; without a match the generation stays
// put.
void Assets::RemoveSource(const AssetSource* source) {
  if (std::erase_if(Sources(), [source](const auto& s) { return s.get() == source; }) > 0)
    ++SourceGeneration();
}

void Assets::ClearSources() {
  // Must be tested before clearing, while the list still shows whether anything changes.
  if (!Sources().empty()) ++SourceGeneration();
  Sources().clear();
}

std::optional<std::string> Assets::LoadText(std::string_view folder, std::string_view name) {
  auto& sources = Sources();
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    if (auto text = (*it)->LoadText(folder, name)) return text;
  return Resources::LoadText(folder, name);
}

bool Assets::Exists(std::string_view folder, std::string_view name) {
  auto& sources = Sources();
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    if ((*it)->LoadText(folder, name)) return true;
  return Resources::Exists(folder, name);
}

// Does not fall back to Resources: nullopt means that no source had the bytes.
std::optional<SourcedBytes> Assets::LoadBytesFromSources(std::string_view folder, std::string_view name) {
  auto& sources = Sources();
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    if (auto bytes = (*it)->LoadBytes(folder, name))
      return SourcedBytes{std::move(*bytes), (*it)->SourceName()};
  return std::nullopt;
}

std::uint64_t Assets::Generation() {
  return SourceGeneration();
}

}  // namespace sw
