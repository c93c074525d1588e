/*
 * Decides when a launched flight is over and offers a restart or a paid restoration. The launch
 * event takes a snapshot of the plane's saved file; from then on Update times how long the plane
 * has been slow or outside. When the time is up, the plane is saved and the panel shown, with the
 * restore offer depending on how many parts the snapshot has beyond those left. The snapshot is
 * also what a restoration writes back, so without one there is neither a save nor an offer.
 */
#include "level/RestartLevelButtonLogic.h"

#include <exception>

#include "flight/ActivePlaneManager.h"
#include "level/LevelExit.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"

namespace sw {

SW_REGISTER_COMPONENT(RestartLevelButtonLogic)

namespace {
// The same value the header gives lastRecordedStop at first, so the exact comparison in Update
// holds.
constexpr double kNotStopped = std::numeric_limits<float>::max();
}

void RestartLevelButtonLogic::Reflect(FieldVisitor& v) {
  v("allowedPositionsUpper", allowedPositionsUpper);
  v("allowedPositionsLower", allowedPositionsLower);
  v("restartButton", restartButton);
  v("restorePlaneButton", restorePlaneButton);
  v("velocityLimit", velocityLimit);
  v("hider", hider);
  v("balanceInfoHider", balanceInfoHider);
}

void RestartLevelButtonLogic::Start() {
  if (Button* b = restartButton.Get()) Listen(b->onClick, [this] { RestartLevel(); });
  if (Button* b = restorePlaneButton.Get()) {
    Listen(b->onClick, [this] { PurchaseRestorePlane(); });
    if (SceneObject* offer = b->Object().Parent()) offer->SetActive(false);
  }
  // The panel stays inactive until the flight ends: its buttons then cost nothing while flying.
  if (GuiHider* h = hider.Get()) h->Object().SetActive(false);
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.PlaneLaunchedEvent, &RestartLevelButtonLogic::StoreOriginalPlaneState);
  // A deleted plane brings up the panel at once, without the two-second wait.
  Listen(bus.SavedPlaneDeletedEvent, [this] { ShowRestartButtons(); });
  // An objective ended the level: its own dialog leads on.
  Listen(bus.LevelEndedEvent, [this](bool) { continueLoop = false; });
}

void RestartLevelButtonLogic::StoreOriginalPlaneState(SceneObject*) {
  launched_ = true;
  // Cleared first, so that an early return or a failed load cannot leave the snapshot of another
  // plane behind.
  storedPlaneTreeJson.reset();
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  if (!manager) return;
  const ActivePlaneManager::ActivePlane plane = manager->GetActivePlane();
  if (!plane.root || !plane.presentation || plane.presentation->PlaneName.empty()) return;
  try {
    storedPlaneTreeJson = PlaneTreePersistence::Instance().LoadPlaneTreeJson(
        UtilsPersistence::SavedPlanesPath(), plane.presentation->PlaneName);
  } catch (const std::exception& e) {
    // A plane that is not among the saved ones (a premade plane flown on a fresh data folder).
    Log::Info(std::string("No saved file to restore the plane from: ") + e.what());
  }
}

// The borders belong to the area: with the default limits x = 50 is inside and x = 50.1 is
// outside.
bool RestartLevelButtonLogic::IsInAllowedArea(Vec2 p) const {
  return allowedPositionsLower.x <= p.x && p.x <= allowedPositionsUpper.x && allowedPositionsLower.y <= p.y &&
         p.y <= allowedPositionsUpper.y;
}

