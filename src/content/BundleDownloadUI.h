#pragma once
// The download window of the start-up screen: a header, one line per download with its caption
// and a progress bar, and the continue button. A line turns green when its download finished and
// red when it failed.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;
class Image;
class Slider;
class Text;

class BundleDownloadUI : public Component {
 public:
  SW_COMPONENT(BundleDownloadUI)

  // One status line.
  struct DownloadStatusUI {
    Handle<Slider> slider;          // the first progress bar among the line's children
    Handle<Text> textHeader;        // the first text among them
    Handle<Image> backgroundImage;  // the image on the line itself
    void SetDownloadProgress(float progress);
    void SetTextHeader(std::string_view text);
    void SetComplete(bool success);
  };

  ObjectRef<SceneObject> canvas;                                        // the window, shown and hidden
  ObjectRef<SceneObject> container;                                     // holds the lines
  std::string downloadStatusPanel = "Templates/UI/DownloadStatusLine";  // template of one line
  ObjectRef<Button> confirmButton;
  ObjectRef<Text> headerText;
  ObjectRef<SceneObject> finishedMark;  // shown once every download has ended (optional)
  std::map<std::string, DownloadStatusUI> downloadStatusPanels;  // by download ID

  void Reflect(FieldVisitor& v) override;

  void CreateDownloadStatusUI(const std::string& id, std::string_view header);
  void SetHeaderText(std::string_view text);
  void SetProgress(const std::string& downloadID, float progress);
  void OnDownloadComplete(const std::string& downloadID, bool success);
  void EnableConfirmButton(bool enabled);
  // Every download has ended: the header says so and the mark shows.
  void ShowFinished(std::string_view header);
  void OpenUI();
  void CloseUI();
  bool IsOpen() const;
  // The header as shown (tests).
  std::string HeaderText() const;
};

}  // namespace sw
