/*
 * Runs a zone's wind clock and keeps the list of planes that feel it. Start arms the zone,
 * AfterFixedStep decides when an update is due, and UpdateWind computes the vector and passes it
 * to listeners, particles, planes and sound. The trigger callbacks maintain planesInTrigger_ and
 * collidersInside_ as parallel lists, so an entry must be added or erased in both at the same
 * index.
 */
#include "hazards/WindZone.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace sw {

SW_REGISTER_COMPONENT(WindZone)

void WindZone::Validate() const {
  // The negated comparison refuses NaN as well as 0 and below.
  if (!(cycleTimeSeconds > 0))
    throw FieldError("cycleTimeSeconds", "should be more than 0 (seconds of one wind cycle)");
  if (fullVolumeWindSpeed < 0) throw FieldError("fullVolumeWindSpeed", "should not be negative");
}

void WindZone::Start() {
  for (Collider* collider : Object().GetComponents<Collider>()) collider->SetIsTrigger(true);
  if (!particleForceField) particleForceField.Set(Object().GetComponentInChildren<ParticleForceField>(true));
  if (AudioSource* sound = windSound.Get()) {
    // SetWindSound adds to this stored pitch instead of the current one; otherwise the pitch would
    // climb further with each update.
    startVolume = sound->Volume();
    startPitch = sound->Pitch();
  }
  // A zone made in code with a bad cycle would divide by it: it stays calm instead.
  if (!(cycleTimeSeconds > 0)) return;
  blowing_ = true;
  firstUpdatePending_ = true;
}

void WindZone::AfterFixedStep() {
  if (!blowing_) return;
  const double now = Time::FixedTime();
  if (!firstUpdatePending_ && now < nextUpdate_) return;
  firstUpdatePending_ = false;
  // Counted from now and not from the missed due time, so a late update is not followed by a burst
  // of catch-up ones.
  nextUpdate_ = now + static_cast<double>(kTick);
  UpdateWind(now);
}

void WindZone::UpdateWind(double now) {
  if (!(cycleTimeSeconds > 0)) return;
  // resetTime starts at 0, so the first update opens a cycle.
  if (now >= resetTime) resetTime = now + cycleTimeSeconds;
  // With a cycle of 60 opened at 100, resetTime is 160; at 115 there are 45 s left, so the phase
  // is (60 - 45) / 60 = 0.25.
  const auto phase = static_cast<float>((cycleTimeSeconds - (resetTime - now)) / cycleTimeSeconds);
  const float strength = windSpeedOverTime.Evaluate(phase) * maxWindMeterPerSecond;
  currentWind = GetTransform().Up() * strength;
  WindChangedEvent.Invoke(currentWind);
  UpdateParticleForceField(particleForceField.Get(), currentWind);
  SetWindSpeedOnPlanes(planesInTrigger_, currentWind);
  SetWindSound(fullVolumeWindSpeed > 0 ? glm::length(currentWind) / fullVolumeWindSpeed : 0);
}

// The index moves on only past a live plane, because an erase shifts the next entry into the same
// place. The address test keeps collidersInside_ untouched when a caller passes a list of its own.
void WindZone::SetWindSpeedOnPlanes(std::vector<Handle<PlaneRootPhysics>>& planes, Vec3 wind) {
  for (std::size_t i = 0; i < planes.size();) {
    if (PlaneRootPhysics* plane = planes[i].Get()) {
      plane->SetWindSpeed(Vec2(wind.x, wind.y), this);
      ++i;
    } else {
      planes.erase(planes.begin() + static_cast<std::ptrdiff_t>(i));
      if (&planes == &planesInTrigger_)
        collidersInside_.erase(collidersInside_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void WindZone::SetWindSound(float percentage) {
  // The percentage is a fraction and is not capped: wind 2 against 10 gives 0.2 and raises the
  // pitch by 0.1, wind 20 raises it by 1.
  if (AudioSource* sound = windSound.Get()) sound->SetPitch(startPitch + 0.5f * percentage);
}

void WindZone::UpdateParticleForceField(ParticleForceField* field, Vec3 wind) const {
  // The field pushes the zone's particles with the wind: an acceleration along it as large as
  // the wind itself, so the particles drift faster the harder it blows.
  if (field) field->force = wind;
}

void WindZone::OnTriggerEnter(Collider& other) {
  auto* plane = other.Object().GetComponentInParent<PlaneRootPhysics>();
  if (!plane) return;
  const Handle<PlaneRootPhysics> handle(plane);
  const auto it = std::find(planesInTrigger_.begin(), planesInTrigger_.end(), handle);
  if (it != planesInTrigger_.end()) {
    ++collidersInside_[static_cast<std::size_t>(it - planesInTrigger_.begin())];
    return;
  }
  // Both lists grow before the call below, which may erase from both. The call gives the newcomer
  // the current wind without waiting for the next tick.
  planesInTrigger_.push_back(handle);
  collidersInside_.push_back(1);
  SetWindSpeedOnPlanes(planesInTrigger_, currentWind);
}

void WindZone::OnTriggerExit(Collider& other) {
  auto* plane = other.Object().GetComponentInParent<PlaneRootPhysics>();
  if (!plane) return;
  const auto it =
      std::find(planesInTrigger_.begin(), planesInTrigger_.end(), Handle<PlaneRootPhysics>(plane));
  if (it == planesInTrigger_.end()) return;
  const auto index = static_cast<std::size_t>(it - planesInTrigger_.begin());
  // A plane is inside while any of its colliders is: the wind goes when the last one leaves.
  if (--collidersInside_[index] > 0) return;
  // The index was taken beforehand because this erase invalidates the iterator.
  planesInTrigger_.erase(it);
  collidersInside_.erase(collidersInside_.begin() + static_cast<std::ptrdiff_t>(index));
  plane->SetWindSpeed(Vec2(0), this);
}

void WindZone::OnDestroy() {
  // A zone removed from the level takes its wind with it.
  for (const auto& handle : planesInTrigger_)
    if (PlaneRootPhysics* plane = handle.Get()) plane->RemoveWindSource(RegistryId());
  planesInTrigger_.clear();
  collidersInside_.clear();
}

}  // namespace sw
