#pragma once
// Inside the audio module only: the OpenAL context and the bookkeeping of its sources and buffers.
// Game code never includes this header (it sees AudioDevice, AudioSource, AudioClip).
//
// Every OpenAL name belongs to one opening of a device, told apart by its generation. A name kept
// from an older generation is dead: its device freed it on closing and it must not be used or
// deleted again.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>

namespace sw::audio_detail {

// Opens the default device if nothing is open; true when an OpenAL context is current.
bool EnsureContext();
// The current generation; changes whenever a device is opened or closed.
std::uint32_t Generation();

// A new source or buffer on the current context, or 0 when there is none or OpenAL refuses.
ALuint NewSource();
ALuint NewBuffer();
// Frees a name made in `generation`; names of older generations are left alone.
void FreeSource(ALuint source, std::uint32_t generation);
void FreeBuffer(ALuint buffer, std::uint32_t generation);

// Clears OpenAL's error flag; true when it held an error.
bool HadError();

// Pushes the listener's volume and placement to the current context (after opening, and when the
// listener changes).
void ApplyListener();

}  // namespace sw::audio_detail
