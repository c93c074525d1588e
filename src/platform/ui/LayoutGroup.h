#pragma once
// Layout groups place the children of their object; a content size fitter sizes its object to
// what its content needs (a list that grows with its items inside a scroll view).
//
// Children taken: active ones with a RectTransform and without a LayoutElement that ignores
// layout. A child's own size is its LayoutElement's preferred size where given, else its current
// size. Groups anchor their children at the top-left corner (their anchors and positions are
// driven by the group). All sizes are canvas units.
//
// Horizontal and vertical groups line the children up with `spacing` between them, inside
// `padding`. Along the line a child keeps its size, unless childForceExpand along that axis
// shares the whole line equally among them; across it a child keeps its size (placed by
// childAlignment), unless childForceExpand across stretches it over the inner size. When the
// children need less than the inner space, childAlignment places the whole line.
//
// A grid gives every child cellSize, filling rows left to right, top to bottom; the column count
// fits the width (Flexible) or is fixed (FixedColumnCount, or from FixedRowCount).
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class RectTransform;

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Reflect(FieldVisitor& v) override;

  // Places the children in this object's rectangle.
  virtual void Arrange() = 0;
  // The size the children need, padding included.
  virtual Vec2 PreferredSize() const = 0;

  // Every setting that changes the arrangement, as numbers (the UI lays out again when one moves).
  using Settings = std::array<float, 12>;
  virtual Settings LayoutSettings() const;

  std::vector<RectTransform*> LayoutChildren() const;
  static Vec2 ChildSize(const RectTransform& child);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void Reflect(FieldVisitor& v) override;
  void Arrange() override;
  Vec2 PreferredSize() const override;
  Settings LayoutSettings() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;  // 0 lines up along x, 1 along y
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  SW_COMPONENT(HorizontalLayoutGroup)
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  SW_COMPONENT(VerticalLayoutGroup)
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
template <>
struct EnumNames<GridConstraint> {
  static constexpr std::array<const char*, 3> kNames = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};

class GridLayoutGroup : public LayoutGroup {
 public:
  SW_COMPONENT(GridLayoutGroup)

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;  // columns or rows, for the fixed constraints

  void Reflect(FieldVisitor& v) override;
  void Arrange() override;
  Vec2 PreferredSize() const override;
  Settings LayoutSettings() const override;
  // Columns and rows for `count` children in a rectangle `width` wide.
  std::pair<int, int> GridShape(int count, float width) const;
};

class LayoutElement : public Component {
 public:
  SW_COMPONENT(LayoutElement)
  bool ignoreLayout = false;
  float preferredWidth = -1;  // canvas units; below 0: the current width
  float preferredHeight = -1;
  void Reflect(FieldVisitor& v) override;
};

enum class FitMode { Unconstrained, PreferredSize };
template <>
struct EnumNames<FitMode> {
  static constexpr std::array<const char*, 2> kNames = {"Unconstrained", "PreferredSize"};
};

// Sizes its object to the preferred size of the layout group on it, or else of its text.
class ContentSizeFitter : public Component {
 public:
  SW_COMPONENT(ContentSizeFitter)
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Reflect(FieldVisitor& v) override;
  void Fit();
};

}  // namespace sw