void RestartLevelButtonLogic::Update() {
  // Before the launch a missing plane would otherwise pass for a wrecked one and start the timer.
  if (!continueLoop || !launched_) return;
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  bool outside = false;
  bool slow = true;  // a plane wrecked on its root part is no longer the active plane: it has stopped
  if (root && manager->IsSimulatingPhysics()) {
    if (!planeRigidbody.Get()) planeRigidbody = Handle<Rigidbody>(root->GetComponent<Rigidbody>());
    const Rigidbody* body = planeRigidbody.Get();
    outside = !IsInAllowedArea(Vec2(root->GetTransform().Position()));
    // Without a rigidbody there is no speed to judge, so the plane does not count as stopped.
    slow = body && glm::length(body->Velocity()) <= velocityLimit;
  } else if (root) {
    return;  // not flying (yet)
  }
  // One frame of normal flight restarts the wait from zero.
  if (!outside && !slow) {
    lastRecordedStop = kNotStopped;
    pendingReason_ = EndReason::None;
    return;
  }
  const double now = Time::GameTime();
  // Keeps the time of the first such frame: a plane that stops at 10.0 ends its flight in the
  // first frame at or after 12.0. Going from outside to slow, or back, without a normal frame
  // between them does not restart the wait; the reason is then that of the last frame, with
  // outside taking precedence.
  if (lastRecordedStop == kNotStopped) lastRecordedStop = now;
  pendingReason_ = outside ? EndReason::OutOfArea : EndReason::Stopped;
  if (now < lastRecordedStop + kStopSeconds) return;
  // Cleared before the save, so the ending runs once even if the save fails.
  continueLoop = false;
  endReason_ = pendingReason_;
  // Only a plane flown from its saved file is written back (with its damage and losses).
  if (storedPlaneTreeJson) {
    try {
      PlaneTreePersistence::Instance().SavePlane();
    } catch (const std::exception& e) {
      // Logged and not passed on, so the player still gets the panel.
      Log::Error(std::string("The plane could not be saved after its flight: ") + e.what());
    }
  }
  ShowRestartButtons();
}

void RestartLevelButtonLogic::ShowRestartButtons() {
  if (GuiHider* h = hider.Get()) {
    h->Object().SetActive(true);
    h->ShowCanvas();
  }
  RefreshRestartButtons();
}

void RestartLevelButtonLogic::RefreshRestartButtons() {
  Button* restore = restorePlaneButton.Get();
  SceneObject* offer = restore ? restore->Object().Parent() : nullptr;
  bool lostParts = false;
  if (storedPlaneTreeJson) {
    const ActivePlaneManager* manager = ActivePlaneManager::Existing();
    SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
    // A plane without an active root counts as zero parts, so a wreck qualifies for the offer.
    // With 8 parts in the snapshot and 6 left, parts were lost; damage alone does not open the
    // offer.
    const std::size_t now = root ? root->GetComponentsInChildren<PlanePart>(true).size() : 0;
    lostParts = now < storedPlaneTreeJson->PlaneParts.size();
  }
  if (GuiHider* b = balanceInfoHider.Get()) lostParts ? b->ShowCanvas() : b->HideCanvas();
  if (offer) offer->SetActive(lostParts);
  if (restore) {
    int crystals = 0;
    try {
      crystals = PlayerDataPersistence::Instance().GetCrystalsCurrency();
    } catch (const std::exception& e) {
      Log::Error(std::string("The crystal balance could not be read: ") + e.what());
    }
    // The offer stays visible without crystals, but its button cannot be pressed; an unreadable
    // balance counts as zero.
    restore->interactable = lostParts && crystals > 0;
  }
}

void RestartLevelButtonLogic::RestartLevel() {
  LevelExit::LoadLevel(LevelExit::LevelName());
}

void RestartLevelButtonLogic::PurchaseRestorePlane() {
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  // The balance is read again at the click, as it may have changed since the button was last
  // refreshed.
  if (!storedPlaneTreeJson || store.GetCrystalsCurrency() <= 0) {
    if (Button* b = restorePlaneButton.Get()) b->interactable = false;
    return;
  }
  store.AdjustCrystalsCurrency(-1);
  RestorePlane();
}

void RestartLevelButtonLogic::RestorePlane() {
  if (!storedPlaneTreeJson) return;
  // Lost parts return because the snapshot still lists them; setting the durability also repairs
  // damage from before the launch.
  for (PlanePartData& part : storedPlaneTreeJson->PlaneParts) part.Durability = 100;
  PlaneTreePersistence::Instance().SavePlane(*storedPlaneTreeJson);
  RestartLevel();
}

}  // namespace sw
