// The recordings of the cut-quality set, as scripts: what is said, in which voice, and
// which words should go. Markup: {um} a filler, [I I] a stutter, <the battery> a false
// start, |2.5| a pause before the next word; `line` ties the takes of one line together.
#include <random>

#include "cut_quality/scripts.h"

namespace snipora::cutq {

std::vector<Script> set_scripts() {
  std::vector<Script> out;
  out.push_back({"clean camera", "clean", {"en-us", 165},
                 {{"Hello everyone."},
                  {"Today we are testing a new camera."},
                  {"It records in very low light without much noise."},
                  {"Even the short pauses between sentences stay put."},
                  {"We filmed everything in one afternoon."},
                  {"The menus are simple and quick to learn."},
                  {"And the last line too."},
                  {"Thanks for watching."}},
                 11});
  out.push_back({"clean kitchen", "clean", {"en-gb", 145},
                 {{"Welcome back to the kitchen."},
                  {"Rice is cheap here, but good fish costs more."},
                  {"First we wash the rice twice."},
                  {"Then we let it rest for ten minutes."},
                  {"The water should just cover it."},
                  {"Salt goes in at the very end."},
                  {"Okay."},
                  {"That is all there is to it."}},
                 12});
  out.push_back({"shared phrases", "shared phrases", {"en-gb-x-rp", 175},
                 {{"He was not an ill disposed young man."},
                  {"Unless to be rather cold hearted is to be ill disposed."},
                  {"The battery lasts about six hours on one charge."},
                  {"Most people never need more than that in a day."},
                  {"The screen is bright enough to read in the sun."},
                  {"In the sun the colours still look natural."},
                  {"We kept it in a bag for the whole trip."},
                  {"The whole trip took about six hours by train."}},
                 13});
  out.push_back({"takes", "takes", {"en-us+f3", 150},
                 {{"Let me show you how the app works.", 1, true},
                  {"Let me show you how the app works.", 1},
                  {"First you sign in with your email."},
                  {"Then you pick a plan.", 2, true},
                  {"Then you pick a plan.", 2, true},
                  {"Then you pick a plan that fits your team.", 2},
                  {"Our support team answers within an hour.", 3, true},
                  {"Our support team answers within an hour.", 3},
                  {"Every report can be shared with a link."},
                  {"You can export it as a file for later."}},
                 14});
  out.push_back({"reworded takes", "reworded takes", {"en-029", 160},
                 {{"Why do people leave their bank?"},
                  {"The main reason is cost.", 5, true},
                  {"The main reason people switch is the cost.", 5},
                  {"Fees add up quickly over a year."},
                  {"So we built an account with no fees.", 6, true},
                  {"That is why we built an account without any fees at all.", 6},
                  {"Signing up takes two minutes."}},
                 15});
  out.push_back({"false starts", "false starts", {"en-gb-scotland", 140},
                 {{"Today we are testing a new camera"},
                  {"<the battery>", -1, false, 0.5},
                  {"the battery lasts about six hours.", -1, false, 0.25},
                  {"It weighs less than a phone."},
                  {"<So the> so the lens is fixed, but it is very sharp."},
                  {"We took it out in the rain"},
                  {"<and it>", -1, false, 0.45},
                  {"and it kept working the whole time.", -1, false, 0.3},
                  {"The price is fair."}},
                 16});
  out.push_back({"faults", "faults", {"en-us", 185},
                 {{"Good morning and welcome to the workshop."},
                  {"{Um,}", -1, false, 0.4},
                  {"[I I] I think we should start with the basics.", -1, false, 0.4},
                  {"The first tool is the hammer.", -1, false, 2.5},
                  {"[We should] we should hold it near the end."},
                  {"Keep your fingers clear |0.4| {uh} |0.4| of the nail."},
                  {"Now the saw.", 10, true},
                  {"Now for the saw, which needs more care.", 10},
                  {"Hold it firmly |1.8| at a low angle."},
                  {"That is it for today."}},
                 17});
  return out;
}

// Ten minutes of one speaker: lines made from a plain vocabulary, each said once, with a
// repeated take, a false start, a stutter, a filler or a long pause every few lines.
Script long_script() {
  Script s{"ten minutes", "long", {"en-us", 170}, {}, 21};
  const std::vector<std::string> subjects = {"the garden", "our team", "the new road", "this camera", "my neighbour",
                                             "the river", "a small shop", "the old bridge", "the market", "your phone",
                                             "the library", "a good coffee", "the morning train", "this recipe"};
  const std::vector<std::string> verbs = {"needs", "shows", "changes", "brings", "keeps", "opens", "makes", "finds",
                                          "turns", "moves", "costs", "holds"};
  const std::vector<std::string> objects = {"more light in winter", "a quiet corner for reading", "fresh bread on friday",
                                            "the best view of the hills", "a lot of patience", "twenty minutes",
                                            "a simple plan", "the whole family together", "every single detail",
                                            "a little extra water", "three new colours", "the right tools",
                                            "a long walk after dinner", "the prices down", "old photos from school"};
  const std::vector<std::string> tails = {"", " every day", " this year", " most of the time", " when it rains",
                                          " for beginners", " after lunch", " in the city"};
  std::mt19937 rng(5);
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  int line = 100;
  double seconds = 0;
  std::size_t n = 0;
  while (seconds < 600) {
    std::string subject = pick(subjects);
    std::string text = subject + " " + pick(verbs) + " " + pick(objects) + pick(tails) + ".";
    text[0] = static_cast<char>(std::toupper(text[0]));
    double words = 1;
    for (char c : text) words += c == ' ';
    switch (n++ % 6) {
      case 1:  // said twice
        s.said.push_back({text, line, true});
        s.said.push_back({text, line++});
        words *= 2;
        break;
      case 2: {  // a false start of its first two words
        std::string head = text.substr(0, text.find(' ', text.find(' ') + 1));
        s.said.push_back({"<" + head + ">"});
        s.said.push_back({text, -1, false, 0.3});
        break;
      }
      case 3:
        s.said.push_back({"{um}", -1, false, 0.4});
        s.said.push_back({text, -1, false, 0.4});
        break;
      case 4:
        s.said.push_back({text, -1, false, 2.2});
        break;
      default:
        s.said.push_back({text});
    }
    seconds += words * 60.0 / 170.0 * 1.15 + 0.5;
  }
  return s;
}

}  // namespace snipora::cutq
