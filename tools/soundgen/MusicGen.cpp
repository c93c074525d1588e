// The game's music: the note data in Music.txt written as Standard MIDI files, which fluidsynth
// renders with a General MIDI soundfont (tools/make-sounds runs the steps), and the rendered
// clips made to loop without a seam (the notes and echo still ringing at the end are folded back
// over the start, just as they would sound over the next time round).
//
//   musicgen midi MUSIC.txt OUTPUT_DIR
//     writes OUTPUT_DIR/<Clip>.mid for every clip of the file and OUTPUT_DIR/<Clip>.loop, the
//     clip's length in frames at 44.1 kHz
//   musicgen loop RENDERED.wav FRAMES OUTPUT.wav
//     folds everything after FRAMES back over the start and scales the clip to a peak of 0.7
//     (16-bit PCM WAV in and out, any channel count)
//
// The format, one clip a block (lines starting with # are comments):
//   clip NAME                 starts a clip
//   tempo BPM                 quarter notes per minute
//   lead INSTRUMENT           the melody's instrument (see kInstruments)
//   pad INSTRUMENT            the held chords' instrument, or none
//   bass INSTRUMENT           the bass line's instrument (default bass), or none
//   chords C G Am F ...       one chord a bar: a root (C, F#, Bb) with "m" for minor, "d" for
//                             diminished, "5" for a bare fifth
//   melody E5 G5 - . ...      eighth notes: a note (C5, F#4, Bb3), "-" holds the one before,
//                             "." rests, "|" marks a bar and is skipped
//   drums k.h.s.h.            one bar of eighths, repeated: k kick, s snare, h hat, t tom, . none
//   repeat N                  the bars are played N times (the melody runs on through them)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;           // Hz, the rate fluidsynth is asked to render at
constexpr int kTicksPerQuarter = 480;  // MIDI time division
constexpr int kEighth = kTicksPerQuarter / 2;
constexpr int kTailSeconds = 4;  // rendered past the loop's end, then folded over its start

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "musicgen: %s\n", message.c_str());
  std::exit(1);
}

// General MIDI programs (0-based) by the names the note data uses.
struct Instrument {
  const char* name;
  int program;
};
constexpr Instrument kInstruments[] = {
    {"piano", 0},        {"harpsichord", 6},  {"musicbox", 10},   {"vibraphone", 11},  {"bell", 14},
    {"organ", 16},       {"churchorgan", 19}, {"accordion", 21},  {"harmonica", 22},   {"pluck", 24},
    {"steelguitar", 25}, {"bass", 33},        {"strings", 48},    {"slowstrings", 49}, {"choir", 52},
    {"trumpet", 56},     {"brass", 61},       {"horn", 60},       {"oboe", 68},        {"recorder", 74},
    {"flute", 73},       {"panflute", 75},    {"shakuhachi", 77}, {"square", 80},      {"sitar", 104},
    {"banjo", 105},      {"shamisen", 106},   {"koto", 107},      {"fiddle", 110},     {"taiko", 116},
};

int Program(const std::string& name, const std::string& where) {
  for (const Instrument& i : kInstruments)
    if (name == i.name) return i.program;
  Fail(where + ": instrument '" + name + "' is not known");
}

struct Clip {
  std::string name;
  std::string where;  // file:line of its "clip" line
  double tempo = 120;
  std::string lead = "pluck";
  std::string pad = "none";
  std::string bass = "bass";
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
  if (i + 1 != token.size() || token[i] < '0' || token[i] > '8')
    Fail(where + ": '" + token + "' has no octave");
  return note + 12 * (token[i] - '0' + 1);
}

// Root (MIDI, octave 3) and the notes of a chord name.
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

// ---- the MIDI file ----

struct Event {
  long tick;
  int order;  // at one tick: note-offs, then set-up, then note-ons
  std::vector<std::uint8_t> bytes;
};

