#pragma once
// One recording of the cut-quality set: its sound, every word with the answer the cut
// should give for it, and the words a speech service would hear.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace snipora::cutq {

// What should happen to a word.
enum class Kind { keep, filler, stutter, false_start, take };
const char* kind_name(Kind k);

struct TruthWord {
  std::string text;
  double s = 0, e = 0;  // where it really is in the sound
  Kind kind = Kind::keep;
  int line = -1;        // the line it belongs to: takes of one line share it, and so does
                        // a false start with the line it restarts
  int take = -1;        // which saying of a repeated line, -1 for a line said once
  bool removed() const { return kind != Kind::keep; }
};

// A word as the speech service answers it: text with punctuation, times off by up to 0.04 s.
struct HeardWord {
  std::string text;
  double s = 0, e = 0, p = 0.9;
};

struct Recording {
  std::string name;
  std::string kind;  // the row of the tables: "clean", "shared phrases", ...
  std::vector<TruthWord> truth;
  std::vector<HeardWord> heard;
  std::vector<float> sound;  // 48 kHz mono
  double seconds() const { return static_cast<double>(sound.size()) / 48000.0; }
};

// A chunk of speech in a recording script. Its text marks words that should go:
// {um} a filler, [the the] a stutter, <the battery> a false start; "|2.0|" holds a pause
// of 2 s before the next word.
struct Said {
  std::string text;
  int line = -1;         // the line this chunk says (takes share it); -1: a new line
  bool earlier = false;  // an earlier take of `line`: every word should go
  double pause = -1;     // pause before the chunk; -1: the usual pause between sentences
};

struct Voice {
  std::string name;  // an espeak-ng voice
  int speed = 160;   // words per minute
};

struct Script {
  std::string name, kind;
  Voice voice;
  std::vector<Said> said;
  unsigned seed = 1;
};

// Speaks the script word by word with espeak-ng (words cached in `words_dir`), with
// 0.05-0.11 s between words, 0.35-0.6 s between sentences and a faint noise floor.
Recording speak_script(const Script& script, const std::filesystem::path& words_dir);

// Real speech: LibriVox sentences read by one reader (pocketsphinx-testdata), joined into
// recordings with repeats and false starts, heard by pocketsphinx (its answers kept in
// `cache`). Empty when the data or the recogniser is missing.
std::vector<Recording> real_recordings(const std::filesystem::path& scratch, const std::filesystem::path& cache);

// Writes the sound as a sound cache (48 kHz little-endian floats, one channel).
void write_cache(const Recording& r, const std::filesystem::path& path);

}  // namespace snipora::cutq
