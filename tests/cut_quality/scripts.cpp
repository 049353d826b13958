// The recordings of the cut-quality set, as scripts: what is said, in which voice, and
// which words should go. Markup: {um} a filler, [I I] a stutter, <the battery> a false
// start, |2.5| a pause before the next word; `line` ties the takes of one line together.
#include <algorithm>
#include <cctype>
#include <random>

#include "cut_quality/scripts.h"

namespace snipora::cutq {

// Builds the scripts as plain data that speak_script turns into sound and truth. An entry is one
// chunk of speech: its text, a line number, a flag for a take that is said again later, and the
// pause in seconds before it. The short scripts are written out by hand, while the long one is
// generated from a list of sentences by a fixed cycle of faults. Takes are tied together only by
// an equal line number that is not negative, so these numbers must be unique within a script and
// stay below 1000, where speak_script starts numbering the other chunks.
std::vector<Script> set_scripts() {
  std::vector<Script> out;
  // The number after the voice name is the speaking speed, and the last number is the seed for
  // pauses, noise and heard word edges. The two clean scripts carry no markup and no earlier
  // takes, so every word counts as one to keep and any removal is a wrong one.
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
  // "Okay." is a chunk of a single word with a pause on both sides. It looks like a filler but has
  // no markup, so cutting it counts against the score.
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
  // Phrases come back here without being retakes: "ill disposed" in the first two sentences, "in
  // the sun" in the fifth and sixth, "about six hours" in the third and eighth, "the whole trip"
  // in the last two. No chunk has a line number or a mark, so matching a few equal words is not
  // enough reason to cut.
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
  // A false start comes in two forms here. "<the battery>" is a chunk of its own, 0.5 s after the
  // sentence before it and 0.25 s before the restart, and it takes over the line of the chunk that
  // follows. "<So the>" sits inside its sentence, so only the short gap between words parts it
  // from the restart.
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

// Ten minutes of one speaker: a talk of plain sentences, each said once, with a repeated
// take, a false start, a filler or a long pause every few lines.
Script long_script() {
  // The position of a sentence decides its fault, so inserting or removing one shifts the faults
  // of all that follow. The texts must stay free of the markup characters at word edges, since
  // tokens_of would read them as marks.
  const std::vector<std::string> talk = {
      "This morning I want to walk you through how we plan a whole week of cooking.",
      "It started because we kept throwing away food that we had forgotten about.",
      "The first step is to look at what is already in the fridge.",
      "Write it down on a piece of paper or in a note on your phone.",
      "Then think about which evenings are going to be busy this week.",
      "On those nights you want something that takes twenty minutes at most.",
      "Soup is perfect for that because you can make it ahead of time.",
      "A big pot on sunday feeds us until wednesday without any trouble.",
      "We usually pick one vegetable that is cheap at the market.",
      "Right now that means pumpkins, which are everywhere in autumn.",
      "Roasted with a little oil and salt they taste like candy.",
      "My daughter eats them straight from the tray when she thinks nobody is watching.",
      "The second step is to decide how much bread we need.",
      "I bake twice a week, so the dough has to fit around school.",
      "Flour, water, salt and yeast are really all it takes.",
      "People worry about kneading, but a slow rise does most of the work.",
      "Leave it overnight in a cool room and it will double by breakfast.",
      "If your kitchen is warm, the fridge slows everything down nicely.",
      "Shopping happens on thursday afternoon when the shops are quiet.",
      "We bring our own bags and a list sorted by aisle.",
      "That list saves us at least half an hour every single time.",
      "Anything that is not on it stays on the shelf, no matter how tempting.",
      "The exception is fruit, because the children choose their own.",
      "Last week they came back with a melon that was bigger than my head.",
      "Storage matters more than most recipes ever admit.",
      "Herbs last much longer standing in a glass of water.",
      "Cheese wants paper, not plastic, or it starts to sweat.",
      "Onions and potatoes should never share a drawer.",
      "I learned that from my grandmother, who never wasted a crumb.",
      "She kept a notebook of every meal she cooked for forty years.",
      "We still have it, and the handwriting gets smaller every decade.",
      "Some of her tricks sound strange until you actually try them.",
      "A spoon of mustard in a stew makes the whole thing brighter.",
      "Lemon peel in the sugar jar keeps the ants away.",
      "Stale bread turns into the best pudding you will ever eat.",
      "Now let me show you the board we hang on the door.",
      "Each day has a column and each meal has a colour.",
      "Green means vegetables, red means meat and blue means fish.",
      "If a column has no green in it, something needs to change.",
      "The children love moving the magnets around on sunday evening.",
      "It turns planning into a game instead of an argument.",
      "Budget is the part everyone asks about in the comments.",
      "We spend roughly the same every month, even when prices climb.",
      "The trick is to cook from the cheap end of the market first.",
      "Lentils, beans and rice carry a lot of meals very cheaply.",
      "A small amount of good cheese goes a long way on top.",
      "Meat has become more of a treat than an everyday thing.",
      "Nobody in the house has complained, which honestly surprised me.",
      "Leftovers get a night of their own, usually on friday.",
      "Whatever is left gets folded into an omelette or a pie.",
      "A pie hides almost anything under a golden crust.",
      "My partner calls it the mystery dinner, and it is rarely a disaster.",
      "Once it was curry inside pastry, and we still talk about it.",
      "Cleaning up is faster when everyone has one small job.",
      "The youngest dries the spoons, which takes her about an hour.",
      "Music helps, and so does a rule about no phones at the sink.",
      "Freezing is the other half of the whole system.",
      "Label everything with the date, because you will forget.",
      "A frozen brick of soup looks exactly like a frozen brick of sauce.",
      "We learned that the hard way with a very confusing lasagne.",
      "Batch cooking sounds serious, but it can be one extra portion.",
      "Double the recipe, eat half, and freeze the rest flat in a bag.",
      "Flat bags stack like books and thaw in minutes.",
      "Breakfast is the one meal we never plan at all.",
      "Everyone grabs what they like, as long as it is not cake.",
      "Weekends are looser, and sometimes we just go out to eat.",
      "Planning should make life easier, not turn it into a prison.",
      "If you try this, start with three dinners instead of seven.",
      "After a month it will feel as normal as brushing your teeth.",
      "Tell me in the comments which meal causes the most trouble at home.",
      "Before we finish, a word about the tools we actually use.",
      "One sharp knife beats a drawer full of clever gadgets.",
      "A heavy pan holds its heat and forgives a lot of mistakes.",
      "Wooden boards are kinder to the blade than glass ever will be.",
      "We bought a cheap scale years ago and it still works perfectly.",
      "Measuring by weight means the bread comes out the same every time.",
      "The oven runs hot on the left side, so we turn the tray halfway.",
      "Every oven has a personality, and you learn it by burning things.",
      "A timer on the wall stops us from wandering off and forgetting.",
      "Tea towels disappear faster than socks in our house.",
      "Nobody knows where they go, and we have stopped asking.",
      "Next week I will show you the bread from start to finish.",
      "Thank you so much for spending this time with us in the kitchen."};
  // The list of chunks starts empty and is filled by the loop below. The 83 sentences become 125
  // chunks, because three of the six cases add two chunks each.
  Script s{"ten minutes", "long", {"en-us", 170}, {}, 21};
  // Counts up once for each repeated sentence. The 14 repeats use 100 to 113, well under the 1000
  // where the automatic numbers begin.
  int line = 100;
  for (std::size_t n = 0; n < talk.size(); ++n) {
    const std::string& text = talk[n];
    // The cycle has six steps: sentence 0 is plain, 1 is repeated, 2 has a false start, 3 a
    // filler, 4 a long pause, 5 is plain again, and 6 starts over.
    switch (n % 6) {
      case 1:  // said twice
        s.said.push_back({text, line, true});
        // The number goes up only after this second take has used it, so both takes share it and
        // the next repeat gets a new one.
        s.said.push_back({text, line++});
        break;
      case 2: {  // a false start of its first three words
        // The nested searches find the first, second and third space, and the text before the
        // third is the head. "The first step is to look" gives "The first step". A sentence needs
        // at least three spaces: a failed search returns npos, and npos + 1 wraps to 0, which
        // would start the search again from the front.
        std::string head = text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
        // The head is a chunk of its own made only of false-start words, so speak_script gives it
        // the line of the full sentence pushed next.
        s.said.push_back({"<" + head + ">"});
        s.said.push_back({text, -1, false, 0.3});
        break;
      }
      case 3:
        // As a chunk of its own the filler has 0.4 s of silence before and after it, and it gets
        // its own line number rather than that of the sentence.
        s.said.push_back({"{um}", -1, false, 0.4});
        s.said.push_back({text, -1, false, 0.4});
        break;
      case 4:
        // The 2.2 s come before the sentence, far above the 0.35 to 0.6 s that speak_script draws
        // between chunks. No word has to go here, only silence.
        s.said.push_back({text, -1, false, 2.2});
        break;
      default:
        // Remainders 0 and 5 end up here, so two plain sentences stand next to each other between
        // one long pause and the next repeat.
        s.said.push_back({text});
    }
  }
  return s;
}

}  // namespace snipora::cutq
