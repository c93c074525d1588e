#pragma once
// Fills the plane model's link that the workshop serves: a freshly built part's first placement
// control is switched off, so a loaded plane ignores placement until a part is picked up; and the
// physics' mesh colliders find their mesh through the renderer on their object (the paint ray's
// texture coordinates come from it). Called
// once at start-up by InstallGameLinks (startup/GameLinks.h).
namespace sw {

void InstallWorkshopLinks();

}  // namespace sw
