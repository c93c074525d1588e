/*
 * Keeps one table from component names to factory functions, filled by static initialisers and
 * read by name.
 */
#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <map>

namespace sw {
namespace {
// Built on first use, so registrations from other source files work whatever order their
// initialisers run in.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
  return table;
}
}  // namespace

bool ComponentRegistry::Register(const char* name, Factory factory) {
  // A name registered twice keeps the later factory.
  Table()[name] = factory;
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) {
  return Table().find(name) != Table().end();
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  // The map is ordered, so names come out sorted.
  for (const auto& [k, v] : Table()) names.push_back(k);
  return names;
}

}  // namespace sw
