/*
 * Keeps a UTF-8 string that the player edits at its end while the field has focus. Update reads
 * keys and typed text only while focused_ is set and hands them to Backspace and Type, which
 * change the text, refresh the linked Text and placeholder through SyncVisuals, then raise
 * onValueChanged. Activating and deactivating switch focused_, the platform's text input and the
 * UI selection together. Text set from code goes through SetTextWithoutNotify, which applies
 * characterLimit but not the content filter.
 */
#include "platform/ui/InputField.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sw {

SW_REGISTER_COMPONENT(InputField)

namespace {
// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so the top two bits tell
// them apart.
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Splits UTF-8 text into characters (a broken sequence counts byte by byte).
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + 1;
    while (j < s.size() && IsContinuation(static_cast<unsigned char>(s[j]))) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool IsDigit(const std::string& ch) {
  return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}
}  // namespace

void InputField::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v("text", text);
  v("characterLimit", characterLimit);
  v("contentType", contentType);
  v("textComponent", textComponent);
  v("placeholder", placeholder);
  v("caretColor", caretColor);
}

std::size_t InputField::CharacterCount(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if (!IsContinuation(c)) ++n;
  return n;
}

void InputField::Start() {
  Selectable::Start();
  // Applies characterLimit to the text the field starts with, without raising onValueChanged.
  SetTextWithoutNotify(text);
}

// Judges one character against the text before it. With DecimalNumber, "-.5" passes character by
// character, but a second '.' or a '-' after other text is refused. Control characters are refused
// for every content type.
bool InputField::Accepts(const std::string& current, const std::string& ch) const {
  if (ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F)) return false;
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      return IsDigit(ch) || (ch == "-" && current.empty());
    case ContentType::DecimalNumber:
      return IsDigit(ch) || (ch == "-" && current.empty()) ||
             (ch == "." && current.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      // A letter of several bytes, such as é, fails the size test and is refused.
      return IsDigit(ch) || (ch.size() == 1 && std::isalpha(static_cast<unsigned char>(ch[0])));
  }
  return true;
}

void InputField::Changed(bool notify) {
  SyncVisuals();
  if (notify) onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  // Built apart from text, because t may be text itself, as it is in Start.
  std::string cut;
  std::size_t n = 0;
  for (const std::string& ch : Characters(t)) {
    if (characterLimit > 0 && n >= static_cast<std::size_t>(characterLimit)) break;
    cut += ch;
    ++n;
  }
  text = std::move(cut);
  SyncVisuals();
}

void InputField::SetText(const std::string& t) {
  const std::string before = text;
  SetTextWithoutNotify(t);
  // Compared after the cut: with a limit of 3 and "abc" shown, setting "abcd" changes nothing and
  // raises nothing.
  if (text != before) onValueChanged.Invoke(text);
}

void InputField::Type(const std::string& typed) {
  bool changed = false;
  std::vector<std::string> refused;
  std::size_t n = CharacterCount(text);
  for (const std::string& ch : Characters(typed)) {
    // At the limit the remaining characters are dropped without counting as refused.
    if (characterLimit > 0 && n >= static_cast<std::size_t>(characterLimit)) break;
    // Checked against the growing text, so typing "1-2" into an empty IntegerNumber field gives
    // "12" and refuses "-".
    if (!Accepts(text, ch)) {
      refused.push_back(ch);
      continue;
    }
    text += ch;
    ++n;
    changed = true;
  }
  if (changed) Changed(true);
  // After the change, so that what the screen says about the refusal is the last word.
  for (const std::string& ch : refused) onCharacterRefused.Invoke(ch);
}

void InputField::Backspace() {
  if (text.empty()) return;
  // Steps back to the first byte of the last character, so that é (two bytes) goes as a whole.
  std::size_t i = text.size() - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(text[i]))) --i;
  text.erase(i);
  Changed(true);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  Input::Get().SetTextInputActive(true);
  if (Scene* s = GetScene()) UiSystem::Of(*s).SetSelected(&Object());
  SyncVisuals();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection is dropped: a call that comes back through OnDeselect then
  // returns at the guard, and onEndEdit is raised once.
  focused_ = false;
  Input::Get().SetTextInputActive(false);
  SyncVisuals();
  if (Scene* s = GetScene(); s && UiSystem::Of(*s).Selected() == &Object())
    UiSystem::Of(*s).SetSelected(nullptr);
  onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(const PointerEvent&) {
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  Input& in = Input::Get();
  if (in.KeyPressed(Key::Backspace)) Backspace();
  // Handled before Return and Escape, so characters typed in the same frame are part of the text
  // onEndEdit reports.
  if (!in.TypedText().empty()) Type(in.TypedText());
  // Escape ends the editing and nothing more (the screen does not also step back).
  if (in.KeyPressed(Key::Return) || in.ConsumeKey(Key::Escape)) DeactivateInputField();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Runs each frame to blink the caret and to show a text field that code assigned directly.
  SyncVisuals();
}

void InputField::SyncVisuals() {
  if (Text* t = textComponent.Get()) {
    t->text = text;
    // The caret blinks twice a second, in unscaled time.
    const bool on = std::fmod(Time::UnscaledTime(), 1.0) < 0.5;
    t->SetCaret(focused_ && on, caretColor);
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

}  // namespace sw
