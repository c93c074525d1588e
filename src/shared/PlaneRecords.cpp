/*
 * Converts part types to and from their names and formats vectors as text. Both name functions
 * share one table, so they stay inverses of each other.
 */
#include "shared/PlaneRecords.h"

#include <array>
#include <charconv>

namespace sw {
namespace {

// Indexed by the PartType number, so the order must match the enumeration.
constexpr std::array<std::string_view, 4> kPartTypeNames = {"Lift", "Thrust", "Structural", "Rudder"};

// The general number format: shortest digits that read back to the same float ("0.5", "1", "-2.25").
std::string GeneralNumber(float value) {
  char buffer[32];
  // to_chars writes no terminating zero; result.ptr marks the end of the text.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string_view PartTypeName(PartType type) {
  const auto index = static_cast<std::size_t>(type);
  // A negative value becomes a huge index in the cast, so this one test covers both ends.
  if (index >= kPartTypeNames.size()) return "Unknown";
  return kPartTypeNames[index];
}

PartType ParsePartType(std::string_view name) {
  for (std::size_t i = 0; i < kPartTypeNames.size(); ++i)
    if (kPartTypeNames[i] == name) return static_cast<PartType>(i);
  throw RecordError("'" + std::string(name) +
                    "' is not a part type; use one of Lift, Thrust, Structural or Rudder");
}

std::string Vector2Serializable::ToString() const {
  return "[" + GeneralNumber(x) + ", " + GeneralNumber(y) + "]";
}

std::string Vector3Serializable::ToString() const {
  return "[" + GeneralNumber(x) + ", " + GeneralNumber(y) + ", " + GeneralNumber(z) + "]";
}

}  // namespace sw
