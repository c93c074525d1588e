#pragma once
// The built-in parts' colours: a small palette per material, so that a part's material reads at a
// glance on a phone screen. Colours are [0, 1] RGBA as shown on screen, baked into the meshes' vertex colours
// (materials stay white, so painted textures tint the palette rather than replace it).
#include "platform/core/Math.h"

namespace sw::partgen {

constexpr Color Hex(unsigned rgb) {
  return Color(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
               static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
}

// Paper: folded sheets, off-white and cream, a pencil-blue line here and there.
namespace paper {
inline constexpr Color Sheet = Hex(0xE9DBB8);   // the main sheet
inline constexpr Color Fold = Hex(0xDCCBA3);    // creases, undersides, keels
inline constexpr Color Pencil = Hex(0x6D8FC9);  // small marks
inline constexpr Color Clip = Hex(0x9BA3AB);    // a paper clip for nose weight
}  // namespace paper

// Wood: balsa and varnished hardwood, warm browns.
namespace wood {
inline constexpr Color Balsa = Hex(0xDDAA6B);
inline constexpr Color Varnish = Hex(0xB5773E);
inline constexpr Color Dark = Hex(0x7A4A24);
inline constexpr Color Char = Hex(0x4E2F17);
}  // namespace wood

// Steel: greys with a red and a blue accent.
namespace steel {
inline constexpr Color Light = Hex(0xC3CAD1);
inline constexpr Color Mid = Hex(0x98A1AB);
inline constexpr Color Dark = Hex(0x5E666F);
inline constexpr Color Gunmetal = Hex(0x373C42);
inline constexpr Color Red = Hex(0xC8372D);
inline constexpr Color Blue = Hex(0x2F6DB5);
}  // namespace steel

// SciFi: dark hulls with glowing cyan and violet.
namespace scifi {
inline constexpr Color Hull = Hex(0x2A2E39);
inline constexpr Color Panel = Hex(0x3E4452);
inline constexpr Color Cyan = Hex(0x2BE3F2);
inline constexpr Color Violet = Hex(0x9B5CFF);
}  // namespace scifi

}  // namespace sw::partgen
