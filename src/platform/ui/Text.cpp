/*
 * Measures and draws text: Draw scales the font size to pixels, has UiFont break the lines, and
 * places the block and each line by the same alignment fractions.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiPainter.h"

namespace sw {

SW_REGISTER_COMPONENT(Text)

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v("text", text);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("wrap", wrap);
}

Vec2 Text::PreferredSize(float wrapWidth) const {
  if (wrapWidth == 0 && wrap)
    if (const RectTransform* r = GetRectTransform()) wrapWidth = r->Size().x;
  // A width of 0 means no wrapping here, so negative widths are raised to it.
  return UiFont::Measure(text, fontSize, std::max(wrapWidth, 0.0f));
}

void Text::Draw(UiPainter& painter, const DrawInfo& info) {
  const Color c = DrawColor(info.alpha);
  const float px = fontSize * info.scale;
  if (px <= 0) return;
  const auto lines = UiFont::LayoutLines(text, px, wrap ? info.rect.width : 0);
  const Vec2 anchor = AnchorFraction(alignment);
  const float height = px * static_cast<float>(lines.size());
  // Three 20 pixel lines in a height of 100 start 20 down at fraction 0.5; a taller block starts
  // above the rectangle.
  float y = info.rect.y + (info.rect.height - height) * anchor.y;
  Vec2 caret(info.rect.x + info.rect.width * anchor.x, y);
  for (const UiFont::Line& line : lines) {
    const float x = info.rect.x + (info.rect.width - line.width) * anchor.x;
    if (c.a > 0)
      painter.DrawTextLine({x, y}, std::string_view(text).substr(line.begin, line.end - line.begin), px, c);
    // Updated even for invisible text, so the caret ends after the last line.
    caret = {x + line.width, y};
    y += px;
  }
  if (caretVisible_) {
    Color cc = caretColor_;
    cc.a *= info.alpha;
    const float w = std::max(1.0f, px * 0.08f);
    painter.FillRect({caret.x + w * 0.5f, caret.y + px * 0.1f, w, px * 0.85f}, cc);
  }
}

}  // namespace sw
