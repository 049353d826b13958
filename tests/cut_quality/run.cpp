/*
 * Sends one recording through `cut_recording` while a fake service plays both the speech service
 * and the language model. Each uploaded piece of sound is found again in the whole recording by
 * its samples and answered with the heard words that fall inside it. Model requests are told apart
 * by their prompts, and the careful answers lead the times or words shown in them back to the
 * truth. The keeps in the reply are then scored against that same truth.
 */
#include "cut_quality/run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "cut/sound.h"
#include "shell/sound_cache.h"
#include "support/fake_service.h"
#include "support/harness.h"
#include "transcribe/speech_fake.h"

namespace snipora::cutq {
namespace {

using testing::FakeService;
using testing::RecordedRequest;
using testing::Scripted;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Leaves lower-case letters and digits, so "Well," equals "well"; pure punctuation becomes empty,
// and plain_words drops it.
std::string plain(const std::string& word) {
  std::string out;
  for (char c : word)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(c));
  return out;
}

std::vector<std::string> plain_words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;)
    if (auto p = plain(w); !p.empty()) out.push_back(p);
  return out;
}

// The truth word that a time belongs to: the one whose span holds it, else the nearest.
std::size_t truth_at(const Recording& r, double t) {
  // On a tie the earlier word wins. An empty truth also gives 0, so the caller must not index with
  // it then.
  std::size_t best = 0;
  double dist = INFINITY;
  for (std::size_t k = 0; k < r.truth.size(); ++k) {
    const auto& w = r.truth[k];
    double d = t < w.s ? w.s - t : t > w.e ? t - w.e : 0;
    if (d < dist) dist = d, best = k;
  }
  return best;
}

// A word belongs to the range if its middle does, with 0.06 s of slack at each end for heard times
// that are a little off. For 1.00-2.00, a word at 0.80-1.10 (middle 0.95) is in and one at
// 0.70-1.10 (middle 0.90) is out.
std::vector<std::size_t> truth_between(const Recording& r, double a, double b) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < r.truth.size(); ++k) {
    double mid = (r.truth[k].s + r.truth[k].e) / 2;
    if (mid >= a - 0.06 && mid <= b + 0.06) out.push_back(k);
  }
  return out;
}

// Every string inside a JSON value: the fake finds the prompts whatever the request's form.
void strings_of(const nlohmann::json& v, std::vector<std::string>& out) {
  if (v.is_string()) out.push_back(v.get<std::string>());
  if (v.is_array() || v.is_object())
    for (const auto& e : v) strings_of(e, out);
}

// Made at the first call and kept until the process ends, so all cuts of a run share one home.
testing::TempHome& home() {
  static testing::TempHome h;
  return h;
}

}  // namespace

// Reads the utterance rows, finds the truth words under each and groups the utterances by line. If
// utterances 4 and 5 are the going and the staying take of one line, the answer is a group with
// takes 4 and 5 that keeps 5. What should go but is in no group is dropped by itself.
std::string careful_take_choice(const Recording& r, const std::string& user) {
  struct Shown {
    std::uint64_t i;
    std::vector<std::size_t> words;
  };
  std::vector<Shown> shown;
  // From "12 | pause 0.40 | 3.10-5.25 (" it takes the number 12 and the range 3.10 to 5.25.
  std::regex row(R"(^(\d+) \| pause [^|]+ \| ([0-9.]+)-([0-9.]+) \()");
  for (const auto& l : lines_of(user)) {
    std::smatch m;
    if (!std::regex_search(l, m, row)) continue;
    shown.push_back({std::stoull(m[1]), truth_between(r, std::stod(m[2]), std::stod(m[3]))});
  }
  // An utterance that says one line only, whole or in part.
  std::map<int, std::vector<std::size_t>> by_line;  // line -> positions in `shown`
  for (std::size_t k = 0; k < shown.size(); ++k) {
    std::set<int> lines;
    for (auto w : shown[k].words) lines.insert(r.truth[w].line);
    // An utterance that runs over two lines can't be a take of either, and one without truth words
    // has no line.
    if (lines.size() == 1) by_line[*lines.begin()].push_back(k);
  }
  // all_of is true for an empty list, so without the first test an utterance that matches no truth
  // word would be dropped.
  auto all_go = [&](const Shown& s) {
    return !s.words.empty() &&
           std::all_of(s.words.begin(), s.words.end(), [&](std::size_t w) { return r.truth[w].removed(); });
  };
  auto only = [&](const Shown& s, Kind kind) {
    return !s.words.empty() &&
           std::all_of(s.words.begin(), s.words.end(), [&](std::size_t w) { return r.truth[w].kind == kind; });
  };
  nlohmann::json groups = nlohmann::json::array(), drop = nlohmann::json::array();
  std::set<std::size_t> used;
  for (const auto& [line, members] : by_line) {
    // Ends as the last utterance of the line with at least one word that should stay; a line
    // without one forms no group.
    std::optional<std::size_t> keep;
    for (auto k : members)
      if (!all_go(shown[k])) keep = k;
    if (!keep) continue;
    std::vector<std::uint64_t> takes;
    for (auto k : members)
      if (k == *keep || (all_go(shown[k]) && !only(shown[k], Kind::false_start) && !only(shown[k], Kind::filler)))
        takes.push_back(shown[k].i);
    // One utterance is no choice. Nothing is marked used here, so the drop loop below still sees
    // the others of this line.
    if (takes.size() < 2) continue;
    for (auto k : members)
      if (std::find(takes.begin(), takes.end(), shown[k].i) != takes.end()) used.insert(k);
    groups.push_back({{"takes", takes}, {"keep", shown[*keep].i}, {"label", "line"}, {"reason", "the last full take"}});
  }
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (used.count(k) || !all_go(shown[k])) continue;
    nlohmann::json d = {{"i", shown[k].i}, {"reason", only(shown[k], Kind::filler) ? "filler" : "false start"}};
    d["superseded_by"] = nullptr;
    // A false start points to the utterance shown right after it; a filler, or the last row, keeps
    // null.
    if (!only(shown[k], Kind::filler) && k + 1 < shown.size()) d["superseded_by"] = shown[k + 1].i;
    drop.push_back(d);
  }
  return nlohmann::json{{"groups", groups}, {"drop", drop}, {"gloss", nlohmann::json::object()}}.dump();
}

