#pragma once
// Failures of the window, the GL context, shaders, textures and image files. The message names
// the file or object concerned and says what went wrong.
#include <stdexcept>
#include <string>

namespace sw {

class RenderError : public std::runtime_error {
 public:
  explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sw
