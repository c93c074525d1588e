/*
 * Lists the files in the Shared folder and the levels with a best run, one button each, and acts
 * on the button clicked. Refresh rebuilds both lists through Fill, whose buttons lead to
 * ImportFile or ShareRun. A run is imported at once, while a plane goes through a chain of
 * questions: parts to buy, then the name if it is taken, then the price, and only then is it
 * saved. The answers arrive after the asking method has returned, so one shared PlaneImport is
 * carried from step to step.
 */
#include "level/SharedFilesPanel.h"

#include <memory>

#include "economy/MoneyText.h"
#include "economy/PlaneSharing.h"
#include "economy/SavedPlanePanelPopulator.h"
#include "economy/WorkshopUi.h"
#include "level/RunSharing.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/ConfirmationDialog.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(SharedFilesPanel)
SW_REGISTER_UI_ACTION(SharedFilesPanel, Show)
SW_REGISTER_UI_ACTION(SharedFilesPanel, Hide)

namespace {

// Children being destroyed or inactive are left out, so a button removed by Refresh no longer
// counts even if its object is still in the view. The result is a separate list, which lets the
// caller change the children while going through it.
std::vector<SceneObject*> LiveChildren(SceneObject* view) {
  std::vector<SceneObject*> out;
  if (view)
    for (const auto& child : view->Children())
      if (!child->IsBeingDestroyed() && child->ActiveSelf()) out.push_back(child.get());
  return out;
}

// Runs `action` only while `owner` is alive: an answer given after the scene moved on does nothing.
std::function<void()> WhileAlive(const Component& owner, std::function<void()> action) {
  // The owner is held by its registry id and looked up when the answer comes, because the dialog
  // can keep this function longer than the scene keeps the component.
  return [handle = Handle<Component>::FromId(owner.RegistryId()), action = std::move(action)] {
    const Component* alive = handle.Get();
    if (alive && !alive->IsBeingDestroyed()) action();
  };
}

// A path in lines of at most about kPathLineLength characters, broken after a '/': a path has
// no spaces to wrap at, and the window shows all of it.
constexpr std::size_t kPathLineLength = 50;
std::string BrokenPath(const std::string& path) {
  std::string out;
  std::size_t line = 0;
  std::size_t start = 0;
  while (start < path.size()) {
    // Searching from start + 1 skips the slash that opens the piece, so "/home/user" gives "/home"
    // and "/user", and each later piece begins with its own slash.
    std::size_t end = path.find('/', start + 1);
    end = end == std::string::npos ? path.size() : end;
    const std::string piece = path.substr(start, end - start);
    // With 45 characters on the line, "/Shared" would make 52, over 50, so it starts a new line;
    // with 43 it makes exactly 50 and stays. The line > 0 test keeps a break from coming before
    // the first piece, and a single piece longer than the limit is left whole.
    if (line > 0 && line + piece.size() > kPathLineLength) {
      out += '\n';
      line = 0;
    }
    out += piece;
    line += piece.size();
    start = end;
  }
  return out;
}

// Gives the parts with their prices in crystals, as in "Wing (5), Engine (12)"; an empty toBuy
// gives an empty string.
std::string PartList(const PlaneImport& import) {
  std::string out;
  for (const PartToBuy& p : import.toBuy)
    out += (out.empty() ? "" : ", ") + p.nameText + " (" + std::to_string(p.productCost) + ")";
  return out;
}

}  // namespace

void SharedFilesPanel::Reflect(FieldVisitor& v) {
  v("window", window);
  v("filesView", filesView);
  v("fileButton", fileButton);
  v("emptyFilesHint", emptyFilesHint);
  v("runsView", runsView);
  v("runButton", runButton);
  v("emptyRunsHint", emptyRunsHint);
  v("folderText", folderText);
  v("openButtonPath", openButtonPath);
}

