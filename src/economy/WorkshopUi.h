#pragma once
// Small helpers the workshop's money-desk and shop components share: questions and messages
// through the scene's confirmation dialog, showing and hiding panels, the first text of a
// button, and icons read from the saved textures folder.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sw {

class Component;
class GuiHider;
class SceneObject;
class Text;
class Texture;

namespace WorkshopUi {

// A yes/no question; `yes` runs only on yes. Without a dialog in the scene the question is logged
// and nothing happens.
void Ask(std::string_view question, std::function<void()> yes);
// The same for an answer that belongs to `owner`: `yes` runs only if the owner still exists when
// the player answers.
void Ask(std::string_view question, const Component& owner, std::function<void()> yes);
// A message with one acknowledging button (a failure the player must know about). Without a
// dialog it is logged.
void Tell(std::string_view message);
// Tell, but a message already told by the scene's dialog is not told again (a shop that rebuilds).
void TellOncePerScene(std::string_view message);

// The player's money for what a panel shows and which buttons can be pressed. When
// PlayerData.json cannot be read (a workshop opened without start-up provisioning) it is 0, so
// nothing can be bought, and the reason is logged once per scene.
float MoneyForDisplay();

// Shows or hides a panel: through its hider when it has one, else by activating its object.
void SetShown(GuiHider* hider, SceneObject* object, bool shown);
bool IsShown(GuiHider* hider, SceneObject* object);

// The first Text in the object's subtree (the object itself first), or nullptr.
Text* FirstText(SceneObject& object);
// Sets the first text of the object's subtree, if it has one.
void SetFirstText(SceneObject& object, std::string_view text);
// Activates or deactivates child `index` of `object`, when it has that child.
void SetChildActive(SceneObject& object, std::size_t index, bool active);

// Textures/<name> of the persistent folder as a 256 × 256 icon, registered with the texture
// library under IconTextureName(name) so that dropdowns can name it. Read from the file each
// time (a plane's picture is redrawn when it is bought again). nullptr, logged, when it cannot be
// read.
std::shared_ptr<Texture> LoadIconSprite(std::string_view name);
std::string IconTextureName(std::string_view name);
inline constexpr int kIconSize = 256;  // pixels per side of every icon texture

}  // namespace WorkshopUi
}  // namespace sw
