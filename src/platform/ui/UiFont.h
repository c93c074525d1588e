#pragma once
// The widgets' font: DejaVu Sans from resources/Fonts, rasterised once into Dear ImGui's font atlas
// (on the CPU, so text can be measured and laid out without a window), drawn at any size.
//
// UiFont owns the process's ImGui context; it is made on first use and lives until exit.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

struct ImFont;

namespace sw {

class UiFont {
 public:
  static constexpr float kAtlasSize = 40;  // px the glyphs are rasterised at; drawn scaled

  // Makes the ImGui context and builds the atlas the first time.
  static void Ensure();
  static ImFont* Font();

  // One line of laid-out text: bytes [begin, end) of the string, its width in pixels.
  struct Line {
    std::size_t begin = 0, end = 0;
    float width = 0;
  };
  // Breaks text into lines at '\n' and, when wrapWidth > 0, between words to fit that width.
  // Sizes in pixels.
  static std::vector<Line> LayoutLines(std::string_view text, float pixelSize, float wrapWidth);
  // The characters of the text the font has no glyph for (drawn as "?"), each once, in order.
  // Line breaks and tabs are not drawn and never missing.
  static std::vector<char32_t> MissingGlyphs(std::string_view utf8);
  // Width of the widest line and height of all lines (pixelSize each), in pixels.
  static Vec2 Measure(std::string_view text, float pixelSize, float wrapWidth = 0);
};

}  // namespace sw
