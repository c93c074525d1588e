#pragma once
// Every link a lower layer has to a higher one, filled in one place: the plane model's links
// (served by flight and the workshop) and the remembered last plane's bill (served by the
// economy). They are installed once when the program starts, before main; the game checks them
// before its first scene, so a missing one stops start-up with its name.
#include <string>
#include <vector>

namespace sw {

// Fills every link (again: a test that changed links puts the game's back this way).
void InstallGameLinks();
// The names of the links the game needs that are empty; none when all are filled.
std::vector<std::string> MissingGameLinks();
// Throws std::runtime_error naming every missing link.
void CheckGameLinks();

}  // namespace sw
