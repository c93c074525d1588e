#pragma once
// OpenGL for the renderer's own files (never for game code): the 3.3 core functions, linked
// directly through glvnd. Shaders stay within what GLSL ES 3.00 also accepts, so that a phone's
// GLES 3 context only needs another version line (see Shader.h).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>
#include <string>

namespace sw::gl {

// Every GL object remembers the context generation it was made in. Closing a window ends the
// generation: objects from it are then dropped without GL calls and made anew on next use.
std::uint64_t Generation();  // 0 while no context is current
bool HasContext();
void BeginContext();  // a window made its context current
void EndContext();    // the context is about to be destroyed

// Throws RenderError "<what>: GL error 0x<code>" when GL recorded an error since the last check.
void CheckError(const char* what);

// True for a context that speaks GLSL ES (a phone) rather than desktop GLSL.
bool IsEs();
void SetEs(bool es);

}  // namespace sw::gl