class Track {
 public:
  void Note(int channel, int note, int velocity, long on, long off) {
    if (off <= on) return;
    events_.push_back({on, 2, {std::uint8_t(0x90 | channel), std::uint8_t(note), std::uint8_t(velocity)}});
    events_.push_back({off, 0, {std::uint8_t(0x80 | channel), std::uint8_t(note), 0}});
  }
  void Program(int channel, int program, int volume) {
    events_.push_back({0, 1, {std::uint8_t(0xC0 | channel), std::uint8_t(program)}});
    events_.push_back({0, 1, {std::uint8_t(0xB0 | channel), 7, std::uint8_t(volume)}});
  }
  void Tempo(double bpm) {
    const auto us = static_cast<std::uint32_t>(std::lround(60e6 / bpm));
    events_.push_back(
        {0, 1, {0xFF, 0x51, 3, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)}});
  }
  // The whole file: format 0, one track, ending at `endTick`.
  std::vector<std::uint8_t> File(long endTick) {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> track;
    long now = 0;
    auto delta = [&](long tick) {
      std::uint32_t v = static_cast<std::uint32_t>(tick - now);
      now = tick;
      std::uint8_t bytes[5];
      int n = 0;
      do bytes[n++] = v & 0x7F, v >>= 7;
      while (v);
      while (n--) track.push_back(static_cast<std::uint8_t>(bytes[n] | (n ? 0x80 : 0)));
    };
    for (const Event& e : events_) {
      delta(e.tick);
      track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    delta(std::max(now, endTick));
    track.insert(track.end(), {0xFF, 0x2F, 0});
    std::vector<std::uint8_t> out{
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, kTicksPerQuarter >> 8, kTicksPerQuarter & 0xFF,
        'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.insert(out.end(), track.begin(), track.end());
    return out;
  }

 private:
  std::vector<Event> events_;
};

constexpr int kLead = 0, kPad = 1, kBass = 2, kDrums = 9;  // channels (9 is GM percussion)

// The clip as MIDI, and its loop length in frames.
std::vector<std::uint8_t> Write(const Clip& clip, long& frames) {
  if (clip.chords.empty()) Fail(clip.where + ": " + clip.name + " has no chords");
  const long bars = static_cast<long>(clip.chords.size()) * clip.repeat;
  const long end = bars * 8 * kEighth;
  Track t;
  t.Tempo(clip.tempo);
  t.Program(kLead, Program(clip.lead, clip.where), 110);
  if (clip.pad != "none") t.Program(kPad, Program(clip.pad, clip.where), 64);
  if (clip.bass != "none") t.Program(kBass, Program(clip.bass, clip.where), 92);
  t.Program(kDrums, 0, 90);
  for (long bar = 0; bar < bars; ++bar) {
    const auto chord =
        ChordNotes(clip.chords[static_cast<std::size_t>(bar) % clip.chords.size()], clip.where);
    const long at = bar * 8 * kEighth;
    if (clip.bass != "none")
      for (int beat = 0; beat < 4; ++beat) {  // root on 1 and 3, fifth on 2 and 4
        const int note = (beat % 2 == 0 ? chord[0] : chord[0] + 7) - 12;
        const long on = at + beat * 2 * kEighth;
        t.Note(kBass, note, 84, on, on + 2 * kEighth * 9 / 10);
      }
    if (clip.pad != "none")
      for (int note : chord) t.Note(kPad, note + 12, 56, at, at + 8 * kEighth);
    for (std::size_t i = 0; i < clip.drums.size() && i < 8; ++i) {
      static const struct {
        char key;
        int note, velocity;
      } kKit[] = {{'k', 36, 104}, {'s', 38, 88}, {'h', 42, 60}, {'t', 45, 84}};
      const auto hit = std::find_if(std::begin(kKit), std::end(kKit),
                                    [&](const auto& k) { return k.key == clip.drums[i]; });
      if (clip.drums[i] == '.') continue;
      if (hit == std::end(kKit))
        Fail(clip.where + ": drum '" + std::string(1, clip.drums[i]) + "' is not known");
      const long on = at + static_cast<long>(i) * kEighth;
      t.Note(kDrums, hit->note, hit->velocity, on, on + kEighth / 2);
    }
  }
  // The melody: its tokens run on through the repeats, starting over when they run out; a note
  // held into the loop's end stops there (the echo carries over the start).
  const std::size_t steps = static_cast<std::size_t>(bars) * 8;
  for (std::size_t i = 0; !clip.melody.empty() && i < steps; ++i) {
    const std::string& token = clip.melody[i % clip.melody.size()];
    if (token == "-" || token == ".") continue;
    std::size_t held = 1;
    while (held < clip.melody.size() && clip.melody[(i + held) % clip.melody.size()] == "-" &&
           i + held < steps)
      held++;
    const long on = static_cast<long>(i) * kEighth;
    t.Note(kLead, NoteNumber(token, clip.where), 100, on,
           on + static_cast<long>(held) * kEighth - kEighth / 8);
  }
  const double seconds = static_cast<double>(end) / kTicksPerQuarter * 60.0 / clip.tempo;
  frames = std::lround(seconds * kRate);
  return t.File(end + std::lround(kTailSeconds * clip.tempo / 60.0 * kTicksPerQuarter));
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
      clips.back().where = where;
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
    } else if (key == "bass") {
      words >> c.bass;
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
    if (!words.eof() && words.fail()) Fail(where + ": '" + key + "' has a bad value");
    if (c.tempo < 30 || c.tempo > 300 || c.repeat < 1 || c.repeat > 16)
      Fail(where + ": tempo or repeat out of range");
  }
  return clips;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) Fail("cannot write '" + path + "'");
}

