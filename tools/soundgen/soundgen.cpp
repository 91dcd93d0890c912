// Writes a sound (WAV or OGG Vorbis) from a small text recipe, so that every sound of the game comes from a
// source in the repository. Usage: bw_soundgen RECIPE OUTPUT. The format follows OUTPUT's extension.
//
// Recipe lines (blank lines and text after '#' are ignored; times in seconds, frequencies in Hz):
//   rate 22050                 sample rate (default 22050)
//   channels 1                 1 or 2 (default 1; voices are centred unless pan= is given)
//   length 0.5                 total length (default: the end of the last voice)
//   gain 0.8                   master gain (default 0.8)
//   quality 0.4                Vorbis quality, -0.1 to 1 (default 0.4)
//   tone START DUR FREQ [FREQ_END] [wave=sine|square|saw|triangle] [amp=A] [attack=S] [release=S]
//        [vibrato=HZ,DEPTH] [pan=-1..1]
//   noise START DUR [amp=A] [lowpass=HZ] [attack=S] [release=S] [pan=P]
//   seq START STEP NOTE_LEN [wave=..] [amp=..] [attack=..] [release=..] [pan=..] : C4 E4 G4 . C5 ...
//        one note every STEP seconds, '.' a rest; note names A0..C8 with # for sharps (C#4).
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Control runs in a straight line: the recipe text is parsed into a flat list of voices, the
// voices are mixed into one buffer of float samples, the buffer is encoded in memory as WAV or Ogg
// Vorbis, and only then is a file written. The two encoders take the same interleaved samples, so
// the choice of format does not touch parsing or mixing. A mistake in the recipe ends the program
// on the spot, before any output exists. Nothing depends on the clock or on a random source, and
// noise comes from a fixed seed.
const double kPi = 3.14159265358979323846;

// One sound event, with times in seconds. Rendering reads wave, vibrato and the frequencies for
// tones only, and lowpass for noise only. The default freqEnd of 0 is never heard, since parsing
// sets it for every tone.
struct Voice {
  enum Kind { kTone, kNoise } kind = kTone;
  double start = 0, dur = 0, freq = 440, freqEnd = 0, amp = 0.5, attack = 0.005, release = 0.05;
  double vibratoHz = 0, vibratoDepth = 0, lowpass = 0, pan = 0;
  std::string wave = "sine";
};

// The settings hold for the whole sound, wherever their lines stand among the voices. A negative
// length means that none was given, and parsing then works it out.
struct Recipe {
  int rate = 22050;
  int channels = 1;
  double length = -1;
  double gain = 0.8;
  float quality = 0.4f;
  std::vector<Voice> voices;
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& what) {
  std::cerr << where << ":" << line << ": " << what << "\n";
  std::exit(1);
}

// Counts semitones from A4 = 440 Hz, each a factor of 2^(1/12). C4 is -9, so 440 * 2^(-9/12) =
// 261.63 Hz; Bb3 is 2 - 1 - 12 = -11, so 233.08 Hz. When ok comes back false the returned 0 is no
// frequency and must not be used.
double NoteFrequency(const std::string& name, bool& ok) {
  static const std::map<char, int> kSemitone = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                {'G', -2}, {'A', 0},  {'B', 2}};
  ok = false;
  if (name.size() < 2 || !kSemitone.count(name[0])) return 0;
  int semis = kSemitone.at(name[0]);
  size_t i = 1;
  if (name[i] == '#') {
    ++semis;
    ++i;
  } else if (name[i] == 'b') {
    --semis;
    ++i;
  }
  // The length is tested again because an accidental may have been the last character, leaving no
  // octave digit to read.
  if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  int octave = std::atoi(name.c_str() + i);
  ok = true;
  return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

// Applies key=value options to a voice.
void Options(std::istringstream& in, Voice& v, const std::string& file, int line) {
  std::string opt;
  while (in >> opt) {
    // A colon standing as a word of its own ends the options and leaves the stream at the first
    // note, where the seq branch reads on. Without it the first note would be taken for an option
    // and refused.
    if (opt == ":") break;
    size_t eq = opt.find('=');
    if (eq == std::string::npos) Fail(file, line, "expected key=value, got \"" + opt + "\"");
    std::string key = opt.substr(0, eq), value = opt.substr(eq + 1);
    double d = std::atof(value.c_str());
    if (key == "wave") {
      if (value != "sine" && value != "square" && value != "saw" && value != "triangle")
        Fail(file, line, "unknown wave \"" + value + "\"");
      v.wave = value;
    } else if (key == "amp") {
      v.amp = d;
    } else if (key == "attack") {
      v.attack = d;
    } else if (key == "release") {
      v.release = d;
    } else if (key == "lowpass") {
      v.lowpass = d;
    } else if (key == "pan") {
      v.pan = std::clamp(d, -1.0, 1.0);
    } else if (key == "vibrato") {
      size_t comma = value.find(',');
      if (comma == std::string::npos) Fail(file, line, "vibrato=HZ,DEPTH");
      v.vibratoHz = std::atof(value.substr(0, comma).c_str());
      // The depth is a fraction of the frequency: 0.01 on a 440 Hz tone swings it between 435.6
      // and 444.4 Hz.
      v.vibratoDepth = std::atof(value.substr(comma + 1).c_str());
    } else {
      Fail(file, line, "unknown option \"" + key + "\"");
    }
  }
}

