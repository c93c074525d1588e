/*
 * Runs the slingshot throw from press to flight. Update waits for a touch that begins in the toss
 * circle while a plane is there, then starts the drag coroutine. That keeps the plane at the
 * finger, redraws the arrow and read-out, slides the plane back through the launch point once the
 * finger lifts, and ends in Release. holding_ and the place before the drag are members, not
 * coroutine locals, so that they outlive a drag that is stopped and started again.
 */
#include "level/ShootLaunchControl.h"

#include <algorithm>
#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "flight/InputWrapper.h"
#include "level/FlightRecorder.h"
#include "level/GhostFlight.h"
#include "level/LaunchMath.h"
#include "level/LevelDrawing.h"
#include "plane/PlanePart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(ShootLaunchControl)

namespace {
constexpr int kArrowPoints = 200;
constexpr const char* kDragRoutine = "DragAndTossPlane";
constexpr const char* kStopAudioRoutine = "StopAudio";
// Share of the full drag below which a release cancels: with the default radius of 3, a drag under
// 0.03 units.
constexpr float kCancelPower = 0.01f;
}  // namespace

void ShootLaunchControl::Reflect(FieldVisitor& v) {
  v("maxVelocity", maxVelocity);
  v("arrowLength", arrowLength);
  v("audioSource", audioSource);
  v("circleMaterial", circleMaterial);
  v("shootLeft", shootLeft);
  v("publishActivePlaneChanged", publishActivePlaneChanged);
  v("speedCanvas", speedCanvas);
  v("speedText", speedText);
  v("sphereCol", sphereCol);
}

// The recorder is there from the level's load on: it notes the game clock as the level begins;
// the best run's ghost starts its hidden copy of the level from the same moment.
void ShootLaunchControl::Awake() {
  if (!Object().GetComponent<FlightRecorder>()) Object().AddComponent<FlightRecorder>();
  if (!Object().GetComponent<GhostFlight>()) Object().AddComponent<GhostFlight>();
}

void ShootLaunchControl::Start() {
  LineRenderer* line = Object().GetComponent<LineRenderer>();
  if (!line) {
    line = Object().AddComponent<LineRenderer>();
    // DrawArrow writes offsets from the launch point, so the line has to be read in this object's
    // own space.
    line->useWorldSpace = false;
    line->startWidth = 0.12f;
    line->endWidth = 0.02f;
  }
  lineRenderer = Handle<LineRenderer>(line);
  // The scene's volume and pitch are kept as the sound's reference before it is muted. Read after
  // SetVolume(0), maxVolume would be 0 and PlayAudio could never raise the sound.
  if (AudioSource* audio = audioSource.Get()) {
    startPitch = audio->Pitch();
    maxVolume = audio->Volume();
    audio->SetVolume(0);
  }
  if (Object().GetTransform().ChildCount() > 0)
    LevelDrawing::DrawCircle(Object().GetTransform().GetChild(0)->Object(), arrowLength, 0.05f,
                             Color(0.67f, 1, 1, 0.75f), circleMaterial);
  if (SceneObject* canvas = speedCanvas.Get()) {
    Transform& t = canvas->GetTransform();
    // Lifts the read-out by one radius from where the scene put it. The shift is relative, so
    // running it twice would lift it twice.
    t.SetPosition(t.Position() + Vec3(0, arrowLength, 0));
    canvas->SetActive(false);
  }
  if (SphereCollider* sphere = sphereCol.Get()) {
    sphere->SetRadius(arrowLength);
    sphere->SetIsTrigger(true);
  }
}

// The collider may sit on a part deep inside the plane, so its root is what gets kept. Roots
// without a PlanePart are ignored.
void ShootLaunchControl::OnTriggerEnter(Collider& other) {
  SceneObject& root = other.Object().GetTransform().Root().Object();
  if (root.GetComponent<PlanePart>()) planeToLaunch = Handle<SceneObject>(&root);
}

bool ShootLaunchControl::IsPlaneInTossArea() const {
  const SceneObject* plane = planeToLaunch.Get();
  if (!plane) return false;
  return glm::length(plane->GetTransform().Position() - GetTransform().Position()) <= arrowLength;
}

