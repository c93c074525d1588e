#pragma once
// Fills the plane model's links that flight serves: the active plane (ActivePlaneManager), the
// launch of a gun's projectiles (the plane root's body velocity plus the muzzle's x axis times
// the gun's muzzle speed, and the damage override), and the scaling of part box colliders. Called
// once at start-up by InstallGameLinks (startup/GameLinks.h).
namespace sw {

void InstallFlightLinks();

}  // namespace sw