// ---- the rendered clip ----

struct Wav {
  int channels = 0, rate = 0;
  std::vector<double> samples;  // interleaved, full scale 1
};

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

Wav ReadWav(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    Fail("'" + path + "' is not a WAV file");
  Wav w;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = Le(b, at + 4, 4);
    if (size > b.size() - at - 8) Fail("'" + path + "' is cut short");
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      if (Le(b, at + 8, 2) != 1) Fail("'" + path + "' is not PCM");
      w.channels = static_cast<int>(Le(b, at + 10, 2));
      w.rate = static_cast<int>(Le(b, at + 12, 4));
      bits = static_cast<int>(Le(b, at + 22, 2));
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (bits != 16 || w.channels < 1) Fail("'" + path + "' is not 16-bit PCM");
      for (std::size_t i = 0; i + 1 < size; i += 2)
        w.samples.push_back(static_cast<std::int16_t>(Le(b, at + 8 + i, 2)) / 32768.0);
    }
    at += 8 + size + (size & 1);
  }
  if (w.samples.empty()) Fail("'" + path + "' has no samples");
  return w;
}

void WriteWav(const std::string& path, const Wav& w) {
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto bytes = static_cast<std::uint32_t>(w.samples.size() * 2);
  const auto channels = static_cast<std::uint32_t>(w.channels);
  out.insert(out.end(), {'R', 'I', 'F', 'F'}), put(36 + bytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}), put(16, 4), put(1, 2), put(channels, 2);
  put(static_cast<std::uint32_t>(w.rate), 4), put(static_cast<std::uint32_t>(w.rate) * channels * 2, 4);
  put(channels * 2, 2), put(16, 2), out.insert(out.end(), {'d', 'a', 't', 'a'}), put(bytes, 4);
  for (double v : w.samples)
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))),
        2);
  WriteFile(path, out);
}

void Loop(const std::string& in, long frames, const std::string& outPath) {
  const Wav rendered = ReadWav(in);
  if (rendered.rate != kRate) Fail("'" + in + "' is not at 44.1 kHz");
  const auto channels = static_cast<std::size_t>(rendered.channels);
  const std::size_t loop = static_cast<std::size_t>(frames) * channels;
  if (frames < kRate || rendered.samples.size() < loop) Fail("'" + in + "' is shorter than its loop");
  Wav out = rendered;
  out.samples.assign(loop, 0);
  for (std::size_t i = 0; i < rendered.samples.size(); ++i) out.samples[i % loop] += rendered.samples[i];
  double peak = 0;
  for (double v : out.samples) peak = std::max(peak, std::abs(v));
  if (peak < 1e-3) Fail("'" + in + "' is silent");
  for (double& v : out.samples) v *= 0.7 / peak;
  WriteWav(outPath, out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "midi") {
    for (const Clip& clip : Parse(args[1])) {
      long frames = 0;
      const std::string base = args[2] + "/" + clip.name;
      WriteFile(base + ".mid", Write(clip, frames));
      const std::string text = std::to_string(frames) + "\n";
      WriteFile(base + ".loop", std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    return 0;
  }
  if (args.size() == 4 && args[0] == "loop") {
    char* end = nullptr;
    const long frames = std::strtol(args[2].c_str(), &end, 10);
    if (end == args[2].c_str() || *end != '\0') Fail("'" + args[2] + "' is not a frame count");
    Loop(args[1], frames, args[3]);
    return 0;
  }
  std::fprintf(stderr,
               "usage: musicgen midi MUSIC.txt OUTPUT_DIR\n"
               "       musicgen loop RENDERED.wav FRAMES OUTPUT.wav\n");
  return 2;
}