Recipe Parse(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail(file, 0, "cannot read the recipe");
  Recipe r;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    text = text.substr(0, text.find('#'));
    std::istringstream ls(text);
    std::string cmd;
    if (!(ls >> cmd)) continue;
    if (cmd == "rate") {
      ls >> r.rate;
      if (r.rate < 8000 || r.rate > 96000) Fail(file, line, "rate out of range");
    } else if (cmd == "channels") {
      ls >> r.channels;
      if (r.channels != 1 && r.channels != 2) Fail(file, line, "channels is 1 or 2");
    } else if (cmd == "length") {
      ls >> r.length;
    } else if (cmd == "gain") {
      ls >> r.gain;
    } else if (cmd == "quality") {
      ls >> r.quality;
    } else if (cmd == "tone" || cmd == "noise") {
      Voice v;
      v.kind = cmd == "tone" ? Voice::kTone : Voice::kNoise;
      if (!(ls >> v.start >> v.dur)) Fail(file, line, cmd + " needs START DUR");
      if (v.kind == Voice::kTone) {
        if (!(ls >> v.freq)) Fail(file, line, "tone needs a frequency");
        v.freqEnd = v.freq;
        // The end frequency is optional, so the next word is tried as a number. When it is an
        // option such as amp=0.5, the failed read may have eaten characters and has set the fail
        // state; clearing that and seeking back lets Options read the word whole.
        std::streampos at = ls.tellg();
        double end;
        if (ls >> end)
          v.freqEnd = end;
        else {
          ls.clear();
          ls.seekg(at);
        }
      }
      Options(ls, v, file, line);
      r.voices.push_back(v);
    } else if (cmd == "seq") {
      double start, step, len;
      if (!(ls >> start >> step >> len)) Fail(file, line, "seq needs START STEP NOTE_LEN");
      Voice base;
      // The options come before the notes, so they are read once into a pattern that each note
      // copies. It stays a tone, the default kind.
      Options(ls, base, file, line);
      std::string note;
      double t = start;
      while (ls >> note) {
        if (note != ".") {
          bool ok;
          Voice v = base;
          v.start = t;
          v.dur = len;
          v.freq = v.freqEnd = NoteFrequency(note, ok);
          if (!ok) Fail(file, line, "unknown note \"" + note + "\"");
          r.voices.push_back(v);
        }
        // Rests advance the time too: with START 0 and STEP 0.25, "C4 . E4" puts notes at 0 and
        // 0.5. A NOTE_LEN longer than STEP makes neighbouring notes overlap.
        t += step;
      }
    } else {
      Fail(file, line, "unknown command \"" + cmd + "\"");
    }
  }
  // The end is the latest one among the voices, not that of the last line, as voices may come in
  // any order. Rests closing a seq add nothing, because they make no voice.
  if (r.length < 0) {
    r.length = 0;
    for (const Voice& v : r.voices) r.length = std::max(r.length, v.start + v.dur);
  }
  if (r.length <= 0) Fail(file, line, "the sound is empty");
  return r;
}

// The phase counts cycles, not radians, and only its fraction matters. The triangle runs from -1
// at 0 through 0 at 0.25 to 1 at 0.5 and back. Any name not matched here gives a sine; Options has
// already refused unknown ones.
double Wave(const std::string& wave, double phase) {
  double p = phase - std::floor(phase);
  if (wave == "square") return p < 0.5 ? 1.0 : -1.0;
  if (wave == "saw") return 2.0 * p - 1.0;
  if (wave == "triangle") return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
  return std::sin(2.0 * kPi * p);
}

