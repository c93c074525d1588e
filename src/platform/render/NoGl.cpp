// OpenGL of a program that never opens a window (skywright-sim), linked with NoWindow.cpp: the
// functions the renderer calls, doing nothing. Without a window no GL context is ever current and
// the renderer draws nothing, so none of them is meant to be reached; they stand in so that the
// program links without loading the GL dispatch libraries at start-up, as NoWindow.cpp does for
// SDL's. Programs that open windows get the real functions through the window library.
#include "platform/render/Gl.h"

// The results a context-less call would give: no error, no object, no uniform, no string.
void APIENTRY glActiveTexture(GLenum) {}
void APIENTRY glAttachShader(GLuint, GLuint) {}
void APIENTRY glBindAttribLocation(GLuint, GLuint, const GLchar*) {}
void APIENTRY glBindBuffer(GLenum, GLuint) {}
void APIENTRY glBindFramebuffer(GLenum, GLuint) {}
void APIENTRY glBindTexture(GLenum, GLuint) {}
void APIENTRY glBindVertexArray(GLuint) {}
void APIENTRY glBlendFunc(GLenum, GLenum) {}
void APIENTRY glBlendFuncSeparate(GLenum, GLenum, GLenum, GLenum) {}
void APIENTRY glBlitFramebuffer(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {}
void APIENTRY glBufferData(GLenum, GLsizeiptr, const void*, GLenum) {}
GLenum APIENTRY glCheckFramebufferStatus(GLenum) {
  return 0;
}
void APIENTRY glClear(GLbitfield) {}
void APIENTRY glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glColorMask(GLboolean, GLboolean, GLboolean, GLboolean) {}
void APIENTRY glCompileShader(GLuint) {}
GLuint APIENTRY glCreateProgram() {
  return 0;
}
GLuint APIENTRY glCreateShader(GLenum) {
  return 0;
}
void APIENTRY glCullFace(GLenum) {}
void APIENTRY glDeleteBuffers(GLsizei, const GLuint*) {}
void APIENTRY glDeleteFramebuffers(GLsizei, const GLuint*) {}
void APIENTRY glDeleteProgram(GLuint) {}
void APIENTRY glDeleteShader(GLuint) {}
void APIENTRY glDeleteTextures(GLsizei, const GLuint*) {}
void APIENTRY glDeleteVertexArrays(GLsizei, const GLuint*) {}
void APIENTRY glDepthFunc(GLenum) {}
void APIENTRY glDepthMask(GLboolean) {}
void APIENTRY glDisable(GLenum) {}
void APIENTRY glDrawArrays(GLenum, GLint, GLsizei) {}
void APIENTRY glDrawBuffers(GLsizei, const GLenum*) {}
void APIENTRY glDrawElements(GLenum, GLsizei, GLenum, const void*) {}
void APIENTRY glEnable(GLenum) {}
void APIENTRY glEnableVertexAttribArray(GLuint) {}
void APIENTRY glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {}
void APIENTRY glFrontFace(GLenum) {}
void APIENTRY glGenBuffers(GLsizei, GLuint*) {}
void APIENTRY glGenFramebuffers(GLsizei, GLuint*) {}
void APIENTRY glGenTextures(GLsizei, GLuint*) {}
void APIENTRY glGenVertexArrays(GLsizei, GLuint*) {}
void APIENTRY glGenerateMipmap(GLenum) {}
GLenum APIENTRY glGetError() {
  return 0;
}
void APIENTRY glGetProgramInfoLog(GLuint, GLsizei, GLsizei*, GLchar*) {}
void APIENTRY glGetProgramiv(GLuint, GLenum, GLint*) {}
void APIENTRY glGetShaderInfoLog(GLuint, GLsizei, GLsizei*, GLchar*) {}
void APIENTRY glGetShaderiv(GLuint, GLenum, GLint*) {}
const GLubyte* APIENTRY glGetString(GLenum) {
  return nullptr;
}
GLint APIENTRY glGetUniformLocation(GLuint, const GLchar*) {
  return -1;
}
void APIENTRY glLinkProgram(GLuint) {}
void APIENTRY glPixelStorei(GLenum, GLint) {}
void APIENTRY glPolygonOffset(GLfloat, GLfloat) {}
void APIENTRY glReadBuffer(GLenum) {}
void APIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {}
void APIENTRY glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
void APIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
void APIENTRY glTexParameteri(GLenum, GLenum, GLint) {}
void APIENTRY glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {}
void APIENTRY glUniform1f(GLint, GLfloat) {}
void APIENTRY glUniform1i(GLint, GLint) {}
void APIENTRY glUniform2fv(GLint, GLsizei, const GLfloat*) {}
void APIENTRY glUniform3fv(GLint, GLsizei, const GLfloat*) {}
void APIENTRY glUniform4fv(GLint, GLsizei, const GLfloat*) {}
void APIENTRY glUniformMatrix3fv(GLint, GLsizei, GLboolean, const GLfloat*) {}
void APIENTRY glUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat*) {}
void APIENTRY glUseProgram(GLuint) {}
void APIENTRY glVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {}
void APIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) {}
