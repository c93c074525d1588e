#pragma once
// The pure colours the render tests paint and read back.
#include "platform/render/Texture.h"

namespace sw::palette {

inline const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

}  // namespace sw::palette