// Interleaved float samples, -1..1.
std::vector<float> Render(const Recipe& r) {
  // This fixes the size of the mix: 0.5 s at 22050 Hz is 11025 frames. Voices are added into it,
  // and whatever runs past its end is cut off.
  size_t frames = static_cast<size_t>(r.length * r.rate);
  std::vector<float> out(frames * r.channels, 0.f);
  // The noise state lives outside the loop, so a second noise voice continues the sequence instead
  // of repeating the first. It must start non-zero, because the shifts and xors below would keep a
  // zero at zero for ever.
  uint32_t seed = 0x12345678u;
  for (const Voice& v : r.voices) {
    size_t first = static_cast<size_t>(v.start * r.rate);
    size_t count = static_cast<size_t>(v.dur * r.rate);
    double phase = 0, low = 0;
    // Smoothing factor of a one-pole low-pass filter: 1000 Hz at a rate of 22050 gives about
    // 0.248, so each sample moves a quarter of the way to the new noise value. Without a cutoff it
    // is 1 and the noise passes unchanged.
    double alpha = v.lowpass > 0 ? 1.0 - std::exp(-2.0 * kPi * v.lowpass / r.rate) : 1.0;
    // Equal-power panning: the squares of both gains add up to 1, so the centre gives 0.707 on
    // each side. In mono the pan has no effect.
    double left = r.channels == 2 ? std::sqrt(0.5 * (1.0 - v.pan)) : 1.0;
    double right = r.channels == 2 ? std::sqrt(0.5 * (1.0 + v.pan)) : 0.0;
    for (size_t i = 0; i < count && first + i < frames; ++i) {
      double t = static_cast<double>(i) / r.rate;
      double env = 1.0;
      if (v.attack > 0 && t < v.attack) env = t / v.attack;
      double toEnd = v.dur - t;
      // The smaller of the two ramps wins, so a voice shorter than attack plus release still fades
      // out instead of ending in a click.
      if (v.release > 0 && toEnd < v.release) env = std::min(env, std::max(0.0, toEnd / v.release));
      double s;
      if (v.kind == Voice::kTone) {
        double f = v.freq + (v.freqEnd - v.freq) * (t / v.dur);
        if (v.vibratoHz > 0) f *= 1.0 + v.vibratoDepth * std::sin(2.0 * kPi * v.vibratoHz * t);
        // Phase is summed sample by sample rather than computed as f * t, so a glide or vibrato
        // changes the pitch without a jump in the wave.
        phase += f / r.rate;
        s = Wave(v.wave, phase);
      } else {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        double white = (seed / 4294967295.0) * 2.0 - 1.0;
        low += alpha * (white - low);
        s = low;
      }
      double value = s * v.amp * env * r.gain;
      size_t at = (first + i) * r.channels;
      out[at] += static_cast<float>(value * left);
      if (r.channels == 2) out[at + 1] += static_cast<float>(value * right);
    }
  }
  // Overlapping voices can add up to more than full scale. Both encoders rely on this limit, and
  // Wav would otherwise wrap loud samples round in 16 bits.
  for (float& f : out) f = std::clamp(f, -1.f, 1.f);
  return out;
}

// Low byte first, as RIFF files want it, whatever the byte order of the machine: 0x1234 becomes 34
// 12.
void Put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

std::string Wav(const Recipe& r, const std::vector<float>& s) {
  std::string data;
  // Scaling by 32767 keeps both ends within 16 bits: -1 becomes -32767, stored as the bytes 01 80.
  for (float f : s) Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(f * 32767.f))));
  std::string b = "RIFF";
  // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's header make 36.
  Put32(b, static_cast<uint32_t>(36 + data.size()));
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(r.channels));
  Put32(b, static_cast<uint32_t>(r.rate));
  Put32(b, static_cast<uint32_t>(r.rate * r.channels * 2));
  Put16(b, static_cast<uint16_t>(r.channels * 2));
  Put16(b, 16);
  b += "data";
  Put32(b, static_cast<uint32_t>(data.size()));
  return b + data;
}

std::string Ogg(const Recipe& r, const std::vector<float>& s) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, r.channels, r.rate, r.quality) != 0) {
    std::cerr << "the Vorbis encoder refused the settings\n";
    std::exit(1);
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "bw_soundgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 20240601);  // fixed serial: the same recipe always gives the same file
  std::string out;
  auto writePage = [&](const ogg_page& og) {
    out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
    out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
  };
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  // The three header packets must come first and in this order. The flush after them closes their
  // page, so that audio starts on a new one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) writePage(og);
  const size_t chunk = 1024;
  size_t frames = s.size() / r.channels;
  // Moves everything the encoder has ready into the output. It runs after each block of input, and
  // pages are written only once they are full; the remainder waits for the final flush.
  auto drain = [&]() {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) writePage(og);
      }
    }
  };
  for (size_t at = 0; at < frames; at += chunk) {
    // The last block takes what is left, and n is never 0 here, which matters because a count of 0
    // tells the encoder that the input has ended.
    size_t n = std::min(chunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < r.channels; ++c) buffer[c][i] = s[(at + i) * r.channels + c];
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // The end of the stream: the encoder flushes what it holds and marks the last page.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og) != 0) writePage(og);
  // Torn down in reverse order of dependence: the block and the encoder state refer to vi, so vi
  // goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bw_soundgen RECIPE OUTPUT.(ogg|wav)\n";
    return 2;
  }
  std::string output = argv[2];
  // The length test keeps size() - 4 from wrapping below zero, and also refuses a bare ".ogg" with
  // no name before it.
  bool ogg = output.size() > 4 && output.compare(output.size() - 4, 4, ".ogg") == 0;
  bool wav = output.size() > 4 && output.compare(output.size() - 4, 4, ".wav") == 0;
  if (!ogg && !wav) {
    std::cerr << "the output must end in .ogg or .wav\n";
    return 2;
  }
  Recipe r = Parse(argv[1]);
  std::vector<float> samples = Render(r);
  std::string bytes = ogg ? Ogg(r, samples) : Wav(r, samples);
  // Written beside the target and renamed once complete, so a failed write leaves an earlier
  // output as it was.
  std::string tmp = output + ".tmp";
  std::ofstream out(tmp, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first pushes out the buffered bytes, so that a full disk shows in the state of the
  // stream before the rename.
  out.close();
  if (!out || std::rename(tmp.c_str(), output.c_str()) != 0) {
    std::cerr << "cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