// The window starts hidden whatever the scene says. An empty openButtonPath is allowed and leaves
// opening to the Show action; a path that leads to no button only logs a warning.
void SharedFilesPanel::Start() {
  if (SceneObject* w = window.Get()) w->SetActive(false);
  if (openButtonPath.empty()) return;
  SceneObject* opener = GetScene()->Find(openButtonPath, true);
  Button* button = opener ? opener->GetComponent<Button>() : nullptr;
  if (!button) {
    Log::Warning("shared files: no button at '" + openButtonPath + "' opens the panel");
    return;
  }
  open_ = button->onClick.Subscribe([this] { Show(); }, this);
}

// The lists are rebuilt before the window appears, so files added to the folder since the last
// time are there.
void SharedFilesPanel::Show() {
  Refresh();
  if (SceneObject* w = window.Get()) w->SetActive(true);
}

void SharedFilesPanel::Hide() {
  if (SceneObject* w = window.Get()) w->SetActive(false);
}

bool SharedFilesPanel::IsOpen() const {
  const SceneObject* w = window.Get();
  return w && w->ActiveSelf();
}

void SharedFilesPanel::Refresh() {
  clicks_.clear();
  for (SceneObject* view : {filesView.Get(), runsView.Get()})
    for (SceneObject* button : LiveChildren(view)) {
      // Switched off first so that LiveChildren passes over it from this point on, whenever the
      // destruction itself takes place.
      button->SetActive(false);
      GetScene()->Destroy(button);
    }
  std::vector<std::string> files;
  std::string folder;
  // A folder that cannot be read leaves files empty, so the panel still opens with the empty hint
  // and the best runs are still listed. If only the listing fails, the folder path already read is
  // still shown.
  try {
    folder = SharedFolderPath();
    files = ListSharedFiles();
  } catch (const std::exception& e) {
    Log::Error(std::string("shared files: the folder cannot be read: ") + e.what());
  }
  if (Text* t = folderText.Get()) t->text = "Shared folder:\n" + BrokenPath(folder);
  Fill(filesView.Get(), fileButton.Get(), emptyFilesHint.Get(), files, true);
  Fill(runsView.Get(), runButton.Get(), emptyRunsHint.Get(), LevelsWithBestRun(), false);
}

void SharedFilesPanel::Fill(SceneObject* view, SceneObject* prototype, SceneObject* emptyHint,
                            const std::vector<std::string>& names, bool files) {
  // Set before the early return, so the hint is right even when the view or the prototype is
  // missing.
  if (emptyHint) emptyHint->SetActive(names.empty());
  if (!view || !prototype) return;
  for (const std::string& name : names) {
    SceneObject* button = GetScene()->Instantiate(*prototype, &view->GetTransform(), false);
    button->SetName(name);
    button->SetActive(true);
    WorkshopUi::SetFirstText(*button, files ? name : "Share best run of " + name);
    // The name is captured by copy because names may be a temporary, as the list from
    // LevelsWithBestRun is, and is gone by the time of the click.
    if (auto* b = button->GetComponent<Button>())
      clicks_.push_back(b->onClick.Subscribe(
          [this, name, files] {
            if (files)
              ImportFile(name);
            else
              ShareRun(name);
          },
          this));
  }
}

std::vector<SceneObject*> SharedFilesPanel::FileButtons() const {
  return LiveChildren(filesView.Get());
}

std::vector<SceneObject*> SharedFilesPanel::RunButtons() const {
  return LiveChildren(runsView.Get());
}

void SharedFilesPanel::ShareRun(const std::string& level) {
  try {
    const std::string path = ShareBestRun(level);
    Refresh();
    WorkshopUi::Tell("The best run of " + level + " is shared as\n" + path);
  } catch (const std::exception& e) {
    WorkshopUi::Tell(e.what());
  }
}