void ShootLaunchControl::Update() {
  // A plane spawned inside the toss area never enters it: the active plane is taken up there too.
  if (!planeToLaunch.Get()) {
    if (const ActivePlaneManager* manager = ActivePlaneManager::Existing()) {
      SceneObject* root = manager->GetActivePlane().root;
      // A plane already in flight is left alone, even when it passes through the circle.
      if (root && !manager->IsSimulatingPhysics() &&
          glm::length(root->GetTransform().Position() - GetTransform().Position()) <= arrowLength)
        planeToLaunch = Handle<SceneObject>(root);
    }
  }
  if (!IsPlaneInTossArea() || !UtilsInput::HasBegunTouch(1)) return;
  const Touch& touch = InputWrapper::GetTouch(0);
  if (UtilsInput::IsPositionOverUIObject(touch.position)) return;
  const Vec3 world = UtilsInput::GetTouchWorldPosition(0);
  // The press counts anywhere in the circle, not just on the plane. Depth is dropped so that the
  // distance is measured in the plane of play.
  Vec3 fromPoint = world - GetTransform().Position();
  fromPoint.z = 0;
  if (glm::length(fromPoint) > arrowLength) return;
  // One drag runs at a time: two would both move the plane. The stopped one gets no chance to
  // reset holding_.
  StopRoutine(kDragRoutine);
  StartRoutine(kDragRoutine, DragAndTossPlane());
}

Routine ShootLaunchControl::DragAndTossPlane() {
  bool firstPass = true;
  bool hasReleased = false;
  Vec3 velocity(0);
  if (SceneObject* canvas = speedCanvas.Get()) canvas->SetActive(true);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PlaneLaunching, nullptr);
  // A drag restarted in mid-hold finds holding_ still true and keeps the first saved place. Saving
  // again would record the pulled-back position, and a cancelled throw would then leave the plane
  // there.
  if (SceneObject* plane = planeToLaunch.Get(); plane && !holding_) {
    placeBeforeDrag_ = plane->GetTransform().Position();
    rotationBeforeDrag_ = plane->GetTransform().Rotation();
  }
  holding_ = true;
  const Vec3 launchPoint = GetTransform().Position();
  for (;;) {
    // The plane may be destroyed between two frames, so the handle is resolved again after each
    // wait instead of keeping the pointer.
    SceneObject* plane = planeToLaunch.Get();
    if (!plane) {
      holding_ = false;
      co_return;
    }
    // The first pass holds without asking for a drag, so a touch that has only just begun isn't
    // taken for a release, and velocity and heldPower_ are set from this throw before they are
    // used.
    if (!hasReleased && (firstPass || UtilsInput::IsDragging(1))) {
      firstPass = false;
      Vec3 drag = UtilsInput::GetTouchWorldPosition(0) - launchPoint;
      drag.z = 0;
      const HeldThrow held = LaunchMath::Hold(drag, arrowLength, maxVelocity);
      // With zero power the offset gives no direction to turn the plane to, so it keeps the
      // rotation it had before the drag.
      plane->GetTransform().SetPositionAndRotation(
          launchPoint + held.offset,
          held.power > 0 ? LaunchMath::HeldRotation(held.offset, shootLeft) : rotationBeforeDrag_);
      velocity = held.velocity;
      heldPower_ = held.power;
      DrawArrow(held.offset, -held.offset, held.power);
      co_await NextFrame();
      continue;
    }
    if (!hasReleased) {
      hasReleased = true;
      holding_ = false;
      if (LineRenderer* line = lineRenderer.Get()) line->SetPositions({});
      // A release with no real drag (under kCancelPower of the radius, a tap on the plane included)
      // chooses no direction and no speed: the throw is cancelled.
      if (!(heldPower_ >= kCancelPower)) {
        // The negated test above also catches a power that is not a number, which fails every
        // comparison. The saved rotation goes back too, since even a tiny drag may have turned the
        // plane.
        plane->GetTransform().SetPositionAndRotation(placeBeforeDrag_, rotationBeforeDrag_);
        heldPower_ = 0;
        SetSpeedText(0, Color(0, 1, 0, 1));
        CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
        co_return;
      }
    }
    Vec3 offset = plane->GetTransform().Position() - launchPoint;
    offset.z = 0;
    // The sign tells which side of the point the plane is on. An offset of (-1.5, 0) with velocity
    // (50, 0) gives -75, so it goes on sliding; a step that lands at (0.2, 0) gives 10, and the
    // plane is released from there.
    if (glm::dot(offset, velocity) <= 0) {
      const float speed =
          LaunchMath::ReturnSpeed(glm::length(offset), glm::length(velocity), arrowLength, maxVelocity);
      // Exactly on the point the offset has no direction: go on along the throw.
      const Vec3 direction = glm::length(offset) > 0 ? -glm::normalize(offset) : glm::normalize(velocity);
      plane->GetTransform().SetPosition(plane->GetTransform().Position() +
                                        direction * speed * Time::DeltaTime());
      PlayAudio(Vec2(direction * speed));
      co_await NextFrame();
      continue;
    }
    Release(*plane, velocity);
    co_return;
  }
}

