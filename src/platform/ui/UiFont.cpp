#include "platform/ui/UiFont.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace sw {
namespace {

struct FontState {
  ImFont* font = nullptr;
  FontState() {
    IMGUI_CHECKVERSION();
    if (!ImGui::GetCurrentContext()) ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.LogFilename = nullptr;
    // Latin with its accents, general punctuation (dashes, ellipsis), the euro sign, arrows, the
    // minus sign, geometric shapes and the dingbats (ticks and crosses the screens use).
    static const ImWchar ranges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0x2190, 0x21FF,
                                     0x2212, 0x2212, 0x25A0, 0x25FF, 0x2700, 0x27BF, 0};
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
      bytes = Resources::LoadBytes("Fonts", "DejaVuSans.ttf");
    } catch (const std::exception& e) {
      Log::Warning(std::string("UI font: ") + e.what());
    }
    if (bytes && !bytes->empty()) {
      // The atlas frees the copy it is given.
      void* copy = IM_ALLOC(bytes->size());
      std::memcpy(copy, bytes->data(), bytes->size());
      ImFontConfig config;
      config.OversampleH = 2;
      config.OversampleV = 2;
      font = io.Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(bytes->size()), UiFont::kAtlasSize,
                                            &config, ranges);
    }
    if (!font) {
      Log::Warning(
          "UI font: resources/Fonts/DejaVuSans.ttf could not be loaded; using ImGui's built-in font");
      ImFontConfig config;
      config.SizePixels = UiFont::kAtlasSize;
      font = io.Fonts->AddFontDefault(&config);
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas now, on the CPU
  }
  ~FontState() {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  }
};

FontState& State() {
  static FontState state;
  return state;
}

// Where the line starting at p breaks to fit `wrapWidth`: after the last whole word that fits,
// so that only spaces break a line ("22.5$" stays one word). A word wider than the box stands
// alone on its line.
const char* WrapPoint(ImFont& font, float pixelSize, const char* p, const char* lineEnd, float wrapWidth) {
  const char* fits = nullptr;
  const char* q = p;
  while (q < lineEnd) {
    const char* wordEnd =
        static_cast<const char*>(std::memchr(q, ' ', static_cast<std::size_t>(lineEnd - q)));
    if (!wordEnd) wordEnd = lineEnd;
    if (font.CalcTextSizeA(pixelSize, FLT_MAX, 0, p, wordEnd).x > wrapWidth) return fits ? fits : wordEnd;
    fits = wordEnd;
    q = wordEnd;
    while (q < lineEnd && *q == ' ') ++q;
  }
  return lineEnd;
}

}  // namespace

void UiFont::Ensure() {
  State();
}

ImFont* UiFont::Font() {
  return State().font;
}

std::vector<UiFont::Line> UiFont::LayoutLines(std::string_view text, float pixelSize, float wrapWidth) {
  std::vector<Line> lines;
  ImFont* font = Font();
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* s = start;
  while (true) {
    const char* lineEnd = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
    if (!lineEnd) lineEnd = end;
    // Break the paragraph [s, lineEnd) to the width.
    const char* p = s;
    do {
      const char* brk = lineEnd;
      if (wrapWidth > 0 && p < lineEnd) brk = WrapPoint(*font, pixelSize, p, lineEnd, wrapWidth);
      const char* visibleEnd = brk;
      while (visibleEnd > p && (visibleEnd[-1] == ' ' || visibleEnd[-1] == '\r')) --visibleEnd;
      const float width = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, p, visibleEnd).x;
      lines.push_back(
          {static_cast<std::size_t>(p - start), static_cast<std::size_t>(visibleEnd - start), width});
      p = brk;
      while (p < lineEnd && *p == ' ') ++p;
    } while (p < lineEnd);
    if (lineEnd == end) break;
    s = lineEnd + 1;
  }
  return lines;
}

std::vector<char32_t> UiFont::MissingGlyphs(std::string_view utf8) {
  std::vector<char32_t> missing;
  ImFont* font = Font();
  const char* s = utf8.data();
  const char* const end = s + utf8.size();
  while (s < end) {
    // One UTF-8 sequence; a broken one counts as U+FFFD, which the font has no glyph for either.
    const auto lead = static_cast<unsigned char>(*s);
    const int length = lead < 0x80         ? 1
                       : lead >> 5 == 0x6  ? 2
                       : lead >> 4 == 0xE  ? 3
                       : lead >> 3 == 0x1E ? 4
                                           : 0;
    unsigned int c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool broken = length == 0 || end - s < length;
    for (int i = 1; !broken && i < length; ++i) {
      const auto next = static_cast<unsigned char>(s[i]);
      broken = (next & 0xC0) != 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (broken) c = 0xFFFD;
    s += broken ? 1 : length;
    if (c == '\n' || c == '\r' || c == '\t') continue;
    const bool drawn = c <= 0xFFFF && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
    if (!drawn && std::find(missing.begin(), missing.end(), static_cast<char32_t>(c)) == missing.end())
      missing.push_back(static_cast<char32_t>(c));
  }
  return missing;
}

Vec2 UiFont::Measure(std::string_view text, float pixelSize, float wrapWidth) {
  const auto lines = LayoutLines(text, pixelSize, wrapWidth);
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  return {w, pixelSize * static_cast<float>(lines.size())};
}

}  // namespace sw
