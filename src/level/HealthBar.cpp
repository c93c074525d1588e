/*
 * Turns the health of the nearest damageable object into the x scales of nested bars. Start
 * measures the background, which fixes how much width a health point is worth, sets both inner
 * bars from it and starts a routine that holds the bar in place. A damage event then starts an
 * animation that shows the background, sets the health bar at once and lets the damage bar catch
 * up, before a delayed call hides everything again.
 */
#include "level/HealthBar.h"

#include <algorithm>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "shared/IDamageable.h"

namespace sw {

SW_REGISTER_COMPONENT(HealthBar)

namespace {
constexpr float kStartHideSeconds = 2;
constexpr float kHideSeconds = 1.5f;
constexpr float kFollowDelay = 0.2f;
constexpr float kFollowRate = 4;    // the damage bar closes this share of the gap per second
constexpr float kCaughtUp = 0.01f;  // share of the full width: close enough to snap
constexpr float kAlignSeconds = 0.05f;
constexpr const char* kHide = "HideHealthBar";
// Every hit starts its own animation under this one name; those already running go on.
constexpr const char* kAnimateDamage = "AnimateDamage";
}  // namespace

void HealthBar::Reflect(FieldVisitor& v) {
  v("currentHealthBar", currentHealthBar);
  v("incomingDamageBar", incomingDamageBar);
  v("redBackgroundBar", redBackgroundBar);
  v("maxHealth", maxHealth);
}

IDamageable* HealthBar::Damageable() const {
  // The search begins at the bar's own object and climbs the parents, so the closest damageable
  // wins.
  for (SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* d = o->GetComponent<IDamageable>()) return d;
  return nullptr;
}

float HealthBar::Width(const SceneObject* bar) {
  return bar ? bar->GetTransform().LocalScale().x : 0;
}

void HealthBar::SetWidth(SceneObject* bar, float width) {
  if (!bar) return;
  Vec3 s = bar->GetTransform().LocalScale();
  s.x = width;
  bar->GetTransform().SetLocalScale(s);
}

float HealthBar::RemainingWidth() const {
  const IDamageable* d = Damageable();
  // Without a damageable the bar counts as full; health outside 0 to maxHealth is clamped so the
  // bar can't outgrow its background.
  const float health = d ? d->Health() : maxHealth;
  return std::clamp(health, 0.f, maxHealth) * healthToWidthFactor;
}

void HealthBar::Start() {
  if (IDamageable* d = Damageable()) Listen(d->TookDamageEvent(), &HealthBar::AnimateDamageRoutine);
  startOffset = GetTransform().Position() - GetTransform().Root().Position();
  // Must be set before RemainingWidth is used below. With a background 2 wide and maxHealth 100
  // the factor is 0.02, so 50 health gives a width of 1, stored as a relative scale of 0.5.
  healthToWidthFactor = maxHealth > 0 ? Width(redBackgroundBar.Get()) / maxHealth : 0;
  // The health bars are children of the background, so they are scaled by it: relative widths.
  SetWidth(currentHealthBar.Get(), RemainingWidth() / std::max(Width(redBackgroundBar.Get()), 1e-6f));
  SetWidth(incomingDamageBar.Get(), RemainingWidth() / std::max(Width(redBackgroundBar.Get()), 1e-6f));
  const IDamageable* d = Damageable();
  if (SceneObject* bg = redBackgroundBar.Get()) bg->SetActive(d && d->Health() < maxHealth);
  Invoke(kHide, kStartHideSeconds, [this] { HideHealthBar(); });
  StartRoutine("AlignYUpwards", AlignYUpwards());
}

void HealthBar::AnimateDamageRoutine(float damageTaken, Vec3) {
  StartRoutine(kAnimateDamage, AnimateDamage(damageTaken));
}

Routine HealthBar::AnimateDamage(float) {
  CancelInvoke(kHide);
  // The width comes from the health as it stands a frame after the hit; the damage amount itself
  // is not used.
  co_await NextFrame();
  if (SceneObject* bg = redBackgroundBar.Get()) bg->SetActive(true);
  const float full = std::max(Width(redBackgroundBar.Get()), 1e-6f);
  const float remaining = RemainingWidth();
  SetWidth(currentHealthBar.Get(), remaining / full);
  co_await WaitSeconds(kFollowDelay);
  for (;;) {
    const float w = Width(incomingDamageBar.Get()) * full;
    // Closing a share of the gap would only creep towards the target, so the loop stops within 1%
    // and the line after it snaps. A gap that is already negative also ends it.
    if (w - remaining <= kCaughtUp * full) break;
    SetWidth(incomingDamageBar.Get(),
             (w + (remaining - w) * std::min(1.f, Time::DeltaTime() * kFollowRate)) / full);
    co_await NextFrame();
  }
  SetWidth(incomingDamageBar.Get(), remaining / full);
  Invoke(kHide, kHideSeconds, [this] { HideHealthBar(); });
}

void HealthBar::HideHealthBar() {
  if (SceneObject* bg = redBackgroundBar.Get()) bg->SetActive(false);
}

bool HealthBar::IsShowing() const {
  const SceneObject* bg = redBackgroundBar.Get();
  return bg && bg->ActiveSelf();
}

Routine HealthBar::AlignYUpwards() {
  for (;;) {
    Transform& t = GetTransform();
    // Position is rebuilt from the root plus a world-space offset and the rotation reset, so the
    // root's turning doesn't swing the bar around.
    t.SetPositionAndRotation(t.Root().Position() + startOffset, Quat(1, 0, 0, 0));
    co_await WaitSeconds(kAlignSeconds);
  }
}

}  // namespace sw
