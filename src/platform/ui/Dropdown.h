#pragma once
// A dropdown: shows the chosen option (its text and image) and, when clicked, a list of all the
// options below it (above it when there is no room below). Choosing an item sets the value and
// closes the list; a touch anywhere else closes it unchanged.
//
// The open list is built from plain widgets under the root canvas, drawn over everything else:
//   "<Canvas>/DropdownBlocker"                 a clear full-screen catcher
//   "<Canvas>/DropdownList/Item<i>"            one row per option, with "Text" and "Image" children
// so scripts and tests can tap an item by its path.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace sw {

class Text;
class Image;

struct DropdownOption {
  std::string text;
  std::string image;  // texture name, "" for none
  SW_RECORD(text, image)
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  SW_COMPONENT(Dropdown)

  std::vector<DropdownOption> options;
  int value = 0;  // index of the chosen option
  ObjectRef<Text> captionText;
  ObjectRef<Image> captionImage;
  float itemHeight = 48;  // canvas units
  float itemFontSize = 24;
  Color listColor{1, 1, 1, 1};
  Color itemColor{1, 1, 1, 1};
  Color chosenItemColor{0.8f, 0.9f, 1, 1};
  Color itemTextColor{0.2f, 0.2f, 0.2f, 1};
  Event<int> onValueChanged;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  // Escape (or the back key) closes an open list unchanged and is used up by it.
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Clamped to the options; onValueChanged when it changes. Closes the list.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<DropdownOption>& more);
  void ClearOptions();
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.Get() != nullptr; }

  void OnPointerClick(const PointerEvent& e) override;
  // Called by the list's items and blocker.
  void OnItemChosen(int index);

 private:
  void Set(int v, bool notify);
  Handle<SceneObject> list_, blocker_;
};

// One row of an open dropdown list (or its blocker, with index −1).
class DropdownItem : public Component, public IPointerClickHandler {
 public:
  SW_COMPONENT(DropdownItem)
  Handle<Dropdown> owner;
  int index = -1;
  void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace sw
