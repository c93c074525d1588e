#pragma once
// Part identifiers: random 128-bit values in the 36-character form
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" (lower-case hexadecimal). Painted textures are named with
// the same kind of identifier.
#include <string>
#include <string_view>

namespace sw {

// A fresh random identifier (version-4 layout). Never reused: 122 random bits per call.
std::string NewPartID();

// True when `text` has the 8-4-4-4-12 lower-case hexadecimal form (any version bits).
bool IsPartIDForm(std::string_view text);

}  // namespace sw
