/*
 * Holds a single message in a function-local static; Report overwrites it and Take swaps in an
 * empty string.
 */
#include "shared/StartupProblems.h"

#include <utility>

namespace sw::StartupProblems {
namespace {
std::string& Pending() {
  static std::string message;
  return message;
}
}  // namespace

void Report(std::string message) {
  Pending() = std::move(message);
}

std::string Take() {
  return std::exchange(Pending(), std::string());
}

}  // namespace sw::StartupProblems
