#pragma once
// Drawing for the widgets: rectangles, textures and text into one Dear ImGui draw list, in screen
// pixels, inside a stack of clip rectangles (masks of scroll views).
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

struct ImDrawList;

namespace sw {

class Texture;

class UiPainter {
 public:
  explicit UiPainter(ImDrawList& list);

  void PushClip(const Rect& r);  // intersected with the current clip
  void PopClip();
  const Rect& Clip() const { return clips_.back(); }

  // `rounding`: corner radius in pixels.
  void FillRect(const Rect& r, const Color& c, float rounding = 0);
  void FrameRect(const Rect& r, const Color& c, float thickness);
  // The part uv0 (top-left) … uv1 (bottom-right) of the texture over the rectangle. Uploads the
  // texture on first use (needs the GL context).
  void DrawTexture(const Rect& r, const Texture& texture, Vec2 uv0, Vec2 uv1, const Color& c);
  // One line of text with its top-left corner at `topLeft`.
  void DrawTextLine(Vec2 topLeft, std::string_view text, float pixelSize, const Color& c);

  ImDrawList& List() { return list_; }

 private:
  ImDrawList& list_;
  std::vector<Rect> clips_;
};

}  // namespace sw
