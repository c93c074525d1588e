/*
 * Matches mesh objects, frame by frame, to the pose a stored best run had at the player's flight
 * step. Start reads the record and hands it to ghost_, which flies it in a scene of its own and
 * collects a track of poses. LateUpdate first advances that flight, then weighs the track's length
 * against the recorder's step count to choose Show or Hide. Without a usable record it returns at
 * once.
 */
#include "level/GhostFlight.h"

#include "shared/RunWatchRequest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "level/FlightRecorder.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "shared/GlobalNames.h"
#include "shared/RunWatchRequest.h"

namespace sw {

SW_REGISTER_COMPONENT(GhostFlight)

namespace {
constexpr const char* kMinusSign = "\xE2\x88\x92";  // U+2212, in the UI font's glyph ranges
constexpr std::uint32_t kMaxCatchUp = 4;            // steps a frame beyond the first, at most
}  // namespace

void GhostFlight::Reflect(FieldVisitor& v) {
  v("color", color);
  v("sliceMicroseconds", sliceMicroseconds);
  v("lingerSteps", lingerSteps);
  v("readoutTemplate", readoutTemplate);
}

// Rounds to tenths before looking at the sign, so a difference that prints as zero carries none:
// -0.04 gives "0.0 s", while -1.36 becomes -14 tenths and prints as 1.4 with the minus sign.
std::string GhostFlight::TimeDifferenceText(double seconds) {
  const double tenths = std::round(seconds * 10);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.1f s", std::abs(tenths) / 10);
  if (tenths < 0) return kMinusSign + std::string(digits);
  if (tenths > 0) return "+" + std::string(digits);
  return digits;
}

void GhostFlight::Start() {
  Scene* scene = GetScene();
  // The out-of-sight copy of a level shows no ghost of its own; the test flight is no level; a
  // watched run is shown alone (watching the best run, its ghost would sit on it).
  if (!scene || scene->IsBackground() || scene->Name() == GlobalNames::TestPlaneScene ||
      RunWatchRequest::Watching())
    return;
  recorder_ = Handle<FlightRecorder>(Object().GetComponent<FlightRecorder>());
  const std::string path = FlightRecorder::BestRunPath(scene->Name());
  if (!fs::Exists(path)) return;
  FlightRecord best;
  try {
    best = FlightRecord::ReadFile(path);
  } catch (const std::exception& e) {
    Log::Warning(std::string("The best run is not shown: ") + e.what());
    return;
  }
  // ghost_ builds the scene named inside the record, so a file kept under another level's name
  // would fly through the wrong level.
  if (best.level != scene->Name()) {
    Log::Warning("The best run in '" + path + "' is a run of '" + best.level + "': it is not shown");
    return;
  }
  ghost_.Start(best);
}

void GhostFlight::LateUpdate() {
  if (!HasGhost()) return;
  const FlightRecorder* recorder = recorder_.Get();
  const bool released = recorder && recorder->HasReleased();
  const std::uint32_t step = released ? recorder->FlightSteps() : 0;
  if (ghost_.Running()) {
    // At least one step a frame; while the player is ahead of the ghost, one more than the player
    // is ahead (up to kMaxCatchUp), so it catches up even where a frame runs several steps.
    const std::uint32_t track = ghost_.TrackSteps();
    // The track holds the pose at the release plus one per flight step, so showing step n takes n
    // + 1 poses. At step 10 with 9 poses, ahead is 2 and at least 3 steps are asked for. Testing
    // track > step first keeps the unsigned subtraction from wrapping.
    const int ahead = !released ? 0
                      : track > step
                          ? 0
                          : static_cast<int>(std::min<std::uint32_t>(step + 1 - track, kMaxCatchUp));
    ghost_.Advance(std::chrono::microseconds(sliceMicroseconds), 1 + ahead);
    // Advance can fail and end the ghost; later frames return at the top, so a copy on screen must
    // be hidden now.
    if (!HasGhost()) {
      Hide();
      return;
    }
  }
  const std::uint32_t steps = ghost_.TrackSteps();
  // The last pose has index steps - 1: with 301 poses and lingerSteps 50 the ghost goes at player
  // step 350.
  const bool ended =
      ghost_.Complete() && steps > 0 && step >= steps - 1 + static_cast<std::uint32_t>(lingerSteps);
  if (released && steps > step && !ended)
    Show(step);
  else if (released && ghost_.Complete() && steps > 0 && !ended)
    Show(steps - 1);  // the best run has ended: it waits there a moment
  else
    Hide();

  if (!readoutDone_ && recorder && recorder->Finished()) {
    readoutDone_ = true;
    // The record read in Start, not the file, which the recorder may just have replaced with this
    // very flight. The cast to double below lets a faster flight come out negative: 250 steps
    // against 300 give -50.
    const FlightRecord& best = ghost_.Run();
    if (recorder->Finished()->outcome == "completed" && best.outcome == "completed")
      ShowReadout((static_cast<double>(recorder->Finished()->flightSteps) - best.flightSteps) *
                  GhostRun::kStep);
  }
}

void GhostFlight::Show(std::uint32_t step) {
  const std::span<const GhostRun::Pose> poses = ghost_.PosesAt(step);
  if (poses.empty()) return;
  Scene* scene = GetScene();
  if (shown_.empty()) {
    const std::vector<GhostRun::Piece>& pieces = ghost_.Pieces();
    for (const GhostRun::Piece& piece : pieces) {
      SceneObject* o = scene->CreateObject("GhostPart");
      MeshRenderer* r = o->AddComponent<MeshRenderer>();
      r->SetMesh(piece.mesh);
      // Cloned so that the transparency and ghost colour do not reach other users of the piece's
      // material.
      auto material = piece.material ? piece.material->Clone() : std::make_shared<Material>();
      material->transparent = true;
      material->color = Color(material->color.r * color.r, material->color.g * color.g,
                              material->color.b * color.b, material->color.a * color.a);
      r->SetSharedMaterial(std::move(material), true);
      r->tint = Color(piece.tint.r, piece.tint.g, piece.tint.b, 1);
      shown_.push_back(o->GetHandle());
    }
  }
  for (std::size_t i = 0; i < shown_.size() && i < poses.size(); ++i) {
    SceneObject* o = shown_[i].Get();
    if (!o) continue;
    const GhostRun::Pose& p = poses[i];
    // Scale zero marks a part that was gone or switched off at this step. Its object is kept, as a
    // new throw starts again from step 0.
    const bool on = p.scale != Vec3(0);
    if (on) {
      Transform& t = o->GetTransform();
      t.SetPositionAndRotation(p.position, p.rotation);
      t.SetLocalScale(p.scale);
    }
    if (o->ActiveSelf() != on) o->SetActive(on);
  }
  visible_ = true;
}

void GhostFlight::Hide() {
  if (!visible_) return;
  for (const Handle<SceneObject>& h : shown_)
    if (SceneObject* o = h.Get()) o->SetActive(false);
  visible_ = false;
}

void GhostFlight::ShowReadout(double seconds) {
  // Set before the template is instantiated, so ReadoutText has it even if that throws.
  readoutText_ = TimeDifferenceText(seconds);
  Scene* scene = GetScene();
  try {
    SceneObject* o = scene->Instantiate(Templates::Get(readoutTemplate));
    readout_ = o->GetHandle();
    for (Text* text : o->GetComponentsInChildren<Text>(true))
      if (text->Object().Name() == "Difference") text->text = readoutText_;
  } catch (const std::exception& e) {
    Log::Warning(std::string("The time against the best run is not shown: ") + e.what());
  }
}

void GhostFlight::OnDestroy() {
  ghost_.Cancel();
}

}  // namespace sw
