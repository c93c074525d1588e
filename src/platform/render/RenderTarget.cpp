/*
 * Manages a framebuffer with a colour and a depth texture, built only when needed. The constructor
 * and Resize just check and store the size, so they work without a context. Bind, ReadPixels and
 * the name getters all go through Ensure, which builds the objects if they are missing or the
 * context has changed. The stored generation tells which context the names belong to.
 */
#include "platform/render/RenderTarget.h"

#include <string>

#include "platform/render/Gl.h"
#include "platform/render/RenderError.h"

namespace sw {
namespace {
void CheckTargetSize(int width, int height) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    throw RenderError("RenderTarget: size " + std::to_string(width) + "x" + std::to_string(height) +
                      " is out of range (1..16384 each)");
}
}  // namespace

RenderTarget::RenderTarget(int width, int height) {
  CheckTargetSize(width, height);
  width_ = width;
  height_ = height;
}

RenderTarget::~RenderTarget() {
  Release();
}

void RenderTarget::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  // Checked before the release, so a refused size leaves the target and its picture as they were.
  CheckTargetSize(width, height);
  Release();
  width_ = width;
  height_ = height;
}

void RenderTarget::Release() noexcept {
  // Names are deleted only in the context that made them; in a newer one the same numbers may
  // belong to other objects.
  if (generation_ && generation_ == gl::Generation()) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &color_);
    glDeleteTextures(1, &depth_);
  }
  fbo_ = color_ = depth_ = 0;
  generation_ = 0;
}

// When it builds, this changes the current texture and framebuffer bindings, so even a name getter
// can do so on first use.
void RenderTarget::Ensure() {
  if (!gl::HasContext()) throw RenderError("RenderTarget: drawing needs an open window");
  if (generation_ == gl::Generation() && fbo_) return;
  fbo_ = color_ = depth_ = 0;  // any old names belonged to a context that has gone
  // Set before the objects are made, because Release deletes them only if the generation matches;
  // the failure path below relies on that.
  generation_ = gl::Generation();

  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering at a border from mixing in the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Depth as a texture, so full-screen passes (depth of field) can read it. Nearest filtering:
  // GLES 3 cannot filter depth textures.
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width_, height_, 0, GL_DEPTH_STENCIL,
               GL_UNSIGNED_INT_24_8, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // Zeroes the names, so the next call tries again; the size stays and is used in the message.
    Release();
    throw RenderError("RenderTarget " + std::to_string(width_) + "x" + std::to_string(height_) +
                      ": framebuffer incomplete (status " + std::to_string(status) + ")");
  }
  gl::CheckError("RenderTarget creation");
}

void RenderTarget::Bind() {
  Ensure();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The viewport is not restored afterwards; whoever draws elsewhere next sets their own.
  glViewport(0, 0, width_, height_);
}

Texture RenderTarget::ReadPixels() {
  Ensure();
  Texture out(width_, height_, {}, "RenderTarget");
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.MutableData().data());
  gl::CheckError("RenderTarget read-back");
  return out;
}

unsigned RenderTarget::ColorTextureName() {
  Ensure();
  return color_;
}

unsigned RenderTarget::DepthTextureName() {
  Ensure();
  return depth_;
}

unsigned RenderTarget::FramebufferName() {
  Ensure();
  return fbo_;
}

}  // namespace sw
