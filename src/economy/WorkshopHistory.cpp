/*
 * Records steps of the workshop's plane and puts them back on undo and redo. The bus listeners
 * only raise flags; TakeStep, run from LateUpdate and before an undo or redo is carried out, turns
 * those flags into at most one captured step and clears them. PlaneHistory holds the steps and the
 * cursor, and Restore rebuilds plane and bill from the step it hands out. While Restore runs,
 * restoring_ makes the listeners ignore the events its own work raises, so putting a step back
 * does not record another.
 */
#include "economy/WorkshopHistory.h"

#include <exception>
#include <string>
#include <utility>

#include "economy/PlaneTreeCostTracker.h"
#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {

SW_REGISTER_COMPONENT(WorkshopHistory)

// ---------------- the steps ----------------

void PlaneHistory::Reset(Step base) {
  steps_.clear();
  steps_.push_back(std::move(base));
  current_ = 0;
}

void PlaneHistory::Push(Step step) {
  if (steps_.empty()) {
    Reset(std::move(step));
    return;
  }
  // Keeps the current step and drops what follows: with 5 steps and current_ at 2, indexes 3 and 4
  // go and the new step becomes index 3.
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, steps_.end());
  steps_.push_back(std::move(step));
  if (steps_.size() > kMaxSteps) steps_.pop_front();
  // Taken from the size after trimming: a 101st step pushes the oldest out, all indexes shift down
  // by one, and the cursor lands on 99.
  current_ = steps_.size() - 1;
}

const PlaneHistory::Step* PlaneHistory::Undo() {
  if (!CanUndo()) return nullptr;
  // The pointer leads into steps_, so it is good only until the next Push or Reset.
  return &steps_[--current_];
}

const PlaneHistory::Step* PlaneHistory::Redo() {
  if (!CanRedo()) return nullptr;
  return &steps_[++current_];
}

namespace {

// The same plane with the same bill: nothing to take a step for.
bool SameStep(const PlaneHistory::Step& a, const PlaneHistory::Step& b) {
  // Once this has passed, one check of a.plane is enough to dereference both. Two empty stands
  // count as the same step. Position and rotation are not compared, so moving only the root takes
  // no step.
  if (a.plane.has_value() != b.plane.has_value()) return false;
  if (!a.plane) return true;
  const LastPlaneState& x = *a.plane;
  const LastPlaneState& y = *b.plane;
  return x.PlaneName == y.PlaneName && x.addedParts == y.addedParts && x.modifiedParts == y.modifiedParts &&
         x.soldParts == y.soldParts && x.repairedParts == y.repairedParts &&
         x.LastPlaneTree() == y.LastPlaneTree();
}

}  // namespace

// ---------------- the component ----------------

void WorkshopHistory::Reflect(FieldVisitor& v) {
  v("undoButton", undoButton);
  v("redoButton", redoButton);
}

void WorkshopHistory::Start() {
  PlaneTreeCostTracker::Instance();  // the bill hears a change before the history captures it
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.PlaneModifiedEvent, [this] {
    if (!restoring_) changed_ = true;
  });
  Listen(bus.PartAddedEvent, [this](SceneObject*) {
    if (!restoring_) partAdded_ = true;
  });
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject*, PlanePresentationData*, bool) {
    if (!restoring_) restart_ = true;
  });
  Listen(bus.SavedPlaneEvent, [this](PlanePresentationData*) {
    if (restoring_) return;
    restart_ = true;
    // Turns off the empty-stand exception in TakeStep, so that no step leads back past a purchase.
    paid_ = true;
  });
  // Binding a control changes the plane without a bill: it is seen when the panel closes.
  Listen(bus.TouchModeChangedEvent, [this](TouchMode mode, SceneObject*) {
    if (!restoring_ && mode == TouchMode::Default) changed_ = true;
  });
  if (Button* b = undoButton.Get()) Listen(b->onClick, [this] { Undo(); });
  if (Button* b = redoButton.Get()) Listen(b->onClick, [this] { Redo(); });
}

void WorkshopHistory::LateUpdate() {
  Input& input = Input::Get();
  const bool undoKey = input.ConsumeKey(Key::Undo);
  const bool redoKey = input.ConsumeKey(Key::Redo);
  // Runs even when no key was pressed. It leaves the flags cleared, so the second call inside Undo
  // or Redo adds nothing.
  TakeStep();
  if (undoKey) Undo();
  if (redoKey) Redo();
  ShowButtons();
}

bool WorkshopHistory::CanAct() const {
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::Default) return false;
  const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  return !(dialog && dialog->IsOpen());
}

