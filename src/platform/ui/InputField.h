#pragma once
// A one-line text field. A click starts editing (the phone shows its keyboard): typed text is
// added at the end, Backspace removes the last character, Return or Escape, or a touch anywhere
// else, ends editing. onValueChanged follows every change; onEndEdit comes once when editing ends.
//
// characterLimit counts characters (not bytes); 0 means no limit. contentType filters what can be
// typed: any printable text, a whole number, a decimal number, or letters and digits only.
// Setting the text from code is limited by characterLimit but not filtered.
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace sw {

class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
template <>
struct EnumNames<ContentType> {
  static constexpr std::array<const char*, 4> kNames = {"Standard", "IntegerNumber", "DecimalNumber",
                                                        "Alphanumeric"};
};

class InputField : public Selectable, public IPointerClickHandler {
 public:
  SW_COMPONENT(InputField)

  std::string text;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  ObjectRef<Text> textComponent;   // shows the text
  ObjectRef<Graphic> placeholder;  // shown while the text is empty
  Color caretColor{0.1f, 0.1f, 0.1f, 1};
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  // A typed character the content type turned away (a space in a letters-and-digits field), so
  // the screen can say why nothing appeared.
  Event<const std::string&> onCharacterRefused;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  // Replaces the text (cut to characterLimit); onValueChanged when it changes.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // Adds typed text as a player would: filtered by contentType and cut at characterLimit.
  void Type(const std::string& typed);
  void Backspace();

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing and raises onEndEdit (nothing when not editing).
  void DeactivateInputField();

  void OnPointerClick(const PointerEvent& e) override;
  void OnDeselect() override;

  // Characters in a UTF-8 string.
  static std::size_t CharacterCount(const std::string& utf8);

 private:
  bool Accepts(const std::string& current, const std::string& ch) const;
  void Changed(bool notify);
  void SyncVisuals();

  bool focused_ = false;
};

}  // namespace sw
