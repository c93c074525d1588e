/*
 * Keeps the process-wide context state that GPU object owners consult before making GL calls, and
 * turns recorded GL errors into exceptions.
 */
#include "platform/render/Gl.h"

#include <cstdio>

#include "platform/render/RenderError.h"

namespace sw::gl {
namespace {
std::uint64_t g_generation = 0;
std::uint64_t g_counter = 0;
bool g_es = false;
}  // namespace

std::uint64_t Generation() {
  return g_generation;
}
bool HasContext() {
  return g_generation != 0;
}
void BeginContext() {
  // The counter never restarts, so successive windows get 1, then 2, and an old object's
  // generation can't match a new context.
  g_generation = ++g_counter;
}
void EndContext() {
  g_generation = 0;
}
bool IsEs() {
  return g_es;
}
void SetEs(bool es) {
  g_es = es;
}

void CheckError(const char* what) {
  const GLenum e = glGetError();
  if (e == GL_NO_ERROR) return;
  // GL can hold several error flags; leftovers would be blamed on the next check.
  while (glGetError() != GL_NO_ERROR) {
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
  throw RenderError(std::string(what) + ": GL error " + code);
}

}  // namespace sw::gl