void SharedFilesPanel::ImportFile(const std::string& fileName) {
  // Only a bare file name is joined to the folder; a name that is not one is dropped without a
  // message.
  if (!fs::IsPlainFileName(fileName)) return;
  const std::string path = fs::Join(SharedFolderPath(), fileName);
  // The extension alone picks the kind of import, and a file with neither ending does nothing.
  if (fileName.ends_with(kSharedRunExtension)) {
    try {
      const std::string level = ImportRun(path);
      WorkshopUi::Tell("The run of " + level + " is imported: watch it from the level selection.");
    } catch (const std::exception& e) {
      WorkshopUi::Tell(e.what());
    }
    return;
  }
  if (fileName.ends_with(kSharedPlaneExtension)) ImportPlane(path);
}

// Reads the plane and settles its unbought parts before anything is saved. The import is held by
// shared_ptr because the question's answer needs it after this method has returned.
void SharedFilesPanel::ImportPlane(const std::string& path) {
  std::shared_ptr<PlaneImport> import;
  try {
    import = std::make_shared<PlaneImport>(PrepareImport(path));
  } catch (const std::exception& e) {
    WorkshopUi::Tell(e.what());
    return;
  }
  const std::string& name = import->shared.plane.PlanePresentationData.PlaneName;
  if (import->toBuy.empty()) {
    AskName(import);
    return;
  }
  const int crystals = import->CrystalsToBuy();
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  // Checked before asking, so a player short of crystals is told the cost and the balance and the
  // import ends here.
  if (!store.CanAffordCrystals(crystals)) {
    WorkshopUi::Tell(name + " uses parts you have not bought: " + PartList(*import) + ". They cost " +
                     std::to_string(crystals) + " crystals; you have " +
                     std::to_string(store.GetCrystalsCurrency()) + ".");
    return;
  }
  WorkshopUi::Ask(name + " uses parts you have not bought: " + PartList(*import) + ".\nBuy them for " +
                      std::to_string(crystals) + (crystals == 1 ? " crystal" : " crystals") + " and go on?",
                  *this, [this, import] {
                    // The purchase comes before the name and price questions, so a refusal at one
                    // of those comes after it. If buying throws, the chain stops and the name is
                    // not asked.
                    try {
                      BuyPartsToImport(*import);
                    } catch (const std::exception& e) {
                      WorkshopUi::Tell(e.what());
                      return;
                    }
                    AskName(import);
                  });
}

// Both answers go on to AskPrice and differ only in the name: yes keeps the plane's own name and
// replaces the saved one, no takes the free name. Without a dialog in the scene the import ends
// here, with nothing saved.
void SharedFilesPanel::AskName(const std::shared_ptr<PlaneImport>& import) {
  const std::string name = import->shared.plane.PlanePresentationData.PlaneName;
  if (!import->nameTaken) {
    AskPrice(import, name);
    return;
  }
  // Picked before the question because its text already tells the player this name.
  const std::string other = FreePlaneName(name);
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  if (!dialog) return;
  dialog->ShowDialog("A plane named " + name +
                         " is already saved. Replace it?\nNo keeps both: the import is saved as " + other +
                         ".",
                     WhileAlive(*this, [this, import, name] { AskPrice(import, name); }),
                     WhileAlive(*this, [this, import, other] { AskPrice(import, other); }));
}

// Last step of the chain, and the one that saves. saveAs is captured by copy, since the answer
// comes after the caller's string may be gone.
void SharedFilesPanel::AskPrice(const std::shared_ptr<PlaneImport>& import, const std::string& saveAs) {
  WorkshopUi::Ask(
      "Import " + saveAs + " for " + FormatDollars(import->price) + "?", *this, [this, import, saveAs] {
        try {
          // On an exception the player sees the reason and the lists are left as they were.
          SaveImportedPlane(*import, saveAs);
        } catch (const std::exception& e) {
          WorkshopUi::Tell(e.what());
          return;
        }
        Refresh();
        // Lists of saved planes elsewhere in the scene are refreshed too, so the new plane appears
        // in them without reloading the scene.
        for (SavedPlanePanelPopulator* list : GetScene()->FindComponents<SavedPlanePanelPopulator>(true))
          list->RefreshView();
        WorkshopUi::Tell(saveAs + " is imported: it is in Your planes.");
      });
}

}  // namespace sw
