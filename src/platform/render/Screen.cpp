#include "platform/render/Screen.h"

namespace sw {

void Screen::SetSize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

}  // namespace sw
