// The game's music, rendered from the note data in Music.txt by a small synthesiser of our own:
// each clip is a few bars of melody, chords, bass and drums that loop without a seam (the notes
// still ringing at the end are folded back over the start).
//
//   musicgen MUSIC.txt OUTPUT_DIR
// writes OUTPUT_DIR/<Clip>.wav (44.1 kHz, 16-bit mono) for every clip of the file.
//
// The format, one clip a block (lines starting with # are comments):
//   clip NAME                 starts a clip
//   tempo BPM                 quarter notes per minute
//   lead INSTRUMENT           pluck, bell, brass, flute, square or koto
//   pad INSTRUMENT            the held chords: brass, flute, organ or none
//   chords C G Am F ...       one chord a bar: a root (C, F#, Bb) with "m" for minor, "d" for
//                             diminished, "5" for a bare fifth
//   melody E5 G5 - . ...      eighth notes: a note (C5, F#4, Bb3), "-" holds the one before,
//                             "." rests, "|" marks a bar and is skipped
//   drums k.h.s.h.            one bar of eighths, repeated: k kick, s snare, h hat, t tom, . none
//   repeat N                  the bars are played N times (the melody too)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;  // Hz
constexpr double kTau = 2 * std::numbers::pi;
using Signal = std::vector<double>;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "musicgen: %s\n", message.c_str());
  std::exit(1);
}

struct Clip {
  std::string name;
  double tempo = 120;
  std::string lead = "pluck";
  std::string pad = "none";
  std::vector<std::string> chords;
  std::vector<std::string> melody;
  std::string drums;
  int repeat = 1;
};

// The MIDI number of a note name ("C5", "F#4", "Bb3"); C4 is 60.
int NoteNumber(const std::string& token, const std::string& where) {
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') Fail(where + ": '" + token + "' is not a note");
  int note = kSteps[token[0] - 'A'];
  std::size_t i = 1;
  if (token[i] == '#')
    note++, i++;
  else if (token[i] == 'b')
    note--, i++;
  if (i >= token.size() || token[i] < '0' || token[i] > '9') Fail(where + ": '" + token + "' has no octave");
  return note + 12 * (token[i] - '0' + 1);
}

// Root (MIDI, octave 3) and the intervals of a chord name.
std::vector<int> ChordNotes(const std::string& name, const std::string& where) {
  std::string root = name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1);
  const std::string kind = name.substr(root.size());
  const int base = NoteNumber(root + "3", where);
  if (kind.empty()) return {base, base + 4, base + 7};
  if (kind == "m") return {base, base + 3, base + 7};
  if (kind == "d") return {base, base + 3, base + 6};
  if (kind == "5") return {base, base + 7, base + 12};
  Fail(where + ": chord '" + name + "' is not known (use C, Cm, Cd or C5)");
}

double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// ---- instruments: a voice's sample at t seconds into a note of `length` seconds ----

double Envelope(double t, double length, double attack, double release) {
  if (t < 0) return 0;
  double g = t < attack ? t / attack : 1;
  if (t > length) g *= std::exp(-(t - length) / release);
  return g;
}

double Voice(const std::string& kind, double f, double t, double length) {
  if (kind == "pluck") {  // a plucked string: bright partials that die faster than the body
    double s = 0;
    for (int n = 1; n <= 6; ++n) s += std::sin(kTau * n * f * t) * std::exp(-t * (2.5 + n * 1.5)) / n;
    return s * Envelope(t, length, 0.003, 0.08);
  }
  if (kind == "koto") {  // a plucked string bent up a little as it is struck
    const double bend = 1 + 0.01 * std::exp(-t * 30);
    double s = 0;
    for (int n = 1; n <= 5; ++n) s += std::sin(kTau * n * f * bend * t) * std::exp(-t * (3 + n * 2.0)) / n;
    return s * Envelope(t, length, 0.002, 0.1);
  }
  if (kind == "bell") {  // frequency modulation at a non-integer ratio
    const double mod = 1.8 * std::exp(-t * 4) * std::sin(kTau * f * 3.5 * t);
    return std::sin(kTau * f * t + mod) * std::exp(-t * 2.2) * Envelope(t, length + 1, 0.002, 0.3);
  }
  if (kind == "brass") {
    const double bright = 0.55 + 0.2 * std::min(1.0, t / 0.08);
    double s = 0;
    for (int n = 1; n <= 8; ++n) s += std::pow(bright, n - 1) * std::sin(n * kTau * f * t) / n;
    return 0.6 * s * Envelope(t, length, 0.04, 0.08);
  }
  if (kind == "flute") {  // a near-pure tone with a slow vibrato
    const double vib = 0.004 * std::sin(kTau * 5 * t) * std::min(1.0, t / 0.3);
    const double p = kTau * f * t * (1 + vib);
    return (std::sin(p) + 0.2 * std::sin(2 * p)) * Envelope(t, length, 0.05, 0.1);
  }
  if (kind == "square") {  // a soft square wave: odd harmonics only
    double s = 0;
    for (int n = 1; n <= 9; n += 2) s += std::sin(n * kTau * f * t) / n;
    return 0.7 * s * Envelope(t, length, 0.005, 0.05);
  }
  if (kind == "organ") {
    const double p = kTau * f * t;
    return (std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p)) * 0.6 *
           Envelope(t, length, 0.08, 0.2);
  }
  Fail("instrument '" + kind + "' is not known");
}

class Noise {
 public:
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 4294967295.0 * 2 - 1;
  }

 private:
  std::uint32_t state_ = 2463534242u;
};

