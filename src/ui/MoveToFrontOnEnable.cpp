/*
 * Reorders siblings on each enable, so the one enabled last ends up in front.
 */
#include "ui/MoveToFrontOnEnable.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(MoveToFrontOnEnable)

void MoveToFrontOnEnable::OnEnable() {
  GetTransform().SetAsLastSibling();
}

}  // namespace sw
