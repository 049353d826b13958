// Real speech: LibriVox sentences of one reader, joined into recordings, and a real
// recogniser (pocketsphinx) standing in for the speech service: it mishears like one.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cut_quality/recording.h"
#include "platform/process.h"

namespace snipora::cutq {
namespace fs = std::filesystem;

namespace {

// A missing data folder is no error: real_recordings then returns an empty set.
const fs::path kLibrivox = "/usr/share/pocketsphinx/test/data/librivox";
const char* const kSentences[] = {"sense_and_sensibility_01_austen_64kb-0870", "sense_and_sensibility_01_austen_64kb-0880",
                                  "sense_and_sensibility_01_austen_64kb-0890", "sense_and_sensibility_01_austen_64kb-0920",
                                  "sense_and_sensibility_01_austen_64kb-0930"};

// Runs argv and returns all it wrote to stdout. The pipe is read to its end before the wait, since
// a child with more output than the pipe holds would block and never exit. Throws if the child
// can't start or its wait gives anything but 0.
std::string run_output(const std::vector<std::string>& argv) {
  platform::ChildSpec spec;
  spec.argv = argv;
  spec.pipe_stdout = true;
  spec.pipe_stderr = false;
  spec.quiet = true;
  auto child = platform::start_child(spec);
  if (!child.ok()) throw std::runtime_error(child.error());
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(child->out, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  if (platform::wait_child(*child) != 0) throw std::runtime_error(argv[0] + " failed");
  return out;
}

void run(const std::vector<std::string>& argv) { (void)run_output(argv); }

// The recogniser's words with their times and confidences; silences and noises left out.
// Kept in `cache` by the file's name: the recordings are the same every run.
std::vector<HeardWord> recognise(const fs::path& wav16k, const fs::path& cache) {
  // The file's name alone is the key: the same name with another sound would get the old words
  // back, so changed sound needs a new name or an emptied cache.
  const fs::path kept = cache / (wav16k.filename().string() + ".words");
  std::string out;
  // A kept file that opens is a hit, even an empty one.
  if (std::ifstream in(kept); in) {
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    out = run_output({"pocketsphinx_continuous", "-infile", wav16k.string(), "-time", "yes", "-logfn", "/dev/null"});
    fs::create_directories(cache);
    // Written under a name with the process id and then renamed, so that another test process
    // sharing the cache can't read a half-written answer. The unnamed stream closes at the end of
    // its statement, before the rename.
    fs::path tmp = kept.string() + "." + std::to_string(::getpid());
    std::ofstream(tmp) << out;
    fs::rename(tmp, kept);
  }
  std::vector<HeardWord> words;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string w;
    double s, e, p;
    // A line counts only as a word followed by three numbers (start, end, confidence); plain text
    // fails here and is skipped.
    if (!(fields >> w >> s >> e >> p)) continue;
    if (w.empty() || w[0] == '<' || w[0] == '[' || w[0] == '+') continue;
    // A second pronunciation comes as "the(2)"; it is kept as "the".
    if (auto paren = w.find('('); paren != std::string::npos) w.erase(paren);
    words.push_back({w, s, e, p});
  }
  return words;
}

// Decodes a file to 48 kHz mono floats through a headerless raw file. `effect` is a sox tempo
// factor: 0.93 makes the sound about 1.075 times as long. The "-slow" in the raw name matters, as
// both versions of a sentence are made at the same time in one scratch folder.
std::vector<float> to_floats48(const fs::path& wav, const fs::path& scratch, const std::string& effect = "") {
  fs::path raw = scratch / (wav.stem().string() + (effect.empty() ? "" : "-slow") + ".f32");
  std::vector<std::string> argv = {"sox", wav.string(), "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point",
                                   "-t", "raw", raw.string()};
  if (!effect.empty()) argv.insert(argv.end(), {"tempo", effect});
  run(argv);
  std::ifstream in(raw, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

void write_wav16k(const std::vector<float>& sound48, const fs::path& scratch, const fs::path& wav) {
  fs::path raw = scratch / (wav.stem().string() + ".f32");
  {
    // The inner block closes the stream, and so flushes it, before sox opens the file.
    std::ofstream out(raw, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sound48.data()), static_cast<std::streamsize>(sound48.size() * 4));
  }
  run({"sox", "-t", "raw", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", raw.string(), "-r", "16000",
       "-b", "16", "-e", "signed-integer", wav.string()});
}

struct Sentence {
  std::vector<float> sound;
  std::vector<HeardWord> words;  // aligned on the sentence alone: the truth's times
};

// A piece of a recording: a sentence (or its first `words` words, a false start).
struct Piece {
  // An index into kSentences; with `slow` it forms the key of the sentence map.
  int sentence;
  bool slow = false;      // said again a little slower
  int words = -1;         // -1: the whole sentence
  Kind kind = Kind::keep;
  // `line` stays below 1000, because join numbers the pieces without a line from 1000 up.
  int line = -1, take = -1;
  double pause = 0.5;
};

// Lays the pieces end to end, each after its pause. The truth comes from the words of the single
// sentences, shifted to where the piece starts; `heard` comes from recognising the joined sound,
// so the two lists can differ. The name also names the scratch and cache files, so each recording
// needs its own.
Recording join(const std::string& name, const std::string& kind, const std::vector<Piece>& pieces,
               const std::map<std::pair<int, bool>, Sentence>& sentences, const fs::path& scratch,
               const fs::path& cache) {
  Recording r;
  r.name = name;
  r.kind = kind;
  for (const auto& pc : pieces) {
    const Sentence& s = sentences.at({pc.sentence, pc.slow});
    r.sound.insert(r.sound.end(), static_cast<std::size_t>(pc.pause * 48000), 0.0f);
    // Taken after the pause is added: with a first pause of 0.5 s, a word at 0.2-0.6 s in its
    // sentence lands at 0.7-1.1 s.
    const double at = static_cast<double>(r.sound.size()) / 48000.0;
    std::size_t n = pc.words < 0 ? s.words.size() : std::min<std::size_t>(pc.words, s.words.size());
    std::size_t frames = s.sound.size();
    // A false start ends 0.03 s after its last word. `words` must be at least 1 here, as word n -
    // 1 is read.
    if (pc.words >= 0 && n < s.words.size())
      frames = static_cast<std::size_t>((s.words[n - 1].e + 0.03) * 48000);
    r.sound.insert(r.sound.end(), s.sound.begin(), s.sound.begin() + static_cast<std::ptrdiff_t>(std::min(frames, s.sound.size())));
    // A piece without a line gets one from its position: the fourth piece gets 1003, so it never
    // forms a group with another.
    for (std::size_t k = 0; k < n; ++k)
      r.truth.push_back({s.words[k].text, at + s.words[k].s, at + s.words[k].e, pc.kind,
                         pc.line >= 0 ? pc.line : 1000 + static_cast<int>(&pc - pieces.data()), pc.take});
  }
  r.sound.insert(r.sound.end(), 24000, 0.0f);
  fs::path wav = scratch / (name + ".wav");
  write_wav16k(r.sound, scratch, wav);
  r.heard = recognise(wav, cache);
  return r;
}

}  // namespace

std::vector<Recording> real_recordings(const fs::path& scratch, const fs::path& cache) {
  if (!fs::exists(kLibrivox) || !platform::program_exists("pocketsphinx_continuous") || !platform::program_exists("sox"))
    return {};
  fs::create_directories(scratch);
  std::map<std::pair<int, bool>, Sentence> sentences;
  std::vector<std::pair<int, bool>> wanted;
  for (int k = 0; k < 5; ++k) wanted.push_back({k, false});
  // Only the sentences that a piece asks for slowed; join looks them up with at(), which throws
  // for a pair not prepared here.
  wanted.push_back({4, true});
  wanted.push_back({1, true});
  std::vector<std::thread> threads;
  std::mutex lock;
  std::exception_ptr failed;
  for (auto key : wanted)
    threads.emplace_back([&, key] {
      // An exception that left the thread's function would end the whole process, so it is carried
      // out in `failed`; if several threads fail, the last one stored is thrown.
      try {
        fs::path wav = kLibrivox / (std::string(kSentences[key.first]) + ".wav");
        Sentence s;
        s.sound = to_floats48(wav, scratch, key.second ? "0.93" : "");
        fs::path own = scratch / (std::string(kSentences[key.first]) + (key.second ? "-slow" : "") + "-16k.wav");
        write_wav16k(s.sound, scratch, own);
        // The slow work runs outside the lock, which guards just the map and `failed`.
        s.words = recognise(own, cache);
        std::lock_guard<std::mutex> g(lock);
        sentences[key] = std::move(s);
      } catch (...) {
        std::lock_guard<std::mutex> g(lock);
        failed = std::current_exception();
      }
    });
  // All threads are joined before the rethrow, since destroying a thread that is still joinable
  // terminates the program.
  for (auto& t : threads) t.join();
  if (failed) std::rethrow_exception(failed);

  std::vector<Recording> out;
  // Five sentences said once; two of them share "ill disposed".
  out.push_back(join("librivox clean", "real speech",
                     {{0}, {1}, {2}, {3}, {4}}, sentences, scratch, cache));
  // Two lines said twice (the later take a little slower, then the other way round), a
  // false start of three words right after a sentence, and the lines that share a phrase.
  std::vector<Piece> takes = {{2},
                              {4, false, -1, Kind::take, 7, 0},
                              {4, true, -1, Kind::keep, 7, 1},
                              {0, false, 3, Kind::false_start, 8, -1, 0.45},
                              {0, false, -1, Kind::keep, 8, -1, 0.3},
                              {1, true, -1, Kind::take, 9, 0, 0.6},
                              {1, false, -1, Kind::keep, 9, 1},
                              {3}};
  out.push_back(join("librivox takes", "real speech", takes, sentences, scratch, cache));
  return out;
}

}  // namespace snipora::cutq