double Drum(char kind, double t, Noise& noise) {
  switch (kind) {
    case 'k': {  // a falling sine thump
      const double f = 50 + 90 * std::exp(-t * 30);
      return std::sin(kTau * f * t) * std::exp(-t * 12);
    }
    case 's':
      return (0.7 * noise.Next() + 0.3 * std::sin(kTau * 190 * t)) * std::exp(-t * 18) * 0.6;
    case 'h':
      return noise.Next() * std::exp(-t * 60) * 0.25;
    case 't':
      return std::sin(kTau * (110 + 40 * std::exp(-t * 20)) * t) * std::exp(-t * 8) * 0.8;
    default:
      return 0;
  }
}

// Adds a voice into `out` at `start` seconds; what runs past the end wraps round to the start,
// so the clip loops without a seam.
template <class F>
void Add(Signal& out, double start, double seconds, double gain, F&& voice) {
  const auto from = static_cast<std::size_t>(std::lround(start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(seconds * kRate));
  for (std::size_t i = 0; i < count; ++i)
    out[(from + i) % out.size()] += gain * voice(static_cast<double>(i) / kRate);
}

Signal Render(const Clip& clip) {
  if (clip.chords.empty()) Fail(clip.name + ": no chords");
  const double eighth = 30.0 / clip.tempo;  // seconds
  const std::size_t bars = clip.chords.size() * static_cast<std::size_t>(clip.repeat);
  const double length = static_cast<double>(bars) * 8 * eighth;
  Signal out(static_cast<std::size_t>(std::lround(length * kRate)));
  Noise noise;
  for (std::size_t bar = 0; bar < bars; ++bar) {
    const auto chord = ChordNotes(clip.chords[bar % clip.chords.size()], clip.name);
    const double at = static_cast<double>(bar) * 8 * eighth;
    for (int beat = 0; beat < 4; ++beat) {  // bass: root on 1 and 3, fifth on 2 and 4
      const int note = (beat % 2 == 0 ? chord[0] : chord[0] + 7) - 12;
      Add(out, at + beat * 2 * eighth, 2 * eighth + 0.3, 0.35,
          [&](double t) { return Voice("pluck", Midi(note), t, 1.6 * eighth); });
    }
    if (clip.pad != "none")
      for (int note : chord)
        Add(out, at, 8 * eighth + 0.4, 0.1,
            [&](double t) { return Voice(clip.pad, Midi(note + 12), t, 8 * eighth); });
    for (std::size_t i = 0; i < clip.drums.size() && i < 8; ++i)
      if (clip.drums[i] != '.')
        Add(out, at + static_cast<double>(i) * eighth, 0.4, 0.5,
            [&](double t) { return Drum(clip.drums[i], t, noise); });
  }
  // The melody: its tokens run on through the repeats, starting over when they run out.
  const std::size_t steps = bars * 8;
  for (std::size_t i = 0; !clip.melody.empty() && i < steps; ++i) {
    const std::string& token = clip.melody[i % clip.melody.size()];
    if (token == "-" || token == ".") continue;
    std::size_t held = 1;
    while (held < clip.melody.size() && clip.melody[(i + held) % clip.melody.size()] == "-" &&
           i + held < steps)
      held++;
    const int note = NoteNumber(token, clip.name);
    const double seconds = static_cast<double>(held) * eighth;
    Add(out, static_cast<double>(i) * eighth, seconds + 0.5, 0.4,
        [&](double t) { return Voice(clip.lead, Midi(note), t, seconds * 0.9); });
  }
  double peak = 0;
  for (double v : out) peak = std::max(peak, std::abs(v));
  if (peak > 0)
    for (double& v : out) v *= 0.6 / peak;
  return out;
}

std::vector<Clip> Parse(const std::string& path) {
  std::ifstream file(path);
  if (!file) Fail("cannot read '" + path + "'");
  std::vector<Clip> clips;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    number++;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number);
    if (key == "clip") {
      clips.emplace_back();
      words >> clips.back().name;
      continue;
    }
    if (clips.empty()) Fail(where + ": '" + key + "' before the first clip");
    Clip& c = clips.back();
    std::string word;
    if (key == "tempo") {
      words >> c.tempo;
    } else if (key == "lead") {
      words >> c.lead;
    } else if (key == "pad") {
      words >> c.pad;
    } else if (key == "drums") {
      words >> c.drums;
    } else if (key == "repeat") {
      words >> c.repeat;
    } else if (key == "chords") {
      while (words >> word) c.chords.push_back(word);
    } else if (key == "melody") {
      while (words >> word)
        if (word != "|") c.melody.push_back(word);
    } else {
      Fail(where + ": unknown line '" + key + "'");
    }
    if (c.tempo < 30 || c.tempo > 300 || c.repeat < 1 || c.repeat > 16)
      Fail(where + ": tempo or repeat out of range");
  }
  return clips;
}

void WriteWav(const std::string& path, const Signal& s) {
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
  const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
  tag("RIFF"), put32(36 + bytes), tag("WAVE"), tag("fmt "), put32(16), put16(1), put16(1);
  put32(kRate), put32(kRate * 2), put16(2), put16(16), tag("data"), put32(bytes);
  for (double v : s)
    put16(
        static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) Fail("cannot write '" + path + "'");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: musicgen MUSIC.txt OUTPUT_DIR\n");
    return 2;
  }
  for (const Clip& clip : Parse(argv[1]))
    WriteWav(std::string(argv[2]) + "/" + clip.name + ".wav", Render(clip));
  return 0;
}
