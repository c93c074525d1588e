#pragma once
// Component types by the names scene files use. Each component type registers itself once, in
// its .cpp file, inside namespace sw:
//   SW_REGISTER_COMPONENT(PlanePart)
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace sw {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static bool Register(const char* name, Factory factory);
  // nullptr when no type has that name.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
};

#define SW_REGISTRY_CONCAT2(a, b) a##b
#define SW_REGISTRY_CONCAT(a, b) SW_REGISTRY_CONCAT2(a, b)
#define SW_REGISTER_COMPONENT(Type)                                                  \
  [[maybe_unused]] static const bool SW_REGISTRY_CONCAT(swRegistered, __COUNTER__) = \
      ::sw::ComponentRegistry::Register(                                             \
          Type::kTypeName, []() -> std::unique_ptr<::sw::Component> { return std::make_unique<Type>(); });

}  // namespace sw
