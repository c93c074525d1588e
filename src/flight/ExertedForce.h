#pragma once
// The load a part carries in one physics step, checked against its strength to decide whether it
// tears off (PlaneRootPhysics keeps one per part of its body).
#include "platform/core/Math.h"

namespace sw {

struct ExertedForce {
  // Force units accumulated in one physics step that tear the part off; copied from the part's
  // PlanePartData.Strength when the body is set up. Typical 100 to 2000.
  float Strength = 0;
  // The entry of the part's parent, whose strength also limits this part (a strong part on a
  // weak mount breaks at the mount's strength); nullptr for the root, and for a part whose
  // parent's entry has been removed.
  ExertedForce* Parent = nullptr;
  // Drag, lift, induced drag and thrust of the part summed during the current step (world axes);
  // back to zero after every break check.
  Vec3 ForceSum{0};
};

}  // namespace sw