// Answers each pair with the side that should go: all its words go in the truth, and the other
// side holds a staying word of one of the same lines. If neither side fits, the answer is "both".
std::string careful_pair_check(const Recording& r, const std::string& user) {
  // A line of the request: "  a | m:ss | text". Found among the heard words by its text,
  // near its time; then its words are looked up in the truth by their times.
  auto words_of = [&](const std::string& clock, const std::string& text) {
    int minutes = 0, seconds = 0;
    std::sscanf(clock.c_str(), "%d:%d", &minutes, &seconds);
    double t = minutes * 60 + seconds;
    auto want = plain_words(text);
    std::vector<std::size_t> out;
    double best = INFINITY;
    for (std::size_t k = 0; k < r.heard.size(); ++k) {
      double d = std::fabs(r.heard[k].s - t);
      // The clock has whole seconds, so "1:05" gives 65 and a word heard at 66.4 still counts.
      // Among several places with the same text the nearest in time wins.
      if (d > 2.0 || d >= best) continue;
      std::size_t n = 0;
      while (n < want.size() && k + n < r.heard.size() && plain(r.heard[k + n].text) == want[n]) ++n;
      if (n < want.size()) continue;
      best = d;
      out.clear();
      for (std::size_t q = k; q < k + n; ++q) out.push_back(truth_at(r, (r.heard[q].s + r.heard[q].e) / 2));
    }
    return out;
  };
  auto goes_for = [&](const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
    if (a.empty() || b.empty()) return false;
    std::set<int> lines;
    for (auto w : a) {
      if (!r.truth[w].removed()) return false;
      lines.insert(r.truth[w].line);
    }
    for (auto w : b)
      if (!r.truth[w].removed() && lines.count(r.truth[w].line)) return true;
    return false;
  };
  nlohmann::json pairs = nlohmann::json::array();
  std::regex head(R"(^PAIR (\d+) )"), side(R"(^  ([ab]) \| ([0-9]+:[0-9]+) \| (.*)$)");
  int n = 0;
  std::vector<std::size_t> a;
  for (const auto& l : lines_of(user)) {
    std::smatch m;
    if (std::regex_search(l, m, head)) {
      n = std::stoi(m[1]);
      continue;
    }
    if (!std::regex_match(l, m, side)) continue;
    auto words = words_of(m[2], m[3]);
    // Side a waits here for its side b; the verdict is written when b is read, so a must come
    // first in each pair.
    if (m[1] == "a") {
      a = words;
      continue;
    }
    // Both tests can't hold at once: the first needs a staying word in b, the second needs every
    // word of b to go.
    std::string drop = goes_for(a, words) ? "a" : goes_for(words, a) ? "b" : "both";
    pairs.push_back({{"n", n}, {"drop", drop}, {"why", "careful"}});
  }
  return nlohmann::json{{"pairs", pairs}}.dump();
}

