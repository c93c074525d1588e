#pragma once
// The economy's side of the remembered last plane: the workshop bill (the cost tracker's
// entries) is captured with the plane and entered again when the plane is rebuilt.
namespace sw {
// Makes the cost tracker the bill LastPlaneTracker captures and restores.
void InstallLastPlaneBill();
}  // namespace sw
