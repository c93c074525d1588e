/*
 * Computes positions and sizes for the children of a layout object, and the size such an object
 * needs. Arrange and PreferredSize both start from LayoutChildren; the line groups measure with
 * ChildSize, while the grid uses cellSize for each child. Arrange writes its result into the
 * children through PlaceInParent, and ContentSizeFitter writes the preferred size into its own
 * RectTransform. Nothing is cached here, so each call works from the current fields;
 * LayoutSettings turns those fields into numbers that can be compared for changes.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sw {

SW_REGISTER_COMPONENT(HorizontalLayoutGroup)
SW_REGISTER_COMPONENT(VerticalLayoutGroup)
SW_REGISTER_COMPONENT(GridLayoutGroup)
SW_REGISTER_COMPONENT(LayoutElement)
SW_REGISTER_COMPONENT(ContentSizeFitter)

namespace {
Vec2 PadMin(const RectOffset& p) {
  return {p.left, p.top};
}
Vec2 PadTotal(const RectOffset& p) {
  return {p.left + p.right, p.top + p.bottom};
}
}  // namespace

void LayoutGroup::Reflect(FieldVisitor& v) {
  v("padding", padding);
  v("childAlignment", childAlignment);
}

// Keeps the order of Children(), which is the order of placement. A skipped child takes neither
// room nor spacing.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (const auto& child : Object().Children()) {
    if (!child->ActiveSelf()) continue;
    auto* r = child->GetComponent<RectTransform>();
    if (!r) continue;
    // A disabled LayoutElement has no say: its ignoreLayout is disregarded here, as its sizes are
    // in ChildSize.
    if (const auto* e = child->GetComponent<LayoutElement>(); e && e->Enabled() && e->ignoreLayout) continue;
    out.push_back(r);
  }
  return out;
}

// Each axis is overridden on its own, and 0 is a valid preferred size. Without an override this
// reads the current size, which Arrange may have written: a child stretched earlier reports its
// stretched size.
Vec2 LayoutGroup::ChildSize(const RectTransform& child) {
  Vec2 s = child.Size();
  if (const auto* e = child.GetComponent<LayoutElement>(); e && e->Enabled()) {
    if (e->preferredWidth >= 0) s.x = e->preferredWidth;
    if (e->preferredHeight >= 0) s.y = e->preferredHeight;
  }
  return s;
}

void HorizontalOrVerticalLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  v("spacing", spacing);
  v("childForceExpandWidth", childForceExpandWidth);
  v("childForceExpandHeight", childForceExpandHeight);
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  // a is the index of the axis along the line and b the one across it, so one body serves both
  // directions.
  const int a = axis_, b = 1 - axis_;
  const auto children = LayoutChildren();
  const std::size_t n = children.size();
  if (n == 0) return;
  const Vec2 inner = self->Size() - PadTotal(padding);
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  std::vector<Vec2> sizes;
  for (auto* c : children) sizes.push_back(ChildSize(*c));
  const float gaps = spacing * static_cast<float>(n - 1);
  if (expand[a]) {
    // With a width of 340, padding of 10 on both sides and spacing of 10, three children share 320
    // - 20 = 300 and get 100 each. When the gaps alone overfill the line the share is 0, not
    // negative.
    const float share = std::max(0.0f, (inner[a] - gaps) / static_cast<float>(n));
    for (Vec2& s : sizes) s[a] = share;
  }
  if (expand[b])
    for (Vec2& s : sizes) s[b] = std::max(0.0f, inner[b]);
  float total = gaps;
  for (const Vec2& s : sizes) total += s[a];
  const Vec2 align = AnchorFraction(childAlignment);
  // Only spare room is shared out by the alignment. A line longer than the inner space starts at
  // the padding and runs over the far end.
  float pos = PadMin(padding)[a] + std::max(0.0f, inner[a] - total) * align[a];
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 topLeft;
    topLeft[a] = pos;
    // Not clamped, unlike the position along the line: a child of 140 in an inner size of 100 with
    // a fraction of 0.5 gets an offset of -20 and sticks out equally on both sides.
    topLeft[b] = PadMin(padding)[b] + (inner[b] - sizes[i][b]) * align[b];
    children[i]->PlaceInParent(topLeft, sizes[i]);
    pos += sizes[i][a] + spacing;
  }
}

// Sums the sizes along the line and takes the largest across it. Children of 100x30 and 50x40 in a
// row, with spacing 10 and padding 5 all round, need 170x50. The force-expand flags play no part.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  const int a = axis_, b = 1 - axis_;
  const auto children = LayoutChildren();
  Vec2 out = PadTotal(padding);
  if (children.empty()) return out;
  float along = spacing * static_cast<float>(children.size() - 1), across = 0;
  for (const auto* c : children) {
    const Vec2 s = ChildSize(*c);
    along += s[a];
    across = std::max(across, s[b]);
  }
  out[a] += along;
  out[b] += across;
  return out;
}

void GridLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  v("cellSize", cellSize);
  v("spacing", spacing);
  v("constraint", constraint);
  v("constraintCount", constraintCount);
}

std::pair<int, int> GridLayoutGroup::GridShape(int count, float width) const {
  // Also guarantees that the clamp below has an upper bound of at least 1.
  if (count <= 0) return {0, 0};
  int cols = 1;
  switch (constraint) {
    case GridConstraint::Flexible: {
      const float inner = width - padding.left - padding.right;
      const float step = cellSize.x + spacing.x;
      // One spacing is added because n columns have n - 1 gaps: an inner width of 320 with cells
      // of 100 and spacing 10 gives 330 / 110 = 3. The small term keeps a quotient that rounding
      // left just under a whole number from losing a column. A step of 0 or less puts all children
      // in one row.
      cols = step > 0 ? static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)) : count;
      break;
    }
    case GridConstraint::FixedColumnCount:
      cols = constraintCount;
      break;
    case GridConstraint::FixedRowCount: {
      const int rows = std::max(1, constraintCount);
      // Rounds up, so the rows asked for are a maximum: 4 children in 3 rows give 2 columns, and
      // so only 2 rows.
      cols = (count + rows - 1) / rows;
      break;
    }
  }
  // At least one column avoids a division by zero below, and no more columns than children keeps
  // empty ones out of the block size.
  cols = std::clamp(cols, 1, count);
  return {cols, (count + cols - 1) / cols};
}

void GridLayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  const auto children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const Vec2 size = self->Size();
  const auto [cols, rows] = GridShape(n, size.x);
  const Vec2 block(static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                   static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
  const Vec2 inner = size - PadTotal(padding);
  // A block larger than the inner space starts at the padding, whatever the alignment.
  const Vec2 start = PadMin(padding) + glm::max(Vec2(0), inner - block) * AnchorFraction(childAlignment);
  for (int i = 0; i < n; ++i) {
    // With 3 columns, child 4 (counted from 0) goes to column 1 of row 1.
    const Vec2 cell(static_cast<float>(i % cols), static_cast<float>(i / cols));
    children[static_cast<std::size_t>(i)]->PlaceInParent(start + cell * (cellSize + spacing), cellSize);
  }
}

Vec2 GridLayoutGroup::PreferredSize() const {
  const auto* self = GetComponent<RectTransform>();
  const int n = static_cast<int>(LayoutChildren().size());
  const float width = self ? self->Size().x : 0;
  const auto [cols, rows] = GridShape(n, width);
  Vec2 out = PadTotal(padding);
  // Without children the shape is 0 by 0, and the sums below would subtract one spacing from the
  // padding.
  if (n == 0) return out;
  out.x += static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  out.y += static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
  if (constraint == GridConstraint::Flexible) out.x = std::max(out.x, width);  // it fills what it has
  return out;
}

void LayoutElement::Reflect(FieldVisitor& v) {
  v("ignoreLayout", ignoreLayout);
  v("preferredWidth", preferredWidth);
  v("preferredHeight", preferredHeight);
}

void ContentSizeFitter::Reflect(FieldVisitor& v) {
  v("horizontalFit", horizontalFit);
  v("verticalFit", verticalFit);
}

void ContentSizeFitter::Fit() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 preferred;
  // An enabled layout group takes precedence over a Text on the same object. With neither, the
  // size is left as it is.
  if (const auto* g = GetComponent<LayoutGroup>(); g && g->Enabled()) {
    preferred = g->PreferredSize();
  } else if (const auto* t = GetComponent<Text>()) {
    preferred = t->PreferredSize(horizontalFit == FitMode::PreferredSize ? -1.0f : 0.0f);
  } else {
    return;
  }
  // Both sizes were measured before this write, so a flexible grid's height still comes from the
  // width it had before.
  if (horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(0, preferred.x);
  if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(1, preferred.y);
}

}  // namespace sw

namespace sw {

// Fills slots 0 to 4; derived groups continue from slot 5 and unused slots stay 0. A new setting
// that affects the arrangement needs a slot of its own, or a change to it goes unnoticed.
LayoutGroup::Settings LayoutGroup::LayoutSettings() const {
  return {padding.left, padding.right, padding.top, padding.bottom, static_cast<float>(childAlignment)};
}

LayoutGroup::Settings HorizontalOrVerticalLayoutGroup::LayoutSettings() const {
  Settings s = LayoutGroup::LayoutSettings();
  s[5] = spacing;
  s[6] = childForceExpandWidth ? 1.0f : 0.0f;
  s[7] = childForceExpandHeight ? 1.0f : 0.0f;
  return s;
}

LayoutGroup::Settings GridLayoutGroup::LayoutSettings() const {
  Settings s = LayoutGroup::LayoutSettings();
  s[5] = cellSize.x;
  s[6] = cellSize.y;
  s[7] = spacing.x;
  s[8] = spacing.y;
  s[9] = static_cast<float>(constraint);
  s[10] = static_cast<float>(constraintCount);
  return s;
}

}  // namespace sw