CutRun cut_with(const Recording& r, bool with_model) {
  (void)home();
  const std::string id = new_sound_cache_id("snd");
  const auto path = *sound_cache_path(id);
  write_cache(r, path);
  // The same sound at 16 kHz, as the reference for the uploaded pieces. The search compares
  // samples for equality, so a piece that differs at all within the compared stretch is not found.
  const auto whole = *cut::load_sound_16k(path, 1);

  FakeService fake;
  testing::ServiceEnv env(fake);
  fake.respond_with("/v1/audio/transcriptions", [&](const RecordedRequest& req) {
    const auto* file = req.part("file");
    auto piece = testing::wav_samples(file ? file->content : "");
    // By up to three seconds of its samples: a false start is a copy of its line's beginning.
    std::size_t at = std::string::npos;
    const std::size_t k = std::min<std::size_t>(piece.size(), 48000);
    // The search returns the first match, so a stretch that also occurs earlier in the recording
    // would be placed there.
    if (k > 0 && whole.size() >= k) {
      auto it = std::search(whole.begin(), whole.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(k));
      if (it != whole.end()) at = static_cast<std::size_t>(it - whole.begin());
    }
    // A piece that can't be placed is answered as silence, without a words list.
    if (at == std::string::npos) return Scripted::json_reply({{"text", ""}});
    const double t0 = static_cast<double>(at) / 16000.0, t1 = t0 + static_cast<double>(piece.size()) / 16000.0;
    nlohmann::json words = nlohmann::json::array();
    std::string text;
    for (const auto& w : r.heard) {
      double mid = (w.s + w.e) / 2;
      // The range is half open: a word whose middle lies on the border of two adjoining pieces is
      // given to the later one only.
      if (mid < t0 || mid >= t1) continue;
      // Times count from the start of the piece and are held inside it: for a piece at 10.0-20.0
      // s, a word at 9.9-10.3 s is answered as 0.0-0.3 s.
      words.push_back({{"word", w.text}, {"start", std::max(0.0, w.s - t0)}, {"end", std::min(t1, w.e) - t0}});
      text += (text.empty() ? "" : " ") + w.text;
    }
    return Scripted::json_reply({{"text", text}, {"words", words}});
  });
  fake.respond_with("/v1/responses", [&](const RecordedRequest& req) {
    std::vector<std::string> texts;
    strings_of(req.json_body(), texts);
    std::string system, user;
    for (const auto& t : texts) {
      // The first text that begins with "You " is taken as the system prompt; the request text is
      // known by its marks, and the last one found is used.
      if (t.rfind("You ", 0) == 0 && system.empty()) system = t;
      else if (t.find("Utterances (") != std::string::npos || t.find("PAIR ") != std::string::npos) user = t;
    }
    // The answer to any prompt other than the two below: no edits.
    std::string answer = R"({"edits":[]})";
    if (system.find("You assist a video editor") != std::string::npos) answer = careful_take_choice(r, user);
    else if (system.find("You check one edit") != std::string::npos) answer = careful_pair_check(r, user);
    return Scripted::json_reply(testing::responses_reply(answer));
  });

  nlohmann::json args = {{"sound", id},        {"channels", 1},   {"duration", r.seconds()},
                         {"tag", r.name},      {"stt", {"openai", "sk-test"}},
                         {"lang", "en"},       {"format", "long"}, {"script", ""},
                         {"force", true},      {"meta", nullptr}, {"transcript", nullptr}};
  args["llm"] = with_model ? nlohmann::json({"openai", "sk-test"}) : nlohmann::json(nullptr);
  auto reply = testing::call("cut_recording", Payload(std::move(args)), {}, std::chrono::seconds(900));
  CutRun out;
  std::error_code ec;
  // Removed before the reply is looked at, so a failed cut leaves no sound behind either.
  std::filesystem::remove(path, ec);
  if (!reply.ok()) {
    out.error = reply.error();
    return out;
  }
  out.answer = reply->as_json();
  out.score = score_cut(r, spans_of(out.answer["cut"]["keeps"]));
  return out;
}

std::string score_table(const std::vector<std::pair<std::string, Score>>& rows) {
  std::string out = "| recordings | precision | recall | words lost | groups with one full take | longest pause |\n"
                    "|---|---|---|---|---|---|\n";
  char buf[256];
  for (const auto& [name, s] : rows) {
    std::snprintf(buf, sizeof buf, "| %s | %.3f | %.3f | %zu | %zu of %zu | %.2f s |\n", name.c_str(), s.precision(),
                  s.recall(), s.removed_wrong, s.groups_one_take, s.groups, s.longest_pause);
    out += buf;
  }
  return out;
}

}  // namespace snipora::cutq