bool WorkshopHistory::Undo() {
  if (!CanAct()) return false;
  TakeStep();  // a change of this frame comes first
  // If the history holds only A and the plane became B this frame, the step just taken lets this
  // return A. Without it there would be nothing to go back to.
  const PlaneHistory::Step* step = history_.Undo();
  if (!step) return false;
  Restore(*step);
  return true;
}

bool WorkshopHistory::Redo() {
  if (!CanAct()) return false;
  // A change recorded here drops the later steps, so the redo below then finds none and returns
  // false.
  TakeStep();
  const PlaneHistory::Step* step = history_.Redo();
  if (!step) return false;
  Restore(*step);
  return true;
}

PlaneHistory::Step WorkshopHistory::Capture() const {
  PlaneHistory::Step step;
  const ActivePlaneManager::ActivePlane active = ActivePlaneManager::Instance().GetActivePlane();
  if (!active.root) return step;
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  const std::optional<PlaneTreeJsonFormat> tree =
      active.presentation ? store.CreateJsonFormatFromPlane(active.root, *active.presentation)
                          : store.CreateJsonFormatFromPlane(active.root);
  if (!tree) return step;
  LastPlaneState state(*tree);
  // The bill adds its own values to the state, so that one step carries plane and costs together.
  // Without a bill they stay as the constructor left them.
  if (const LastPlaneBill* bill = LastPlaneTracker::Bill()) bill->Capture(state);
  step.plane = std::move(state);
  step.position = active.root->GetTransform().Position();
  step.rotation = active.root->GetTransform().LocalRotation();
  return step;
}

void WorkshopHistory::TakeStep() {
  // The first call only sets the base; flags raised before it are cleared at the end and add no
  // step.
  if (!started_) {
    history_.Reset(Capture());
    started_ = true;
  } else if (restart_) {
    PlaneHistory::Step now = Capture();
    // When the first part on an empty stand raises both partAdded_ and restart_, the current step
    // has no plane and the new one has, so it is pushed. Swapping one plane for another fails the
    // test and resets the history.
    const PlaneHistory::Step* current = history_.Current();
    // A plane begun on the empty stand can be taken back to it; anything else starts afresh.
    if (!paid_ && partAdded_ && current && !current->plane && now.plane)
      history_.Push(std::move(now));
    else
      history_.Reset(std::move(now));
  } else if (changed_) {
    PlaneHistory::Step now = Capture();
    // A return to the default mode sets changed_ even if nothing was altered. The comparison keeps
    // such a frame from adding a step and dropping the redo steps. Current() is not null here, as
    // the first call has reset the history.
    if (!SameStep(now, *history_.Current())) history_.Push(std::move(now));
  }
  changed_ = restart_ = paid_ = partAdded_ = false;
}

void WorkshopHistory::Restore(const PlaneHistory::Step& step) {
  ActivePlaneManager& planes = ActivePlaneManager::Instance();
  restoring_ = true;
  try {
    // The plane of the step is built before the old one goes, so a failure changes nothing.
    SceneObject* root = nullptr;
    // Declared outside the block because SetActivePlane below still needs its presentation data.
    std::optional<PlaneTreeJsonFormat> tree;
    if (step.plane) {
      tree = step.plane->LastPlaneTree();
      root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(*tree, "the workshop's history");
      root->GetTransform().SetPosition(step.position);
      root->GetTransform().SetLocalRotation(step.rotation);
    }
    PlaneTreeHighlighter::Instance().RemoveHighlighting();
    planes.DeleteActivePlane();
    if (root) {
      planes.SetActivePlane(root, tree->PlanePresentationData);
      if (const LastPlaneBill* bill = LastPlaneTracker::Bill()) bill->Restore(*step.plane);
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("workshop: the step could not be put back: ") + e.what());
    restoring_ = false;
    // The cursor has already moved to the step that failed, so the history starts again from
    // whatever stands now. This destroys the old steps, and `step` may refer to one of them, so it
    // must not be used afterwards.
    history_.Reset(Capture());
    return;
  }
  restoring_ = false;
  changed_ = restart_ = paid_ = partAdded_ = false;
}

void WorkshopHistory::ShowButtons() {
  // Runs last in LateUpdate, so the buttons reflect the cursor after this frame's step and keys.
  const bool can = CanAct();
  if (Button* b = undoButton.Get()) b->interactable = can && history_.CanUndo();
  if (Button* b = redoButton.Get()) b->interactable = can && history_.CanRedo();
}

}  // namespace sw
