#pragma once
// Fills the plane model's link that the workshop serves: a freshly built part's first placement
// control is switched off, so a loaded plane ignores placement until a part is picked up. Runs
// once at start-up from a static initialiser; tests that reset the links call it again.
namespace sw {

void InstallWorkshopLinks();

}  // namespace sw
