/*
 * Gives the workshop's panels common routes to the confirmation dialog, the player's money, panel
 * visibility, button labels and icon textures. The owner form of Ask wraps its callback and passes
 * it to the plain form, and TellOncePerScene filters what reaches Tell. An absent dialog,
 * unreadable money or an unreadable icon is logged and ends in no action or a fallback value.
 * TellOncePerScene and MoneyForDisplay keep static state between calls to limit repeats.
 */
#include "economy/WorkshopUi.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/ConfirmationDialog.h"
#include "shared/GuiHider.h"
#include "shared/TextureFile.h"

namespace sw::WorkshopUi {

void Ask(std::string_view question, std::function<void()> yes) {
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  if (!dialog) {
    Log::Warning("workshop question not asked (no dialog): " + std::string(question));
    return;
  }
  dialog->ShowDialog(question, std::move(yes), [] {});
}

void Ask(std::string_view question, const Component& owner, std::function<void()> yes) {
  // The callback holds a handle instead of a reference because the owner may be gone by the time
  // the player answers; the answer is then dropped. The second test covers an owner that still
  // exists but is already being destroyed.
  Ask(question, [handle = Handle<Component>::FromId(owner.RegistryId()), yes = std::move(yes)] {
    const Component* alive = handle.Get();
    if (alive && !alive->IsBeingDestroyed()) yes();
  });
}

void Tell(std::string_view message) {
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  if (!dialog) {
    Log::Warning("workshop message not shown (no dialog): " + std::string(message));
    return;
  }
  dialog->ShowDialog(message, [] {});
}

void TellOncePerScene(std::string_view message) {
  // Remembered by the scene's dialog: a handle, so a dialog of a later scene is never mistaken for it.
  static Handle<Component> toldBy;
  static std::vector<std::string> told;
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  // A different dialog starts a fresh list. With no dialog the list is emptied on every call, so
  // the message is not held back and Tell logs it each time.
  if (!dialog || toldBy.Get() != dialog) {
    toldBy = dialog ? Handle<Component>::FromId(dialog->RegistryId()) : Handle<Component>();
    told.clear();
  }
  if (std::find(told.begin(), told.end(), message) != told.end()) return;
  told.emplace_back(message);
  Tell(message);
}

float MoneyForDisplay() {
  static const Scene* reported = nullptr;  // the scene whose failure was logged last
  try {
    return PlayerDataPersistence::Instance().GetPlayerMoney();
  } catch (const std::exception& e) {
    const Scene* scene = &Engine::Get().ActiveScene();
    if (reported != scene)
      Log::Error(std::string("workshop: the money cannot be read, 0 is shown: ") + e.what());
    reported = scene;
    return 0;
  }
}

void SetShown(GuiHider* hider, SceneObject* object, bool shown) {
  // The hider takes precedence: `object` is touched only when there is no hider, and with neither
  // nothing happens.
  if (hider) {
    if (shown) {
      hider->ShowCanvas();
    } else {
      hider->HideCanvas();
    }
  } else if (object) {
    object->SetActive(shown);
  }
}

bool IsShown(GuiHider* hider, SceneObject* object) {
  if (hider) return hider->IsShowing();
  return object && object->ActiveInHierarchy();
}

Text* FirstText(SceneObject& object) {
  return object.GetComponentInChildren<Text>(true);
}

void SetFirstText(SceneObject& object, std::string_view text) {
  if (Text* t = FirstText(object)) t->text = std::string(text);
}

void SetChildActive(SceneObject& object, std::size_t index, bool active) {
  if (index < object.GetTransform().ChildCount())
    object.GetTransform().GetChild(index)->Object().SetActive(active);
}

std::string IconTextureName(std::string_view name) {
  // "Glider" gives "SavedTextures/Glider". This is a name in the texture library, not the path the
  // pixels are read from.
  return "SavedTextures/" + std::string(name);
}

std::shared_ptr<Texture> LoadIconSprite(std::string_view name) {
  try {
    const TexturePixels pixels = UtilsPersistence::LoadTexture(name, kIconSize, kIconSize);
    auto texture = std::make_shared<Texture>(
        Texture::FromRaw(pixels.rgba, pixels.width, pixels.height, IconTextureName(name)));
    // Comes after the read and the texture's creation, so if either throws, nothing is registered
    // under the name.
    TextureLibrary::Register(IconTextureName(name), texture);
    return texture;
  } catch (const std::exception& e) {
    Log::Warning("icon '" + std::string(name) + "' not shown: " + e.what());
    return nullptr;
  }
}

}  // namespace sw::WorkshopUi
