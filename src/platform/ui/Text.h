#pragma once
// A text in the widget font: a string, its size, colour and alignment in the rectangle. Lines
// break at '\n' and, with wrap set, between words to fit the rectangle's width; text that does not
// fit the height spills over (it is not cut).
#include <string>

#include "platform/ui/Graphic.h"

namespace sw {

class Text : public Graphic {
 public:
  SW_COMPONENT(Text)

  Text() { color = Color(0.2f, 0.2f, 0.2f, 1); }

  std::string text;
  float fontSize = 24;  // canvas units from the top of a line to the next; typical 20 … 48
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;

  void Reflect(FieldVisitor& v) override;

  // The size the text needs, in canvas units: the widest line and all lines' height (wrapped to
  // the rectangle's width when wrap is set and `wrapWidth` is 0; no wrapping with wrapWidth < 0).
  Vec2 PreferredSize(float wrapWidth = 0) const;

  // A text field shows its caret after the last character.
  void SetCaret(bool visible, const Color& c) {
    caretVisible_ = visible;
    caretColor_ = c;
  }
  bool CaretVisible() const { return caretVisible_; }

  void Draw(UiPainter& painter, const DrawInfo& info) override;

 private:
  bool caretVisible_ = false;
  Color caretColor_{0, 0, 0, 1};
};

}  // namespace sw
