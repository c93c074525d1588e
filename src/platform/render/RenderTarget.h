#pragma once
// An offscreen picture that cameras draw into: a colour texture with a depth texture (a GL
// framebuffer object), read back to the CPU as a Texture. The painting panel, previews and
// screenshots use it; the renderer also draws each frame into one before showing it.
//
// The GL objects are made on first use and remade when the size changes or the context is new.
#include <cstdint>

#include "platform/render/Texture.h"

namespace sw {

class RenderTarget {
 public:
  // Size in pixels, 1 to 16384 each; throws RenderError.
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Resize(int width, int height);

  // Binds the framebuffer for drawing and sets the viewport to all of it. Needs a current context.
  void Bind();
  // The colour contents as a texture: row 0 is the bottom of the picture. Needs a context.
  Texture ReadPixels();
  // The GL name of the colour texture (for showing the picture in a widget).
  unsigned ColorTextureName();
  // The GL name of the depth texture (24-bit depth with stencil; sampled with nearest filtering).
  unsigned DepthTextureName();
  unsigned FramebufferName();

 private:
  void Ensure();
  void Release() noexcept;

  int width_ = 0;
  int height_ = 0;
  unsigned fbo_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace sw
