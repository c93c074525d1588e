/*
 * Maps a type name and an operation name to a function pointer; registration fills the table and
 * lookups read it.
 */
#include "shared/UiActions.h"

#include <map>
#include <utility>

namespace sw {

namespace {
using Key = std::pair<std::string, std::string>;
// Built on first use, since registrations run from other files' static initialisers in no fixed
// order.
std::map<Key, UiActions::Action>& Table() {
  static std::map<Key, UiActions::Action> table;
  return table;
}
}  // namespace

bool UiActions::Register(const char* typeName, const char* actionName, Action action) {
  Table()[{typeName, actionName}] = action;
  return true;
}

UiActions::Action UiActions::Find(std::string_view typeName, std::string_view actionName) {
  auto it = Table().find({std::string(typeName), std::string(actionName)});
  return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> UiActions::ActionsOf(std::string_view typeName) {
  std::vector<std::string> out;
  // Keys sort by type, then operation, so names come out sorted.
  for (const auto& [key, action] : Table())
    if (key.first == typeName) out.push_back(key.second);
  return out;
}

}  // namespace sw
