/*
 * Turns widget rectangles, textures and text into draw list commands, changing position and size
 * into corner points and float colours into packed ones. clips_ mirrors the list's own clip stack
 * above a base entry taken from the list, so PushClip and PopClip must change both together.
 */
#include "platform/ui/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "platform/render/Texture.h"
#include "platform/ui/UiFont.h"

namespace sw {
namespace {
ImU32 ToImColor(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
}  // namespace

UiPainter::UiPainter(ImDrawList& list) : list_(list) {
  const ImVec4 clip =
      list_._ClipRectStack.empty() ? ImVec4(-1e6f, -1e6f, 1e6f, 1e6f) : list_._ClipRectStack.back();
  clips_.push_back(Rect::FromMinMax({clip.x, clip.y}, {clip.z, clip.w}));
}

void UiPainter::PushClip(const Rect& r) {
  // Already intersected here, so ImGui is told (false) not to do it again.
  const Rect c = clips_.back().Intersect(r);
  clips_.push_back(c);
  list_.PushClipRect(ImVec2(c.x, c.y), ImVec2(c.x + c.width, c.y + c.height), false);
}

void UiPainter::PopClip() {
  // The base entry was not pushed by this painter; a surplus PopClip leaves it and the list alone.
  if (clips_.size() <= 1) return;
  clips_.pop_back();
  list_.PopClipRect();
}

void UiPainter::FillRect(const Rect& r, const Color& c, float rounding) {
  // At most half the shorter side: a 100 by 20 rectangle with rounding 16 gets 10.
  rounding = std::min(rounding, std::min(r.width, r.height) * 0.5f);
  list_.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToImColor(c),
                      std::max(rounding, 0.0f));
}

void UiPainter::FrameRect(const Rect& r, const Color& c, float thickness) {
  list_.AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToImColor(c), 0, 0, thickness);
}

void UiPainter::DrawTexture(const Rect& r, const Texture& texture, Vec2 uv0, Vec2 uv1, const Color& c) {
  // The OpenGL backend takes the texture's GL name as its ImTextureID; the integer is widened to
  // pointer size first.
  const auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.GlName()));
  list_.AddImage(id, ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ImVec2(uv0.x, uv0.y),
                 ImVec2(uv1.x, uv1.y), ToImColor(c));
}

void UiPainter::DrawTextLine(Vec2 topLeft, std::string_view text, float pixelSize, const Color& c) {
  if (text.empty()) return;
  // A string_view need not end in a zero byte, so the end is passed explicitly.
  list_.AddText(UiFont::Font(), pixelSize, ImVec2(topLeft.x, topLeft.y), ToImColor(c), text.data(),
                text.data() + text.size());
}

}  // namespace sw
