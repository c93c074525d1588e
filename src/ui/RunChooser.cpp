/*
 * A press on a level's watch button goes to the registered chooser, which remembers the level,
 * enables the buttons whose run exists and shows its panel. A pick closes the panel, prepares the
 * level, files the watch request and loads the scene, in that order. The level button's side
 * caches its file check by level name, so its per-frame update mostly just compares names and
 * visibility.
 */
#include "ui/RunChooser.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/LevelGO.h"
#include "ui/SceneLoader.h"

namespace sw {

SW_REGISTER_COMPONENT(RunChooser)
SW_REGISTER_COMPONENT(LevelWatchButton)

void RunChooser::Reflect(FieldVisitor& v) {
  v("panel", panel);
  v("titleText", titleText);
  v("bestButton", bestButton);
  v("lastButton", lastButton);
  v("sharedButton", sharedButton);
  v("backButton", backButton);
}

void RunChooser::Awake() {
  // The first chooser to wake stays the instance while its handle resolves; a later one does not
  // replace it.
  if (!instance_.Get()) instance_ = Handle<RunChooser>(this);
  if (SceneObject* p = panel.Get()) p->SetActive(false);
}

void RunChooser::Start() {
  for (const RunKind kind : RunWatchRequest::kKinds)
    if (Button* b = ButtonFor(kind)) Listen(b->onClick, [this, kind] { Choose(kind); });
  if (Button* b = backButton.Get()) Listen(b->onClick, [this] { Close(); });
}

void RunChooser::Update() {
  if (IsOpen() && Input::Get().ConsumeKey(Key::Escape)) Close();
}

RunChooser* RunChooser::Instance() {
  return instance_.Get();
}

Button* RunChooser::ButtonFor(RunKind kind) const {
  switch (kind) {
    case RunKind::Last:
      return lastButton.Get();
    case RunKind::Shared:
      return sharedButton.Get();
    case RunKind::Best:
      // Best leaves the switch for the return below it, which also serves as the fallback.
      break;
  }
  return bestButton.Get();
}

void RunChooser::Open(LevelGO& level) {
  // Returns before touching any state, so a chooser already open for another level stays as it is.
  if (!RunWatchRequest::HasAnyRun(level.Name)) return;
  level_ = level.Name;
  levelButton_ = Handle<LevelGO>(&level);
  if (Text* t = titleText.Get())
    t->text = "Watch " + (level.data.DisplayName.empty() ? level.Name : level.data.DisplayName);
  for (const RunKind kind : RunWatchRequest::kKinds)
    if (Button* b = ButtonFor(kind)) b->interactable = RunWatchRequest::HasRun(level_, kind);
  if (SceneObject* p = panel.Get()) p->SetActive(true);
}

void RunChooser::Close() {
  if (SceneObject* p = panel.Get()) p->SetActive(false);
  level_.clear();
  // With the handle empty, a later Choose() returns without loading.
  levelButton_ = Handle<LevelGO>();
}

bool RunChooser::IsOpen() const {
  const SceneObject* p = panel.Get();
  return p && p->ActiveInHierarchy();
}

void RunChooser::Choose(RunKind kind) {
  LevelGO* level = levelButton_.Get();
  // The run is looked for again because its file may have gone since Open() set the buttons.
  if (!IsOpen() || !level || !RunWatchRequest::HasRun(level_, kind)) return;
  // Close() clears level_, so the name is copied before it.
  const std::string name = level_;
  Close();
  if (!level->PrepareScene()) return;
  // The request is filed before the load so that it is in place when the scene is built. A failed
  // load withdraws it, or it would linger for a later one.
  RunWatchRequest::Ask(name, kind);
  if (!SceneLoader::LoadScene(name)) RunWatchRequest::Clear();
}

// ---------------- the level button's "Watch" ----------------

void LevelWatchButton::Reflect(FieldVisitor& v) {
  v("watchButton", watchButton);
}

void LevelWatchButton::Start() {
  if (Button* b = watchButton.Get())
    Listen(b->onClick, [this] {
      RunChooser* chooser = RunChooser::Instance();
      LevelGO* level = GetComponent<LevelGO>();
      if (!chooser || !level) {
        Log::Warning("The level selection has no run chooser");
        return;
      }
      chooser->Open(*level);
    });
  Refresh();
}

void LevelWatchButton::OnEnable() {
  // Forgetting the name makes the next Update() of a named level look for files again, so a run
  // recorded in the meantime is found.
  checkedFor_.clear();
}

void LevelWatchButton::Refresh() {
  const LevelGO* level = GetComponent<LevelGO>();
  checkedFor_ = level ? level->Name : "";
  // A tutorial is shown by its own steps, never watched.
  hasRun_ = level && !level->Name.empty() && level->Name.find("Tutorial") == std::string::npos &&
            RunWatchRequest::HasAnyRun(level->Name);
}

void LevelWatchButton::Update() {
  const LevelGO* level = GetComponent<LevelGO>();
  Button* b = watchButton.Get();
  if (!level || !b) return;
  // The files are looked for when the name differs from the cached one, not each frame; the unlock
  // state is read each time.
  if (checkedFor_ != level->Name) Refresh();
  const bool shown = hasRun_ && level->IsUnlocked();
  if (b->Object().ActiveSelf() != shown) b->Object().SetActive(shown);
}

}  // namespace sw
