// The game's short sounds, synthesised from scratch: interface clicks, coin sounds for buying and
// selling, an error buzz, reward sparkles, the level won and lost tunes, a crash, sparks, a part
// breaking off, a gun's shot and reload, and three loops (the engine hum, the wind and the strain of a loaded
// frame). Everything is computed from fixed seeds, so every run writes the same samples.
//
//   soundgen OUTPUT_DIR [TEST_DATA_DIR]
// writes OUTPUT_DIR/<Name>.wav (44.1 kHz, 16-bit mono) for each sound, and with TEST_DATA_DIR the
// known tones the audio tests decode. tools/make-sounds turns them into Ogg Vorbis.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;  // Hz
constexpr double kTau = 2 * std::numbers::pi;

using Signal = std::vector<double>;

std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// ---- building blocks ----

// xorshift32 noise in -1..1, the same on every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 4294967295.0 * 2 - 1;
  }

 private:
  std::uint32_t state_;
};

// A two-pole filter from the usual audio cookbook formulas (bilinear transform of the analogue
// prototypes): y = (b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2) / a0.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double frequency, double q) : kind_(kind) { Tune(frequency, q); }
  void Tune(double frequency, double q) {
    const double w = kTau * std::clamp(frequency, 10.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
      case Kind::LowPass:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        break;
      case Kind::HighPass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        break;
      case Kind::BandPass:  // peak gain 1
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  Kind kind_;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack then exponential decay: rises linearly over `attack` seconds, then falls by e every `decay`.
double Pluck(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A note that rises over `attack`, holds, and falls to silence over `release` at its end.
double Hold(double t, double length, double attack, double release) {
  if (t < 0 || t > length) return 0;
  double g = 1;
  if (t < attack) g = t / attack;
  if (t > length - release) g = std::min(g, (length - t) / release);
  return g;
}

// A bell or coin: frequency modulation with a non-integer ratio gives the clangy partials; the
// modulation index falls faster than the loudness, so the tone turns pure as it rings out.
double Bell(double t, double frequency, double decay, double ratio = 3.5, double index = 2.2) {
  if (t < 0) return 0;
  const double env = Pluck(t, 0.002, decay);
  const double mod = index * std::exp(-t / (decay * 0.4)) * std::sin(kTau * frequency * ratio * t);
  return env * std::sin(kTau * frequency * t + mod);
}

// A brassy tone: harmonic n at brightness^(n-1) / n, so a low brightness is mellow and a high one
// blares.
double Brass(double t, double frequency, double brightness, double vibrato = 0) {
  const double wobble = vibrato * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
  const double phase = kTau * frequency * t + wobble;
  double sum = 0;
  for (int n = 1; n <= 12 && n * frequency < kRate * 0.45; ++n)
    sum += std::pow(brightness, n - 1) * std::sin(n * phase) / n;
  return sum * 0.6;
}

// The frequency in Hz of a note by its MIDI number (69 is the A above middle C, 440 Hz).
double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds `voice(t)` starting at `start` seconds, for `length` seconds.
void Mix(Signal& out, double start, double length, const std::function<double(double)>& voice) {
  const std::size_t from = Frames(start);
  const std::size_t count = Frames(length);
  if (out.size() < from + count) out.resize(from + count);
  // The last 5 ms fade out, so a voice cut off while still ringing does not click.
  const std::size_t fade = std::min(count, Frames(0.005));
  for (std::size_t i = 0; i < count; ++i) {
    const double edge = i + fade >= count ? static_cast<double>(count - i) / fade : 1;
    out[from + i] += edge * voice(static_cast<double>(i) / kRate);
  }
}

// A small room: a few feedback delays (Schroeder's comb filters) mixed under the dry sound.
void Room(Signal& s, double wet, double tail) {
  s.resize(s.size() + Frames(tail));
  const double delays[] = {0.0297, 0.0371, 0.0411, 0.0437};  // seconds, mutually prime in samples
  Signal reverb(s.size());
  for (double d : delays) {
    const std::size_t n = Frames(d);
    Signal line(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) line[i] = s[i] + (i >= n ? 0.72 * line[i - n] : 0);
    for (std::size_t i = 0; i < s.size(); ++i) reverb[i] += line[i] * 0.25;
  }
  Biquad soften(Biquad::Kind::LowPass, 4000, 0.7);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += wet * soften(reverb[i]);
}

// Scales so the loudest sample reaches `peak` (of full scale), and fades the last few milliseconds.
void Finish(Signal& s, double peak, bool fadeTail = true) {
  double max = 0;
  for (double v : s) max = std::max(max, std::abs(v));
  if (max > 0)
    for (double& v : s) v *= peak / max;
  if (!fadeTail) return;
  const std::size_t fade = std::min(s.size(), Frames(0.01));
  for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
}

// Makes a loop of `length` seconds from a sound generated for `length + overlap` seconds whose
// slow changes repeat every `length`: the overlap is cross-faded (at equal power) over the start,
// so the last sample leads into the first as it led into the overlap.
Signal Loop(const Signal& longer, double length) {
  const std::size_t n = Frames(length);
  const std::size_t overlap = longer.size() - n;
  Signal out(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t i = 0; i < overlap && i < n; ++i) {
    const double x = static_cast<double>(i) / overlap;  // 0 at the loop point, 1 after the overlap
    out[i] =
        longer[i] * std::sin(x * std::numbers::pi / 2) + longer[n + i] * std::cos(x * std::numbers::pi / 2);
  }
  return out;
}

// ---- the sounds ----

// A soft tick for every button: a high blip with a breath of noise, 60 ms.
Signal Click() {
  Signal s;
  Noise noise(11);
  Biquad air(Biquad::Kind::HighPass, 3000, 0.7);
  Mix(s, 0, 0.06, [&](double t) {
    const double blip = std::sin(kTau * 1900 * t) * Pluck(t, 0.0008, 0.009);
    const double body = std::sin(kTau * 950 * t) * Pluck(t, 0.001, 0.006) * 0.5;
    return blip + body + 0.35 * air(noise.Next()) * Pluck(t, 0.0003, 0.002);
  });
  Finish(s, 0.5);
  return s;
}

// Money paid: two bright coins, the second a fourth above the first.
Signal Purchase() {
  Signal s;
  const auto low = [](double t) { return 0.7 * Bell(t, Midi(83), 0.12); };   // B5
  const auto high = [](double t) { return 0.9 * Bell(t, Midi(88), 0.22); };  // E6
  Mix(s, 0.0, 0.6, low);
  Mix(s, 0.07, 1.0, high);
  Room(s, 0.18, 0.25);
  Finish(s, 0.55);
  return s;
}

// A part sold: coins falling, three quick notes down the chord.
Signal Sell() {
  Signal s;
  const int notes[] = {88, 85, 81};  // E6, C#6, A5
  for (int i = 0; i < 3; ++i) {
    const double f = Midi(notes[i]);
    const double gain = 0.8 - 0.1 * i;
    Mix(s, 0.065 * i, 0.45, [f, gain](double t) { return gain * Bell(t, f, 0.1, 3.5, 1.6); });
  }
  Room(s, 0.15, 0.2);
  Finish(s, 0.5);
  return s;
}

// Not allowed: two low, rounded buzzes stepping down.
Signal Error() {
  Signal s;
  const double notes[] = {Midi(57), Midi(54)};  // A3, F#3
  for (int i = 0; i < 2; ++i) {
    const double f = notes[i];
    Biquad round(Biquad::Kind::LowPass, 1400, 0.8);
    Mix(s, 0.13 * i, 0.12, [f, &round](double t) {
      double square = 0;  // odd harmonics only: hollow and buzzy
      for (int n = 1; n <= 9; n += 2) square += std::sin(kTau * n * f * t) / n;
      return round(square) * Hold(t, 0.11, 0.004, 0.03);
    });
  }
  Finish(s, 0.35);
  return s;
}

// Something won: a sparkling arpeggio up the major chord, ringing out.
Signal Reward() {
  Signal s;
  const int notes[] = {84, 88, 91, 96};  // C6, E6, G6, C7
  for (int i = 0; i < 4; ++i) {
    const double f = Midi(notes[i]);
    Mix(s, 0.075 * i, 0.9, [f](double t) { return 0.8 * Bell(t, f, 0.28, 2.0, 1.2); });
  }
  Noise noise(21);
  Biquad shimmer(Biquad::Kind::HighPass, 6000, 0.7);
  Mix(s, 0.2, 0.6, [&](double t) { return shimmer(noise.Next()) * Pluck(t, 0.05, 0.15) * 0.15; });
  Room(s, 0.25, 0.3);
  Finish(s, 0.55);
  return s;
}

// Level won: a short brass fanfare climbing to a held major chord.
Signal LevelWon() {
  Signal s;
  struct Note {
    double start, length;
    int pitch;
  };
  const Note run[] = {{0.0, 0.14, 67}, {0.14, 0.14, 72}, {0.28, 0.14, 76}};  // G4 C5 E5
  for (const Note& n : run) {
    const double f = Midi(n.pitch);
    const double length = n.length;
    Mix(s, n.start, n.length + 0.05,
        [f, length](double t) { return Brass(t, f, 0.55) * Hold(t, length + 0.04, 0.012, 0.05); });
  }
  for (int pitch : {72, 76, 79, 84}) {  // C5 E5 G5 C6, held
    const double f = Midi(pitch);
    Mix(s, 0.44, 1.1, [f](double t) {
      const double swell = 0.45 + 0.25 * std::min(1.0, t / 0.25);  // brighter as it grows
      return 0.45 * Brass(t, f, swell, 0.004) * Hold(t, 1.1, 0.02, 0.45);
    });
  }
  Room(s, 0.22, 0.35);
  Finish(s, 0.6);
  return s;
}

// Level lost: a sad trombone sliding down, the last note wobbling as it fades.
Signal LevelLost() {
  Signal s;
  const int notes[] = {67, 66, 65};  // G4 F#4 F4
  for (int i = 0; i < 3; ++i) {
    const double f = Midi(notes[i]) / 2;
    Biquad mute(Biquad::Kind::LowPass, 900, 1.2);
    Mix(s, 0.3 * i, 0.3, [f, &mute](double t) { return mute(Brass(t, f, 0.7)) * Hold(t, 0.28, 0.02, 0.08); });
  }
  {
    const double f = Midi(64) / 2;  // E3, held with a slow wah
    Biquad mute(Biquad::Kind::LowPass, 900, 1.2);
    Mix(s, 0.9, 0.9, [f, &mute](double t) {
      mute.Tune(500 + 400 * (0.5 + 0.5 * std::cos(kTau * 4 * t)), 1.5);
      return mute(Brass(t, f, 0.7, 0.02)) * Hold(t, 0.9, 0.02, 0.4);
    });
  }
  Room(s, 0.2, 0.3);
  Finish(s, 0.45);
  return s;
}

// A crash: a deep thump, a burst of rumble, and a few crackles of breaking parts.
Signal Crash() {
  Signal s;
  Mix(s, 0, 0.4, [](double t) {
    // The pitch falls as 40 + 80 e^(-t/0.05) Hz; the phase is its integral.
    return std::sin(kTau * (40 * t + 80 * 0.05 * (1 - std::exp(-t / 0.05)))) * Pluck(t, 0.002, 0.12);
  });
  Noise noise(31);
  Biquad rumble(Biquad::Kind::LowPass, 900, 0.7);
  Mix(s, 0, 0.9, [&](double t) {
    rumble.Tune(300 + 2500 * std::exp(-t / 0.08), 0.7);
    return rumble(noise.Next()) * Pluck(t, 0.003, 0.18) * 0.9;
  });
  Noise crackle(37);
  for (int i = 0; i < 9; ++i) {
    const double at = 0.03 + 0.06 * i + 0.04 * std::abs(crackle.Next());
    const double f = 1500 + 2500 * std::abs(crackle.Next());
    Biquad ring(Biquad::Kind::BandPass, f, 6);
    Noise grit(41 + i);
    const double gain = 0.5 * std::exp(-i / 4.0);
    Mix(s, at, 0.06, [&](double t) { return ring(grit.Next()) * Pluck(t, 0.0005, 0.01) * gain * 3; });
  }
  Room(s, 0.15, 0.2);
  Finish(s, 0.7);
  return s;
}

// The engine hum, a 2 s loop: a low note whose harmonics throb with the cylinders' firing, over
// a filtered rush of air. Every tone repeats a whole number of times in the loop.
Signal ThrustLoop() {
  const double length = 2.0;   // s
  const double f0 = 55;        // Hz: 110 periods per loop
  const double firing = 27.5;  // Hz: the throb, 55 per loop
  Noise noise(51);
  Biquad air(Biquad::Kind::BandPass, 600, 1.0);
  Biquad dull(Biquad::Kind::LowPass, 1800, 0.7);
  Signal longer;
  Mix(longer, 0, length + 0.25, [&](double t) {
    const double throb = 0.75 + 0.25 * std::sin(kTau * firing * t);
    double hum = 0;
    for (int n = 1; n <= 8; ++n) hum += std::sin(kTau * n * f0 * t + n * 0.7) / (n * 0.8 + 0.4);
    const double drift = 1 + 0.1 * std::sin(kTau * t / length);  // one slow swell per loop
    return 0.55 * hum * throb * drift + 0.6 * dull(air(noise.Next()));
  });
  Signal s = Loop(longer, length);
  Finish(s, 0.5, false);
  return s;
}

// Wind, a 4 s loop: rushing noise through a band that gusts up and down twice per loop.
Signal Wind() {
  const double length = 4.0;  // s
  Noise noise(61);
  Biquad band(Biquad::Kind::BandPass, 500, 1.2);
  Biquad low(Biquad::Kind::LowPass, 2500, 0.7);
  Signal longer;
  double brown = 0;
  Mix(longer, 0, length + 0.5, [&](double t) {
    const double gust =
        0.5 + 0.3 * std::sin(kTau * t / length * 2) + 0.2 * std::sin(kTau * t / length * 3 + 1);
    band.Tune(350 + 650 * gust, 1.0 + gust);
    brown = 0.98 * brown + 0.02 * noise.Next() * 6;  // darker, rumbling noise
    return low(band(noise.Next() * 0.6 + brown)) * (0.35 + 0.65 * gust);
  });
  Signal s = Loop(longer, length);
  Finish(s, 0.45, false);
  return s;
}

// Strain, a 2 s loop: the creak of a loaded frame, a low groaning tone that wavers in pitch over a
// dull rasp. Every tone repeats a whole number of times in the loop.
Signal Strain() {
  const double length = 2.0;  // s
  Noise noise(71);
  Biquad rasp(Biquad::Kind::BandPass, 900, 3.0);
  Signal longer;
  Mix(longer, 0, length + 0.25, [&](double t) {
    const double waver = std::sin(kTau * t / length) * 0.5 + std::sin(kTau * 3 * t / length) * 0.3;
    const double f = 90 + 12 * waver;
    double groan = 0;
    for (int n = 1; n <= 6; ++n) groan += std::sin(kTau * n * f * t) / (n * n * 0.7 + 0.3);
    const double creak = 0.5 + 0.5 * std::sin(kTau * 4 * t / length);
    return 0.5 * groan * (0.6 + 0.4 * creak) + 0.5 * rasp(noise.Next()) * creak;
  });
  Signal s = Loop(longer, length);
  Finish(s, 0.45, false);
  return s;
}

// Sparks: a quick crackle of bright noise bursts as metal scrapes, 0.4 s.
Signal Spark() {
  Noise noise(81);
  Noise timing(82);
  Biquad bright(Biquad::Kind::HighPass, 2500, 0.8);
  Signal s;
  double at = 0;
  for (int i = 0; i < 9; ++i) {
    at += 0.015 + 0.03 * std::abs(timing.Next());
    const double loud = std::exp(-at / 0.15);
    Mix(s, at, 0.05, [&](double t) { return loud * bright(noise.Next()) * Pluck(t, 0.001, 0.012); });
  }
  Finish(s, 0.6);
  return s;
}

// A part breaking off: a sharp crack and a falling clatter, 0.7 s.
Signal Break() {
  Noise noise(91);
  Biquad body(Biquad::Kind::BandPass, 700, 1.4);
  Biquad low(Biquad::Kind::LowPass, 400, 0.7);
  Signal s;
  Mix(s, 0, 0.7, [&](double t) {
    const double crack = body(noise.Next()) * Pluck(t, 0.001, 0.04);
    const double thud = std::sin(kTau * (60 + 80 * std::exp(-t * 25)) * t) * Pluck(t, 0.002, 0.12);
    const double rattle =
        low(noise.Next()) * Pluck(t - 0.12, 0.01, 0.2) * (0.6 + 0.4 * std::sin(kTau * 23 * t));
    return 1.2 * crack + 0.8 * thud + 0.6 * rattle;
  });
  Room(s, 0.2, 0.2);
  Finish(s, 0.7);
  return s;
}

// A gun's shot: a hard pop of noise with a low thump under it, 0.25 s.
Signal Shot() {
  Noise noise(101);
  Biquad body(Biquad::Kind::LowPass, 2200, 0.8);
  Signal s;
  Mix(s, 0, 0.25, [&](double t) {
    const double pop = body(noise.Next()) * Pluck(t, 0.0005, 0.03);
    const double thump = std::sin(kTau * (90 + 160 * std::exp(-t * 40)) * t) * Pluck(t, 0.001, 0.05);
    return pop + 0.7 * thump;
  });
  Finish(s, 0.7);
  return s;
}

// The gun's reload: two short metallic clicks, 0.2 s.
Signal Reload() {
  Signal s;
  for (double at : {0.0, 0.09})
    Mix(s, at, 0.08, [&](double t) { return Bell(t, at == 0 ? 2400 : 1900, 0.012, 1.41, 1.5); });
  Finish(s, 0.45);
  return s;
}

// ---- writing ----

void WriteWav(const std::string& path, const Signal& left, const Signal* right = nullptr) {
  const std::uint32_t channels = right ? 2 : 1;
  const auto frames = static_cast<std::uint32_t>(left.size());
  std::vector<std::uint8_t> out;
  auto put16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  auto sample = [](double v) {
    return static_cast<std::uint16_t>(
        static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
  };
  const std::uint32_t dataBytes = frames * channels * 2;
  tag("RIFF"), put32(36 + dataBytes), tag("WAVE"), tag("fmt "), put32(16), put16(1), put16(channels);
  put32(kRate), put32(kRate * channels * 2), put16(channels * 2), put16(16), tag("data"), put32(dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    put16(sample(left[i]));
    if (right) put16(sample(i < right->size() ? (*right)[i] : 0));
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::fprintf(stderr, "soundgen: cannot write '%s'\n", path.c_str());
    std::exit(1);
  }
}

Signal Sine(double frequency, double seconds, double amplitude) {
  Signal s(Frames(seconds));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(kTau * frequency * i / kRate);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool help = argc == 2 && std::string(argv[1]) == "--help";
  if (help || argc < 2 || argc > 3) {
    std::fprintf(help ? stdout : stderr, "usage: soundgen OUTPUT_DIR [TEST_DATA_DIR]\n");
    return help ? 0 : 2;
  }
  const std::string dir = argv[1];
  const std::pair<const char*, Signal (*)()> sounds[] = {
      {"Click", Click},           {"Purchase", Purchase}, {"Sell", Sell},           {"Error", Error},
      {"Reward", Reward},         {"LevelWon", LevelWon}, {"LevelLost", LevelLost}, {"Crash", Crash},
      {"ThrustLoop", ThrustLoop}, {"Wind", Wind},         {"Strain", Strain},       {"Spark", Spark},
      {"Break", Break},           {"Shot", Shot},         {"Reload", Reload},
  };
  for (const auto& [name, make] : sounds) WriteWav(dir + "/" + name + ".wav", make());
  if (argc == 3) {
    const std::string data = argv[2];
    // Known tones for the decoder tests: 0.5 s of 440 Hz at half scale; 0.25 s of 440 Hz left
    // and 660 Hz right.
    WriteWav(data + "/Tone440.wav", Sine(440, 0.5, 0.5));
    const Signal left = Sine(440, 0.25, 0.5), right = Sine(660, 0.25, 0.25);
    WriteWav(data + "/StereoTones.wav", left, &right);
  }
  return 0;
}
