#include "workshop/WorkshopLinks.h"

#include <memory>
#include <string_view>

#include "plane/PlaneLinks.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "workshop/IPartCreationControl.h"

namespace sw {

namespace {

void SwitchOffPlacementControls(SceneObject& part) {
  if (auto* control = dynamic_cast<Component*>(part.GetComponentInChildren<IPartCreationControl>(true)))
    control->SetEnabled(false);
}

// The mesh a MeshCollider stands for: the named one from the mesh library, or for no name the
// mesh its own object draws (a part's paint collider is the shape of the part's mesh).
std::shared_ptr<const Mesh> MeshForCollider(const SceneObject& owner, std::string_view name) {
  if (!name.empty()) return MeshLibrary::Get(name);
  const MeshRenderer* renderer = owner.GetComponent<MeshRenderer>();
  return renderer ? renderer->mesh.Get() : nullptr;
}

}  // namespace

void InstallWorkshopLinks() {
  PlaneLinks::Get().switchOffPlacementControls = SwitchOffPlacementControls;
  MeshCollider::SetMeshLookup(MeshForCollider);
}

}  // namespace sw
