#pragma once
// A scripted language model: replies by which pass asks (script or polish system prompt),
// each pass's replies taken in turn, the last one repeated; every call is recorded.
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "common/result.h"
#include "cut/align.h"
#include "cut/polish.h"
#include "cut/script.h"
#include "shell/call.h"

namespace snipora::cut::testing {

struct FakeModel {
  // An entry starting with "!" is answered as a request failure with the rest as its text.
  std::vector<std::string> script_replies;
  std::vector<std::string> polish_replies{R"({"edits": []})"};
  // When set, the polish reply is chosen from the user text (batches run at the same time).
  std::function<std::string(const std::string& user)> polish_by_user;

  std::mutex lock;
  std::vector<std::string> script_users, polish_users;
  std::vector<std::string> systems;

  ModelAsk ask() {
    return [this](const std::string& system, const std::string& user) -> Result<std::string> {
      std::lock_guard<std::mutex> g(lock);
      systems.push_back(system);
      bool script = system == script_system_prompt();
      auto& users = script ? script_users : polish_users;
      auto& replies = script ? script_replies : polish_replies;
      users.push_back(user);
      std::string r;
      if (!script && polish_by_user) {
        r = polish_by_user(user);
      } else {
        if (replies.empty()) return fail("no reply scripted");
        r = replies[std::min(users.size(), replies.size()) - 1];
      }
      if (!r.empty() && r[0] == '!') return fail(r.substr(1));
      return r;
    };
  }
  std::size_t calls() {
    std::lock_guard<std::mutex> g(lock);
    return systems.size();
  }
};

using Timed = std::tuple<std::string, double, double>;

inline json words_json(const std::vector<Timed>& words) {
  json out = json::array();
  for (const auto& [w, s, e] : words) out.push_back({{"w", " " + w}, {"s", s}, {"e", e}});
  return out;
}

// Words of a text, each `length` long with `gap` between them, from `at`.
inline std::vector<Timed> spoken(const std::string& text, double at, double length = 0.3, double gap = 0.05) {
  std::vector<Timed> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) {
      out.emplace_back(text.substr(i, j - i), at, at + length);
      at += length + gap;
    }
    i = j;
  }
  return out;
}

inline std::vector<Timed> join(std::vector<Timed> a, const std::vector<Timed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 16 kHz sound: a tone where the words are, a faint hiss elsewhere.
inline std::vector<std::int16_t> voiced_sound(const std::vector<Timed>& words, double seconds) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 16000), 0);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < s.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    s[i] = static_cast<std::int16_t>(static_cast<int>(seed >> 28) - 8);
  }
  for (const auto& [w, a, b] : words)
    for (auto i = static_cast<std::size_t>(a * 16000); i < static_cast<std::size_t>(b * 16000) && i < s.size(); ++i)
      s[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 220.0 * static_cast<double>(i) / 16000));
  return s;
}

}  // namespace snipora::cut::testing
