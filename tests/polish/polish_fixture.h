#pragma once
#include <string>
#include <vector>

#include "cut/polish.h"
#include "cut/text.h"
#include "script/fake_model.h"

namespace snipora::cut::testing {

// A clip of the words of `text`, each `length` long with `gap` between, from `at`; the
// clip spans exactly its words.
inline PolishClip clip_of(const std::string& text, double at, double length = 0.3, double gap = 0.05) {
  PolishClip c;
  for (const auto& [w, s, e] : spoken(text, at, length, gap)) c.words.push_back({w, normalize_word(w), s, e, false});
  c.start = at;
  c.end = c.words.empty() ? at : c.words.back().end;
  return c;
}

// Transcript and keeps for run_polish from clips laid one after another.
struct Assembly {
  json words = json::array();
  json keeps = json::array();
  double at = 0.5;

  Assembly& add(const std::string& text) {
    auto w = spoken(text, at);
    for (const auto& [t, s, e] : w) words.push_back({{"w", " " + t}, {"s", s}, {"e", e}});
    keeps.push_back({{"start", at}, {"end", std::get<2>(w.back())}});
    at = std::get<2>(w.back()) + 1.0;
    return *this;
  }
  json transcript() const { return {{"words", words}}; }
  json spans() const { return {{"multi", false}, {"keeps", keeps}}; }
};

}  // namespace snipora::cut::testing
