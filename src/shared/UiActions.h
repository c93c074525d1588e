#pragma once
// Operations of components that a button in a scene file can call by name (see OnClickCall), e.g.
// "GuiHider" / "ShowCanvas". Each component type registers its operations once, in its .cpp file,
// inside namespace sw:
//   SW_REGISTER_UI_ACTION(PanelSlide, ToggleSlide)   // a public void ToggleSlide()
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace sw {

class UiActions {
 public:
  // Called with a component of the registered type.
  using Action = void (*)(Component&);

  static bool Register(const char* typeName, const char* actionName, Action action);
  // nullptr when that type has no operation of that name.
  static Action Find(std::string_view typeName, std::string_view actionName);
  // The operation names of a type, sorted (for messages).
  static std::vector<std::string> ActionsOf(std::string_view typeName);
};

#define SW_UI_ACTION_CONCAT2(a, b) a##b
#define SW_UI_ACTION_CONCAT(a, b) SW_UI_ACTION_CONCAT2(a, b)
#define SW_REGISTER_UI_ACTION(Type, Method)                                         \
  [[maybe_unused]] static const bool SW_UI_ACTION_CONCAT(swUiAction, __COUNTER__) = \
      ::sw::UiActions::Register(Type::kTypeName, #Method,                           \
                                [](::sw::Component& c) { static_cast<Type&>(c).Method(); });

}  // namespace sw
