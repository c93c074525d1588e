#include "platform/ui/UiFont.h"

#include <imgui.h>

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
    // Latin with its accents, general punctuation (dashes, ellipsis), the euro sign and arrows.
    static const ImWchar ranges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0x2190, 0x21FF, 0};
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
  const float scale = pixelSize / font->FontSize;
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
      if (wrapWidth > 0 && p < lineEnd) {
        brk = font->CalcWordWrapPositionA(scale, p, lineEnd, wrapWidth);
        if (brk == p) brk = p + 1;  // a word wider than the box still moves on
      }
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

Vec2 UiFont::Measure(std::string_view text, float pixelSize, float wrapWidth) {
  const auto lines = LayoutLines(text, pixelSize, wrapWidth);
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  return {w, pixelSize * static_cast<float>(lines.size())};
}

}  // namespace sw
