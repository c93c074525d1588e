#pragma once
// Watching a level's runs from the level selection. A level button that has been flown carries a
// small "Watch" (LevelWatchButton), shown while the level is open and has at least one run file;
// it opens the chooser (RunChooser, Templates/UI/RunChooser in the workshop scene): "Best",
// "Last" and "Shared" for the level's best run, its last run and a run passed on by a friend,
// each open only when that file exists, and "Back". A choice asks for the run to be watched
// (RunWatchRequest) and loads the level, its download opened first when it is not built in.
// Watching pays nothing and keeps the workshop's plane, unpaid changes and all, so no question
// about unpaid changes is asked.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/RunWatchRequest.h"

namespace sw {

class Button;
class LevelGO;
class SceneObject;
class Text;

class RunChooser : public Component {
 public:
  SW_COMPONENT(RunChooser)

  ObjectRef<SceneObject> panel;  // shown while choosing
  ObjectRef<Text> titleText;     // "Watch First Flight"
  ObjectRef<Button> bestButton;
  ObjectRef<Button> lastButton;
  ObjectRef<Button> sharedButton;
  ObjectRef<Button> backButton;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  // Escape or the back key closes an open chooser, and is used up.
  void Update() override;

  // The scene's chooser; none when the scene has none.
  static RunChooser* Instance();

  // Offers the runs of `level`'s level; nothing when it has none.
  void Open(LevelGO& level);
  void Close();
  bool IsOpen() const;
  const std::string& Level() const { return level_; }
  Button* ButtonFor(RunKind kind) const;
  void Choose(RunKind kind);

 private:
  inline static Handle<RunChooser> instance_{};
  std::string level_;
  Handle<LevelGO> levelButton_;
};

// The "Watch" of a level button (on the button, beside its LevelGO): shown while its level is
// open and has a run. The run files are looked for when the button is shown and named.
class LevelWatchButton : public Component {
 public:
  SW_COMPONENT(LevelWatchButton)

  ObjectRef<Button> watchButton;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  // Looks at the data folder again for the level's runs.
  void Refresh();

 private:
  bool hasRun_ = false;
  std::string checkedFor_;  // the level the run files were looked for
};

}  // namespace sw