// Expects the plane already in place, because only the velocity is passed on. The recorder is told
// before physics starts, while the plane still stands exactly where it is let go.
void ShootLaunchControl::Release(SceneObject& plane, Vec3 velocity) {
  if (FlightRecorder* recorder = Object().GetComponent<FlightRecorder>())
    recorder->OnRelease(plane, velocity);
  ActivePlaneManager::Instance().SimulatePhysics(true, Vec2(velocity.x, velocity.y), &plane,
                                                 publishActivePlaneChanged);
  // The flight starts from the world as it is, not from how the plane got there: dragged about
  // in the player's throw, set down where the throw let it go in a replay.
  if (Scene* scene = GetScene()) scene->GetSystem<PhysicsWorld>().ForgetHistory();
  // Set ahead of the event so that its listeners already see HasLaunched() as true.
  launched_ = true;
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(&plane);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
  // A fade still running from an earlier launch is ended first; two at once would lower the volume
  // twice per frame.
  StopRoutine(kStopAudioRoutine);
  StartRoutine(kStopAudioRoutine, StopAudio());
}

// Spreads the points evenly from start to end. The last one has t = 199/200, so an arrow from -2
// to 2 stops at 1.98. The colour's red is twice the power: green at 0, yellow from 0.5 up.
void ShootLaunchControl::DrawArrow(Vec3 startPoint, Vec3 endPoint, float powerPercentage) {
  if (LineRenderer* line = lineRenderer.Get()) {
    line->colorGradient = LaunchMath::ArrowGradient(powerPercentage, line->colorGradient);
    line->positions.resize(kArrowPoints);
    for (int i = 0; i < kArrowPoints; ++i) {
      const float t = std::clamp(static_cast<float>(i) / kArrowPoints, 0.f, 1.f);
      line->positions[static_cast<std::size_t>(i)] = startPoint + (endPoint - startPoint) * t;
    }
  }
  SetSpeedText(powerPercentage, Color(2 * powerPercentage, 1, 0, 1));
}

// Does nothing without a text. Colour channels are capped at 1 because DrawArrow passes a red of
// up to 2 at full power.
void ShootLaunchControl::SetSpeedText(float powerPercentage, Color textColor) {
  Text* text = speedText.Get();
  if (!text) return;
  text->text = LaunchMath::SpeedText(powerPercentage, maxVelocity);
  text->color =
      Color(std::min(textColor.r, 1.f), std::min(textColor.g, 1.f), std::min(textColor.b, 1.f), textColor.a);
}

// Volume and pitch follow the speed's share of maxVelocity: at 50 of 100 the targets are half of
// maxVolume and 1.5 times startPitch. A maxVelocity of 0 counts as standing still, which avoids
// dividing by zero.
void ShootLaunchControl::PlayAudio(Vec2 velocity) {
  AudioSource* audio = audioSource.Get();
  if (!audio) return;
  if (!audio->IsPlaying()) audio->Play();
  const float s = maxVelocity > 0 ? glm::length(velocity) / maxVelocity : 0;
  const float targetVolume = std::clamp(s * maxVolume, 0.f, maxVolume);
  const float targetPitch = std::clamp((s + 1) * startPitch, startPitch, 2 * startPitch);
  // Each frame closes only this fraction of the gap, 2% at 0.02 s, so the sound swells instead of
  // jumping.
  const float f = std::clamp(Time::DeltaTime(), 0.f, 1.f);
  audio->SetVolume(audio->Volume() + (targetVolume - audio->Volume()) * f);
  audio->SetPitch(audio->Pitch() + (targetPitch - audio->Pitch()) * f);
}

// Fades by a share of the current volume, 4% per frame at 0.02 s. That alone would never reach
// zero, hence the cut-off at 0.01. A sound that is already silent stops on the first pass.
Routine ShootLaunchControl::StopAudio() {
  for (;;) {
    AudioSource* audio = audioSource.Get();
    if (!audio) co_return;
    if (audio->Volume() < 0.01f) {
      audio->Stop();
      co_return;
    }
    const float f = std::clamp(2 * Time::DeltaTime(), 0.f, 1.f);
    audio->SetVolume(audio->Volume() * (1 - f));
    co_await NextFrame();
  }
}

}  // namespace sw
