#pragma once
// Remembers the active plane across scene changes: on every change of the active plane and every
// modification (outside the "TestPlane" scene) it captures the plane and the workshop bill's
// entries into LastPlane, which lives in static memory for the whole run. The workshop then
// rebuilds an unsaved plane exactly as it was left, bill included, and a level loads the plane
// the player last paid for.
//
// Created through Instance() in each scene; unlike the other services it does not register
// itself when it wakes. It listens from before its first frame until it is destroyed.
//
// The bill belongs to the economy above flight: it serves LastPlaneBill, and the tracker only
// hands the remembered state over.
#include <optional>

#include "flight/LastPlaneState.h"
#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace sw {

class SceneObject;

// The workshop bill behind a remembered plane, served by the economy (its cost tracker).
class LastPlaneBill {
 public:
  virtual ~LastPlaneBill() = default;
  // Copies the bill's added, modified and sold records and repaired charges into `state`.
  virtual void Capture(LastPlaneState& state) const = 0;
  // Clears the bill and enters `state`'s changes again, giving the same entries.
  virtual void Restore(const LastPlaneState& state) const = 0;
};

class LastPlaneTracker : public Service<LastPlaneTracker> {
 public:
  SW_COMPONENT(LastPlaneTracker)

  // The remembered plane; none before the first capture and after a capture of no plane.
  static std::optional<LastPlaneState>& LastPlane();

  void Awake() override {}  // does not register itself
  void Start() override;

  // Workshop and test-flight start: none without a remembered plane; an unpaid plane is rebuilt
  // from the remembered records at `spawnPosition` (made active with its presentation record if
  // `setActivePlane`) and its bill restored; a paid plane is loaded from its file. Failures give
  // none.
  SceneObject* LoadLastPlane(Vec2 spawnPosition, bool setActivePlane);
  // Level start: the saved file of the remembered plane as the active plane; unpaid changes are
  // ignored. None without a saved name, or when the file cannot be loaded.
  SceneObject* LoadLastPurchasedPlane(Vec2 spawnPosition);
  // Captures `root` with `data` (none: a fresh presentation record) and the bill's entries into
  // LastPlane; a null root forgets the plane.
  void UpdateLastPlane(SceneObject* root, const PlanePresentationData* data);
  // The bill the tracker captures and restores; the economy sets it once at start-up.
  static void SetBill(const LastPlaneBill* bill);
  static const LastPlaneBill* Bill();
  // The state exists and has a saved name.
  static bool IsLastPlaneSaved(const std::optional<LastPlaneState>& lastPlaneState);
  // Saved, and no unpaid change: the saved file is exactly the plane.
  static bool IsLastPlanePurchased(const std::optional<LastPlaneState>& lastPlaneState);
};

}  // namespace sw
