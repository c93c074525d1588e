/*
 * Shows the state of the downloads in a window whose objects are set in the scene.
 * CreateDownloadStatusUI builds a line from a template and files it under the download's ID;
 * SetProgress and OnDownloadComplete then find the line by that ID. Each reference is tested
 * before use, so a window with parts missing shows less but does not stop the downloads.
 */
#include "content/BundleDownloadUI.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sw {

SW_REGISTER_COMPONENT(BundleDownloadUI)

namespace {
constexpr Color kLineRunning{0.93f, 0.95f, 0.98f, 1};
constexpr Color kLineDone{0.62f, 0.86f, 0.6f, 1};
constexpr Color kLineFailed{0.95f, 0.55f, 0.52f, 1};
}  // namespace

void BundleDownloadUI::DownloadStatusUI::SetDownloadProgress(float progress) {
  if (Slider* s = slider.Get()) s->SetValueWithoutNotify(progress);
}

void BundleDownloadUI::DownloadStatusUI::SetTextHeader(std::string_view text) {
  if (Text* t = textHeader.Get()) t->text = std::string(text);
}

// The last progress shown may be below 1, so success fills the bar. A failed line keeps its bar
// where the download stopped.
void BundleDownloadUI::DownloadStatusUI::SetComplete(bool success) {
  if (success) SetDownloadProgress(1);
  if (Image* i = backgroundImage.Get()) i->color = success ? kLineDone : kLineFailed;
}

void BundleDownloadUI::Reflect(FieldVisitor& v) {
  v("canvas", canvas);
  v("container", container);
  v("downloadStatusPanel", downloadStatusPanel);
  v("confirmButton", confirmButton);
  v("headerText", headerText);
  v("finishedMark", finishedMark);
}

// When no line can be made, no entry is stored, and later reports for that ID change nothing.
void BundleDownloadUI::CreateDownloadStatusUI(const std::string& id, std::string_view header) {
  SceneObject* parent = container.Get();
  Scene* scene = GetScene();
  if (parent == nullptr || scene == nullptr) return;
  SceneObject* line = nullptr;
  // A template that cannot be found or built costs only this line; the error is logged and the
  // caller carries on.
  try {
    line = scene->Instantiate(Templates::Get(downloadStatusPanel), &parent->GetTransform());
  } catch (const std::exception& e) {
    Log::Error(std::string("the download window cannot show a line: ") + e.what());
    return;
  }
  line->SetName(id);
  DownloadStatusUI status;
  // The line's parts are looked up once here and kept as handles, which the setters test at each
  // use.
  status.slider = Handle<Slider>(line->GetComponentInChildren<Slider>(true));
  status.textHeader = Handle<Text>(line->GetComponentInChildren<Text>(true));
  status.backgroundImage = Handle<Image>(line->GetComponent<Image>());
  if (Image* i = status.backgroundImage.Get()) i->color = kLineRunning;
  status.SetTextHeader(header);
  status.SetDownloadProgress(0);
  // With an ID already present, the new line replaces the old one as the target of later reports.
  downloadStatusPanels[id] = status;
}

void BundleDownloadUI::SetHeaderText(std::string_view text) {
  if (Text* t = headerText.Get()) t->text = std::string(text);
}

std::string BundleDownloadUI::HeaderText() const {
  const Text* t = headerText.Get();
  return t ? t->text : "";
}

void BundleDownloadUI::SetProgress(const std::string& downloadID, float progress) {
  // An ID without a line is ignored.
  if (auto it = downloadStatusPanels.find(downloadID); it != downloadStatusPanels.end())
    it->second.SetDownloadProgress(progress);
}

void BundleDownloadUI::OnDownloadComplete(const std::string& downloadID, bool success) {
  if (auto it = downloadStatusPanels.find(downloadID); it != downloadStatusPanels.end())
    it->second.SetComplete(success);
}

void BundleDownloadUI::ShowFinished(std::string_view header) {
  SetHeaderText(header);
  if (SceneObject* mark = finishedMark.Get()) mark->SetActive(true);
}

void BundleDownloadUI::EnableConfirmButton(bool enabled) {
  if (Button* b = confirmButton.Get()) b->interactable = enabled;
}

void BundleDownloadUI::OpenUI() {
  if (SceneObject* c = canvas.Get()) c->SetActive(true);
}

void BundleDownloadUI::CloseUI() {
  if (SceneObject* c = canvas.Get()) c->SetActive(false);
}

// Reads the canvas object's own active flag; without a canvas the window counts as closed.
bool BundleDownloadUI::IsOpen() const {
  const SceneObject* c = canvas.Get();
  return c != nullptr && c->ActiveSelf();
}

}  // namespace sw
