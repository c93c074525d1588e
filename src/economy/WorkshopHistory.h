#pragma once
// Undo and redo in the workshop. After every change to the active plane (a part placed, moved,
// turned, scaled, sold, repaired, painted, a control bound) the plane and the bill are captured as
// one step; undo puts back the step before, plane and bill together, and redo the step after. At
// most one step is taken a frame, so a premade plane whose parts arrive one by one is one step.
//
// What has been paid for is never undone: a purchase (the plane saved), another plane or a new
// plane starts the history again from the plane as it stands. The one exception is a plane begun
// on an empty stand (its first part placed, or a premade plane taken): undo leads back to the
// empty stand.
//
// Undo and redo are offered in the default mode only, by two buttons and on a desktop by Ctrl+Z
// and Ctrl+Shift+Z (or Ctrl+Y).
#include <cstddef>
#include <deque>
#include <optional>

#include "flight/LastPlaneState.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;

// The steps of one plane's history, oldest first, and where the player stands among them.
class PlaneHistory {
 public:
  // Older steps are forgotten beyond this many (a 100-part plane is about 60 KB a step).
  static constexpr std::size_t kMaxSteps = 100;

  struct Step {
    std::optional<LastPlaneState> plane;  // none: the empty stand
    Vec3 position{0};                     // where the plane's root stood
    Quat rotation{1, 0, 0, 0};
  };

  // Forgets every step and starts again from `base`.
  void Reset(Step base);
  // A new step after the current one; the steps that could be redone are dropped.
  void Push(Step step);
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < steps_.size(); }
  // Moves one step back or forward and returns the step to put back; none at either end.
  const Step* Undo();
  const Step* Redo();
  // None before the first Reset.
  const Step* Current() const { return steps_.empty() ? nullptr : &steps_[current_]; }
  std::size_t Size() const { return steps_.size(); }

 private:
  std::deque<Step> steps_;
  std::size_t current_ = 0;
};

class WorkshopHistory : public Component {
 public:
  SW_COMPONENT(WorkshopHistory)

  ObjectRef<Button> undoButton;
  ObjectRef<Button> redoButton;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // Put back the step before or after the current one. False, changing nothing, at either end of
  // the history, outside the default mode, or while the dialog is open.
  bool Undo();
  bool Redo();
  const PlaneHistory& History() const { return history_; }

 private:
  bool CanAct() const;
  PlaneHistory::Step Capture() const;
  void TakeStep();
  void Restore(const PlaneHistory::Step& step);
  void ShowButtons();

  PlaneHistory history_;
  bool started_ = false;    // the first frame's plane is the base
  bool changed_ = false;    // the plane or the bill changed this frame
  bool restart_ = false;    // another plane, or the plane was paid for
  bool paid_ = false;       // the restart was a purchase
  bool partAdded_ = false;  // a part was added this frame
  bool restoring_ = false;  // our own undo or redo is building the plane
};

}  // namespace sw
