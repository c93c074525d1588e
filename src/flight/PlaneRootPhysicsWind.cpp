// The wind a plane flies in: the sum of what its wind sources (wind zones, wind objects) blow.
#include <algorithm>

#include "flight/PlaneRootPhysics.h"
#include "flight/PlaneRootPhysicsGuards.h"
#include "platform/core/SceneObject.h"

namespace sw {

using flight_detail::Finite;

// Each sender holds at most one entry through here: a repeated call replaces its wind instead of
// adding to it. A component that is not finite counts as 0, so one bad axis leaves the other in
// force.
void PlaneRootPhysics::SetWindSpeed(Vec2 wind, ObjectId sender) {
  const Vec2 w(Finite(wind.x), Finite(wind.y));
  for (auto it = windSourcesDictionary.begin(); it != windSourcesDictionary.end(); ++it) {
    if (it->first != sender) continue;
    // The squared length is compared, so a wind slower than 1e-5 counts as calm and ends the
    // sender's entry.
    if (glm::dot(w, w) < 1e-10f)
      windSourcesDictionary.erase(it);
    else
      it->second = w;
    // Needed after the erase, which leaves the iterator invalid for another turn of the loop.
    return;
  }
  windSourcesDictionary.emplace_back(sender, w);
}

// Calls with a null sender share the entry of the default id, so the latest of them replaces the
// one before.
void PlaneRootPhysics::SetWindSpeed(Vec2 wind, const Component* sender) {
  SetWindSpeed(wind, sender ? sender->RegistryId() : ObjectId{});
}

void PlaneRootPhysics::SetWindSpeed(Vec2 wind, const SceneObject* sender) {
  SetWindSpeed(wind, sender ? sender->RegistryId() : ObjectId{});
}

void PlaneRootPhysics::RemoveWindSource(ObjectId sender) {
  std::erase_if(windSourcesDictionary, [&](const auto& entry) { return entry.first == sender; });
}

bool PlaneRootPhysics::HasWindSource(ObjectId sender) const {
  return std::any_of(windSourcesDictionary.begin(), windSourcesDictionary.end(),
                     [&](const auto& entry) { return entry.first == sender; });
}

Vec2 PlaneRootPhysics::TotalWind() const {
  Vec2 sum(0);
  for (const auto& entry : windSourcesDictionary) sum += entry.second;
  return sum;
}

}  // namespace sw
