#pragma once
// The one sound output of the game, opened on first use.
//
// Every sound call in this module opens the default output device the first time it needs it.
// When there is none (a machine without a sound card, a server) the game runs silent: sources
// still keep their state and their playback clock, nothing is heard, and Available() is false.
// Tests render into memory instead through the loopback device (OpenLoopback, Render).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

class AudioDevice {
 public:
  enum class Mode {
    Closed,    // not opened yet: the next sound call opens the default device
    Default,   // the system's default output
    Loopback,  // mixing into memory for tests (Render)
    Silent,    // no output: sources keep their state but nothing is mixed
  };

  // Opens the default device if nothing is open yet. True when sound is being mixed (default or
  // loopback device), false when the game runs silent.
  static bool Available();
  static Mode CurrentMode();
  // The output device's name; "" when silent or closed.
  static std::string Name();
  // Mixing rate of the open device in Hz (typically 44100 or 48000); 0 when silent or closed.
  static int SampleRate();

  // Replaces the output with a loopback device mixing stereo float samples at `sampleRate` Hz.
  // False (and silent) when the loopback extension or that format is missing.
  static bool OpenLoopback(int sampleRate = 44100);
  // Closes any output; from now on everything plays silently until Close().
  static void OpenSilent();
  // Closes the output and frees every source and buffer on it. The next sound call opens the
  // default device again. Sources and clips that outlive the device make new ones as needed.
  static void Close();

  // Loopback only: mixes the next `frames` frames of everything playing and returns them as
  // interleaved stereo floats (left, right, left, ...; full scale is 1). Empty in other modes.
  static std::vector<float> Render(std::size_t frames);

  // OpenAL sources and buffers alive on the current device (tests and the debug overlay).
  static std::size_t LiveSourceCount();
  static std::size_t LiveBufferCount();
};

}  // namespace sw
