#pragma once
// Watches the launched plane; once it has stopped, or stayed outside the playing area, for two
// seconds, the flight is over: the plane is saved as it now is (damage and lost parts stay with
// it) and the restart panel is shown. A plane that lost parts can be restored to its state before
// the launch, fully repaired, for one crystal, and the level played again.
//
// States: waiting for launch → watching → ended (plane saved, panel shown) → restart or restore.
// A plane wrecked on its root part (no longer the active plane) counts as stopped. A level that
// ends by an objective is watched no more.
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"

namespace sw {

class Button;
class GuiHider;
class Rigidbody;
class SceneObject;

class RestartLevelButtonLogic : public Component {
 public:
  SW_COMPONENT(RestartLevelButtonLogic)
  enum class EndReason : std::int32_t { None, Stopped, OutOfArea };
  Vec2 allowedPositionsUpper{50, 30};    // upper x and y of the playing area
  Vec2 allowedPositionsLower{-50, -20};  // lower x and y
  ObjectRef<Button> restartButton;
  ObjectRef<Button> restorePlaneButton;  // its parent is the restore offer
  float velocityLimit = 0.5f;            // units per second at or below which the plane is stopped
  ObjectRef<GuiHider> hider;             // the restart panel
  ObjectRef<GuiHider> balanceInfoHider;
  Handle<Rigidbody> planeRigidbody;
  // Game time the plane was first seen stopped; the largest float stands for not stopped.
  double lastRecordedStop = std::numeric_limits<float>::max();
  bool continueLoop = true;
  std::optional<PlaneTreeJsonFormat> storedPlaneTreeJson;  // the plane file as it was at launch
  static constexpr double kStopSeconds = 2;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void ShowRestartButtons();
  void RefreshRestartButtons();
  bool IsInAllowedArea(Vec2 positionToCheck) const;
  void RestartLevel();
  void PurchaseRestorePlane();
  void RestorePlane();
  void StoreOriginalPlaneState(SceneObject* root);
  // Why the flight ended (None while it goes on); read by the level's tools.
  EndReason LastEndReason() const { return endReason_; }

 private:
  bool launched_ = false;
  EndReason endReason_ = EndReason::None;
  EndReason pendingReason_ = EndReason::None;
};

}  // namespace sw
