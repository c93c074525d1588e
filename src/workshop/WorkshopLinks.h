#pragma once
// Fills the plane model's link that the workshop serves: a freshly built part's first placement
// control is switched off, so a loaded plane ignores placement until a part is picked up. Called
// once at start-up by InstallGameLinks (startup/GameLinks.h).
namespace sw {

void InstallWorkshopLinks();

}  // namespace sw
