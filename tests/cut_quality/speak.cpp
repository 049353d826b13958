/*
 * Turns a script into a recording whose true word times are known exactly. The text is split into
 * marked tokens, each distinct spoken word is synthesised once with espeak-ng and sox into a
 * cached file, and the words are then joined with silence in one 48 kHz buffer. True times are
 * read from the length of that buffer, and the heard words are copies of them with shifted edges.
 * The word files must be complete before they are loaded, and line numbers must be settled before
 * takes are counted. All random values come from one generator seeded by the script, so their
 * order matters too.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cut_quality/recording.h"
#include "platform/process.h"

namespace snipora::cutq {
namespace fs = std::filesystem;

// The switch has no default, so a compiler can warn when a new kind is not handled. The "?" is
// reached only by a value outside the listed kinds.
const char* kind_name(Kind k) {
  switch (k) {
    case Kind::keep: return "keep";
    case Kind::filler: return "filler";
    case Kind::stutter: return "stutter";
    case Kind::false_start: return "false start";
    case Kind::take: return "earlier take";
  }
  return "?";
}

namespace {

// Waits for the command to end and throws if it cannot start or exits with anything but 0.
// make_word relies on this to stop before it publishes a file.
void run(const std::vector<std::string>& argv) {
  platform::ChildSpec spec;
  spec.argv = argv;
  spec.quiet = true;
  auto child = platform::start_child(spec);
  if (!child.ok()) throw std::runtime_error(child.error());
  if (platform::wait_child(*child) != 0) throw std::runtime_error(argv[0] + " failed");
}

// Reads raw 32-bit floats in the byte order of the machine. Up to three stray bytes at the end are
// dropped, and a file that cannot be opened gives an empty vector.
std::vector<float> read_floats(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

// What espeak-ng is asked to say for a written word.
std::string spoken_form(const std::string& word) {
  // Keeps letters, digits and apostrophes in lower case, so "Um," and "um" share one sound. A
  // token of punctuation alone becomes empty, which tokens_of uses to drop it.
  std::string out;
  for (char c : word)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') out += static_cast<char>(std::tolower(c));
  return out;
}

std::string file_safe(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// One word of the voice at 48 kHz, its silent edges trimmed; made once and kept in `dir`.
fs::path word_file(const fs::path& dir, const Voice& v, const std::string& word) {
  // Voice and speed are part of the name, so voices can share a folder: "en-us" at 165 saying
  // "hello" gives en_us-165-hello.f32. The word is used as it is, so it must already be in its
  // spoken form.
  return dir / (file_safe(v.name) + "-" + std::to_string(v.speed) + "-" + word + ".f32");
}

void make_word(const fs::path& dir, const Voice& v, const std::string& word) {
  fs::path out = word_file(dir, v, word);
  if (fs::exists(out)) return;
  // Process and thread are both in the temporary name, so two makers of the same word do not write
  // to the same file.
  std::string stem = out.string() + "." + std::to_string(::getpid()) + "." +
                     std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  run({"espeak-ng", "-v", v.name, "-s", std::to_string(v.speed), "-w", stem + ".wav", word});
  // The silence effect here trims only the start of a sound, so the sound is reversed, trimmed
  // again and reversed back to trim its end.
  run({"sox", stem + ".wav", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", "-t", "raw", stem + ".f32",
       "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "1%", "reverse"});
  // The rename comes after both commands have succeeded and stays within one folder, so the final
  // name appears only with a finished file behind it.
  fs::rename(stem + ".f32", out);
  fs::remove(stem + ".wav");
}

// Runs `work` over the items on a few threads.
template <typename T, typename F>
void in_parallel(const std::vector<T>& items, F work, unsigned threads = 6) {
  // Guards both `next` and `failed`. The work itself runs outside the lock, otherwise the threads
  // would take turns.
  std::mutex lock;
  std::size_t next = 0;
  std::exception_ptr failed;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (;;) {
        std::size_t k;
        {
          std::lock_guard<std::mutex> g(lock);
          // After a failure no new item is started, but items already running are finished.
          if (next >= items.size() || failed) return;
          k = next++;
        }
        try {
          work(items[k]);
        } catch (...) {
          std::lock_guard<std::mutex> g(lock);
          failed = std::current_exception();
        }
      }
    });
  // All threads must be joined before the rethrow, since they hold references to the locals of
  // this function.
  for (auto& t : pool) t.join();
  if (failed) std::rethrow_exception(failed);
}

struct Token {
  std::string written;  // as the speech service writes it
  std::string spoken;
  Kind kind = Kind::keep;
  double pause = -1;  // pause before this word, -1: the usual
};

// `open` carries a mark from its opening bracket to its closing one, across words. In "[I I] I"
// the first two tokens become stutters, and the bracket on the second sets `open` back to keep for
// the third.
std::vector<Token> tokens_of(const Said& said) {
  std::vector<Token> out;
  std::istringstream in(said.text);
  Kind open = Kind::keep;
  double pause = -1;
  for (std::string t; in >> t;) {
    if (t.size() > 2 && t.front() == '|' && t.back() == '|') {
      pause = std::stod(t.substr(1, t.size() - 2));
      continue;
    }
    Kind kind = open;
    // Both variables are set because "{um}" opens and closes in one token: `open` is reset just
    // below, while `kind` still holds the filler.
    if (t.front() == '{') open = kind = Kind::filler, t.erase(0, 1);
    else if (t.front() == '[') open = kind = Kind::stutter, t.erase(0, 1);
    else if (t.front() == '<') open = kind = Kind::false_start, t.erase(0, 1);
    if (!t.empty() && (t.back() == '}' || t.back() == ']' || t.back() == '>')) {
      t.pop_back();
      open = Kind::keep;
    }
    Token tok;
    tok.written = t;
    tok.spoken = spoken_form(t);
    // Markup wins over the take flag, so a filler inside an earlier take stays a filler.
    tok.kind = kind == Kind::keep && said.earlier ? Kind::take : kind;
    tok.pause = pause;
    pause = -1;
    // A token with nothing to speak is dropped, together with any pause set before it.
    if (!tok.spoken.empty()) out.push_back(std::move(tok));
  }
  return out;
}

}  // namespace

Recording speak_script(const Script& script, const fs::path& words_dir) {
  fs::create_directories(words_dir);
  std::vector<std::vector<Token>> chunks;
  std::set<std::string> unique;
  for (const auto& s : script.said) {
    chunks.push_back(tokens_of(s));
    for (const auto& t : chunks.back()) unique.insert(t.spoken);
  }
  in_parallel(std::vector<std::string>(unique.begin(), unique.end()),
              [&](const std::string& w) { make_word(words_dir, script.voice, w); });
  std::map<std::string, std::vector<float>> voice;
  for (const auto& w : unique) voice[w] = read_floats(word_file(words_dir, script.voice, w));

  // Lines: explicit ones keep their number, the rest get their own; a chunk that is only a
  // false start belongs to the line it restarts, the next chunk's.
  std::vector<int> line(script.said.size());
  int fresh = 1000;
  for (std::size_t c = 0; c < script.said.size(); ++c) line[c] = script.said[c].line >= 0 ? script.said[c].line : fresh++;
  // Going backwards lets several false starts in a row all reach the line of the sentence that
  // ends them. In the "false starts" script "<the battery>" changes from 1001 to 1002, the number
  // of the chunk after it.
  for (std::size_t c = script.said.size(); c-- > 0;) {
    bool only_false_start = !chunks[c].empty() && std::all_of(chunks[c].begin(), chunks[c].end(), [](const Token& t) {
      return t.kind == Kind::false_start;
    });
    if (only_false_start && c + 1 < script.said.size()) line[c] = line[c + 1];
  }
  std::map<int, int> takes_seen;

  std::mt19937 rng(script.seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  Recording r;
  r.name = script.name;
  r.kind = script.kind;
  r.sound.assign(24000, 0.0f);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    bool repeated = script.said[c].line >= 0;
    // The test uses the number in the script, not the settled one, so a false start that took over
    // a repeated line is not counted as a take of it.
    int take = repeated ? takes_seen[line[c]]++ : -1;
    double pause = script.said[c].pause >= 0 ? script.said[c].pause : uniform(0.35, 0.6);
    if (c == 0) pause = 0;
    for (std::size_t k = 0; k < chunks[c].size(); ++k) {
      const Token& t = chunks[c][k];
      double gap = k == 0 ? pause : uniform(0.05, 0.11);
      if (t.pause >= 0) gap = t.pause;
      // The cast drops a fraction of a sample, but the times below come from the real buffer
      // length, so the truth does not drift from the sound.
      r.sound.insert(r.sound.end(), static_cast<std::size_t>(gap * 48000), 0.0f);
      const auto& s = voice[t.spoken];
      TruthWord w;
      w.text = t.written;
      w.s = static_cast<double>(r.sound.size()) / 48000.0;
      r.sound.insert(r.sound.end(), s.begin(), s.end());
      w.e = static_cast<double>(r.sound.size()) / 48000.0;
      w.kind = t.kind;
      w.line = line[c];
      w.take = take;
      r.truth.push_back(w);
    }
  }
  r.sound.insert(r.sound.end(), 28800, 0.0f);
  // A faint noise floor, about -60 dB.
  std::normal_distribution<float> noise(0.0f, 0.001f);
  for (float& x : r.sound) x += noise(rng);
  // The service's words: off by up to 0.04 s at each edge.
  for (const auto& w : r.truth) {
    HeardWord h;
    h.text = w.text;
    h.s = std::max(0.0, w.s + uniform(-0.04, 0.04));
    h.e = std::max(h.s + 0.03, w.e + uniform(-0.04, 0.04));
    // Heard words must not overlap, so the start moves up to the end of the word before. That can
    // use up the 0.03 s minimum, which is why the next line applies it again: a word from 1.00 to
    // 1.05 after one ending at 1.03 becomes 1.03 to 1.06.
    if (!r.heard.empty()) h.s = std::max(h.s, r.heard.back().e);
    h.e = std::max(h.e, h.s + 0.03);
    h.p = uniform(0.85, 0.99);
    r.heard.push_back(h);
  }
  return r;
}

// Writes bare samples without a header, in the layout that read_floats expects, and replaces a
// file already there.
void write_cache(const Recording& r, const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(r.sound.data()), static_cast<std::streamsize>(r.sound.size() * 4));
}

}  // namespace snipora::cutq
