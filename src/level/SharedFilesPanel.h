#pragma once
// The Shared folder's window in the workshop: where shared files are, one button per .skyplane
// and .skyrun file there (a tap imports it), and one button per level with a best run (a tap
// shares it). The button at openButtonPath ("Import" in the saved-planes list) opens it (Show).
//
// Importing a plane asks, in turn and only when it must: to buy the parts still to be bought with
// crystals, whether to replace a saved plane of the same name (No keeps both, the import taking
// the next free name), and to pay the plane's price (No there
// ends the import). Every refusal is one message; nothing is
// written before the last answer.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneObject;
class Text;
struct PlaneImport;

class SharedFilesPanel : public Component {
 public:
  SW_COMPONENT(SharedFilesPanel)

  ObjectRef<SceneObject> window;          // shown while the panel is open
  ObjectRef<SceneObject> filesView;       // parent of the file buttons
  ObjectRef<SceneObject> fileButton;      // template: first text the file's name
  ObjectRef<SceneObject> emptyFilesHint;  // optional: shown while the folder holds no file
  ObjectRef<SceneObject> runsView;        // parent of the run buttons
  ObjectRef<SceneObject> runButton;       // template: first text the level's name
  ObjectRef<SceneObject> emptyRunsHint;   // optional: shown while no level has a best run
  ObjectRef<Text> folderText;             // the Shared folder's path
  // The button that opens the panel, found in the scene when it starts (it lives in another
  // panel's template): "SavedPlanes/Panel/Import".
  std::string openButtonPath;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void Show();
  void Hide();
  bool IsOpen() const;
  // Builds both lists again from the folders.
  void Refresh();

  // A tap on a file's button / a level's button.
  void ImportFile(const std::string& fileName);
  void ShareRun(const std::string& level);

  // The buttons in the lists now, in order (for tests).
  std::vector<SceneObject*> FileButtons() const;
  std::vector<SceneObject*> RunButtons() const;

 private:
  void ImportPlane(const std::string& path);
  void AskName(const std::shared_ptr<PlaneImport>& import);
  void AskPrice(const std::shared_ptr<PlaneImport>& import, const std::string& saveAs);
  void Fill(SceneObject* view, SceneObject* prototype, SceneObject* emptyHint,
            const std::vector<std::string>& names, bool files);
  std::vector<Subscription> clicks_;
  Subscription open_;
};

}  // namespace sw
