// The sound system of a program that never plays a sound (skywright-sim): the part of OpenAL the
// audio module calls, as a machine without any sound device would answer it. A program links this
// file's library (sw_nosound) instead of OpenAL and so loads no sound libraries at start-up.
//
// No device can be opened (alcOpenDevice gives none), so the audio module goes silent the way it
// does on such a machine; everything else does nothing and reports no error.
#include <AL/al.h>
#include <AL/alc.h>

extern "C" {

AL_API void AL_APIENTRY alBufferData(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei) {}
AL_API void AL_APIENTRY alDeleteBuffers(ALsizei, const ALuint*) {}
AL_API void AL_APIENTRY alDeleteSources(ALsizei, const ALuint*) {}
AL_API void AL_APIENTRY alDistanceModel(ALenum) {}
AL_API void AL_APIENTRY alGenBuffers(ALsizei n, ALuint* buffers) {
  for (ALsizei i = 0; i < n; ++i) buffers[i] = 0;
}
AL_API void AL_APIENTRY alGenSources(ALsizei n, ALuint* sources) {
  for (ALsizei i = 0; i < n; ++i) sources[i] = 0;
}
AL_API ALenum AL_APIENTRY alGetError(void) {
  return AL_NO_ERROR;
}
AL_API void AL_APIENTRY alGetSourcef(ALuint, ALenum, ALfloat* value) {
  *value = 0;
}
AL_API void AL_APIENTRY alGetSourcei(ALuint, ALenum, ALint* value) {
  *value = 0;
}
AL_API void AL_APIENTRY alListener3f(ALenum, ALfloat, ALfloat, ALfloat) {}
AL_API void AL_APIENTRY alListenerf(ALenum, ALfloat) {}
AL_API void AL_APIENTRY alListenerfv(ALenum, const ALfloat*) {}
AL_API void AL_APIENTRY alSource3f(ALuint, ALenum, ALfloat, ALfloat, ALfloat) {}
AL_API void AL_APIENTRY alSourcePause(ALuint) {}
AL_API void AL_APIENTRY alSourcePlay(ALuint) {}
AL_API void AL_APIENTRY alSourceStop(ALuint) {}
AL_API void AL_APIENTRY alSourcef(ALuint, ALenum, ALfloat) {}
AL_API void AL_APIENTRY alSourcei(ALuint, ALenum, ALint) {}

ALC_API ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice*) {
  return ALC_FALSE;
}
ALC_API ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice*, const ALCint*) {
  return nullptr;
}
ALC_API void ALC_APIENTRY alcDestroyContext(ALCcontext*) {}
ALC_API void ALC_APIENTRY alcGetIntegerv(ALCdevice*, ALCenum, ALCsizei size, ALCint* values) {
  for (ALCsizei i = 0; i < size; ++i) values[i] = 0;
}
ALC_API void* ALC_APIENTRY alcGetProcAddress(ALCdevice*, const ALCchar*) {
  return nullptr;
}
ALC_API const ALCchar* ALC_APIENTRY alcGetString(ALCdevice*, ALCenum) {
  return "";
}
ALC_API ALCboolean ALC_APIENTRY alcIsExtensionPresent(ALCdevice*, const ALCchar*) {
  return ALC_FALSE;
}
ALC_API ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext*) {
  return ALC_FALSE;
}
ALC_API ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar*) {
  return nullptr;
}

}  // extern "C"
