#pragma once
// Pictures for buttons, drawn by the game itself: a plane or a part seen from the side, alone on a
// clear background, 256 × 256 pixels.
//   - A plane's own picture is drawn when it is bought and written to the saved textures folder
//     (raw RGBA, as every texture of the game) under PlanePictureName(planeName), so its buttons
//     can show it in every later session.
//   - A part's picture shows on its shop button when its catalogue entry names no icon; it is
//     drawn once per template and kept in memory.
//
// Drawing needs the game's window (or the offscreen one of a headless run that takes
// screenshots); without one no picture is made and the buttons keep their template's look.
#include <memory>
#include <string>
#include <string_view>

namespace sw {

class SceneObject;
class Texture;
struct PlanePartData;

namespace PlanePicture {

// The plane under `root` drawn now, not written anywhere (the save panel's preview); nullptr
// when it cannot be drawn.
std::shared_ptr<Texture> Draw(SceneObject* root);

// Draws the plane under `root` and writes the picture. Returns the texture name, or "" when no
// picture could be made (no window, no meshes, a write error: logged).
std::string Render(SceneObject* root, std::string_view planeName);

// The picture of the part template `part` names (its scale and paint applied), or nullptr when
// none can be drawn. Drawn the first time a template is asked for, then taken from memory.
std::shared_ptr<Texture> PartIcon(const PlanePartData& part);

}  // namespace PlanePicture
}  // namespace sw
