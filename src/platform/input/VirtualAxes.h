#pragma once
// Named control values shared by whatever writes them (on-screen sticks and buttons, scripted
// input, replays) and whatever reads them (rudders, thrusters, guns). The game's four axes are
// "VerticalStick1" and "HorizontalStick2" (-1 … 1) and "AButton" and "BButton" (0 released,
// positive pressed); any other name works the same way.
//
// A value stays until it is written again: a stick writes 0 when it is let go or disabled.
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class VirtualAxes {
 public:
  // 0 for a name nobody has written.
  static float Get(std::string_view name);
  // Throws std::invalid_argument for an empty name or a value that is not finite.
  static void Set(std::string_view name, float value);
  static bool Has(std::string_view name);
  // Every name written so far, sorted.
  static std::vector<std::string> Names();
  // Forgets every axis (tests, scene tools).
  static void Reset();
};

}  // namespace sw
