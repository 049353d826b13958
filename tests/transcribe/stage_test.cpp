/*
 * Follows a recording through the transcription stage: silences are found, the speech between them
 * is grouped into pieces, the pieces are uploaded by several workers with retries, and the replies
 * become one transcript. Planning is tested on synthetic sound, and uploading on bare pieces with
 * a double behind the hooks, so no network or real waiting is involved. The last test joins the
 * steps through an uploader double. Loss is weighed in seconds of speech: up to a tenth may stay
 * unread, and more fails the whole stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "ai/speech_upload.h"
#include "cut/transcribe.h"

using nlohmann::json;

namespace snipora::cut {
namespace {

// Builds 16 kHz sound from (loud?, seconds) stretches; loud is a square wave with no quiet sample.
std::vector<std::int16_t> sound(std::initializer_list<std::pair<bool, double>> parts) {
  std::vector<std::int16_t> out;
  for (auto [loud, secs] : parts) {
    // Rounded, not truncated, so that a product just under a whole number does not lose a sample;
    // the 0.35 s pause needs its full 5600.
    auto n = static_cast<std::size_t>(std::llround(secs * 16000));
    // The sign flips every 8 samples and the size stays 9000, so loud stretches hold no zero that
    // could pass for silence.
    for (std::size_t i = 0; i < n; ++i) out.push_back(loud ? ((i / 8) % 2 ? 9000 : -9000) : 0);
  }
  return out;
}

// Collects progress messages under a lock, since a sink may be called from upload workers. The
// sink holds a pointer to the Recorder, which must outlive it.
struct Recorder {
  std::mutex lock;
  std::vector<std::pair<std::string, double>> events;
  ProgressSink sink() {
    return [this](std::string_view text, double f) {
      std::lock_guard g(lock);
      events.emplace_back(std::string(text), f);
    };
  }
};

// The default duration lies far beyond any sound made here, so the planner cuts nothing unless a
// test passes a shorter one.
Result<std::vector<SpeechChunk>> plan(const std::vector<std::int16_t>& s, Recorder* rec = nullptr,
                                      double duration = 1e9) {
  return plan_speech_pieces(s, TranscribeSettings{}, rec ? rec->sink() : ProgressSink{}, duration,
                            static_cast<double>(s.size()) / 16000.0);
}

std::vector<TimeRange> ranges_of(const std::vector<std::int16_t>& s, double end) {
  return speech_ranges(find_silences(s, -32, 0.35, end), end);
}

// Sound of 0.1 s forms a range but is dropped as a click and reported; 0.05 s does not even form a
// range, so it is not counted. If clicks are all there is, the result is the same error as for
// silence.
TEST(SpeechChunks, NoSpeechAndClicks) {
  Recorder quiet;
  auto none = plan(sound({{false, 5}}), &quiet);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "No speech was detected in this clip.");
  ASSERT_EQ(quiet.events.size(), 1u);
  EXPECT_EQ(quiet.events[0].first, "finding the silences");
  EXPECT_EQ(quiet.events[0].second, 0.01);

  Recorder click;
  auto one = plan(sound({{false, 2}, {true, 0.1}, {false, 2}}), &click);
  ASSERT_FALSE(one.ok());
  EXPECT_EQ(one.error(), "No speech was detected in this clip.");
  ASSERT_EQ(click.events.size(), 2u);
  EXPECT_EQ(click.events[1].first, "1 click too short to be a word, not sent");
  EXPECT_EQ(click.events[1].second, 0.02);

  Recorder two;
  auto clicks = plan(sound({{false, 1}, {true, 0.1}, {false, 1}, {true, 0.1}, {false, 1}, {true, 2}}), &two);
  ASSERT_TRUE(clicks.ok());
  EXPECT_EQ(clicks->size(), 1u);
  EXPECT_EQ(two.events[1].first, "2 clicks too short to be a word, not sent");
  // The click message comes before the count of pieces; 2 s of speech is 0.03 min and prints as
  // 0.0.
  EXPECT_EQ(two.events[2].first, "1 chunks, 0.0 min of speech to send");
  EXPECT_EQ(two.events[2].second, 0.04);

  // 0.05 s of sound between silences is no range at all.
  EXPECT_TRUE(ranges_of(sound({{false, 1}, {true, 0.05}, {false, 1}}), 2.05).empty());
}

TEST(SpeechChunks, ShortestSilenceAndDurationCut) {
  // A pause of 0.34 s is too short to part the speech, while exactly 0.35 s does.
  auto no_gap = ranges_of(sound({{true, 1}, {false, 0.34}, {true, 1}}), 2.34);
  ASSERT_EQ(no_gap.size(), 1u);
  EXPECT_DOUBLE_EQ(no_gap[0].end, 2.34);
  auto gap = ranges_of(sound({{true, 1}, {false, 0.35}, {true, 1}}), 2.35);
  ASSERT_EQ(gap.size(), 2u);
  EXPECT_DOUBLE_EQ(gap[0].end, 1.0);
  EXPECT_DOUBLE_EQ(gap[1].start, 1.35);

  // Speech to the end of a 10 s recording whose duration says 8 s ends at 8.
  auto s = sound({{false, 1}, {true, 9}});
  auto pieces = plan(s, nullptr, 8.0);
  ASSERT_TRUE(pieces.ok());
  ASSERT_EQ(pieces->size(), 1u);
  EXPECT_DOUBLE_EQ(pieces->back().end, 8.0);
  EXPECT_DOUBLE_EQ(pieces->back().spans.back().second, 8.0);

  // A duration before the last speech leaves no reversed range behind.
  auto cut = ranges_of(sound({{true, 5}, {false, 1}, {true, 3}, {false, 1}}), 5.5);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_DOUBLE_EQ(cut[0].end, 5.0);
}

// A piece holds at most 24 s of speech, reaches at most 30 s from first start to last end, and
// bridges pauses up to 0.5 s. A longer range is cut every 24 s, and its remainder stays a piece of
// its own: 25.2 to 30 is not joined with 30.1 to 31, although the pause is only 0.1 s.
TEST(SpeechChunks, GroupingTable) {
  struct Case {
    const char* name;
    std::vector<TimeRange> ranges;
    std::vector<std::vector<std::pair<double, double>>> pieces;  // spans of each piece
  } cases[] = {
      {"60 s in one go", {{0, 60}}, {{{0, 24}}, {{24, 48}}, {{48, 60}}}},
      {"0.5 s gap joins", {{0, 2}, {2.5, 4}}, {{{0, 2}, {2.5, 4}}}},
      {"0.5 s gap between inexact times joins", {{0, 1.3}, {1.8, 3}}, {{{0, 1.3}, {1.8, 3}}}},
      {"0.51 s gap parts", {{0, 2}, {2.51, 4}}, {{{0, 2}}, {{2.51, 4}}}},
      {"over 24 s of speech parts", {{0, 12}, {12.2, 24.4}}, {{{0, 12}}, {{12.2, 24.4}}}},
      {"long range closes the open piece", {{0, 1}, {1.2, 30}, {30.1, 31}},
       {{{0, 1}}, {{1.2, 25.2}}, {{25.2, 30}}, {{30.1, 31}}}},
  };
  // 1.5 s ranges 0.5 s apart: the sixteenth would reach past 30 s with only 24 s of speech.
  Case reach{"over 30 s of reach parts", {}, {{}, {}}};
  // Sixteen ranges hold exactly 24 s of speech, which is still allowed. The fifteenth ends at 29.5
  // and fits, the sixteenth at 31.5 does not, so the reach alone causes the split.
  for (int k = 0; k < 16; ++k) {
    reach.ranges.push_back({2.0 * k, 2.0 * k + 1.5});
    reach.pieces[k < 15 ? 0 : 1].push_back({2.0 * k, 2.0 * k + 1.5});
  }
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(reach);
  for (auto& c : all) {
    auto got = group_speech_pieces(c.ranges);
    ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
    for (std::size_t p = 0; p < got.size(); ++p) {
      ASSERT_EQ(got[p].spans.size(), c.pieces[p].size()) << c.name << " piece " << p;
      for (std::size_t k = 0; k < got[p].spans.size(); ++k) {
        EXPECT_NEAR(got[p].spans[k].first, c.pieces[p][k].first, 1e-9) << c.name;
        EXPECT_NEAR(got[p].spans[k].second, c.pieces[p][k].second, 1e-9) << c.name;
      }
      EXPECT_EQ(got[p].start, got[p].spans.front().first);
      EXPECT_EQ(got[p].end, got[p].spans.back().second);
    }
  }
}

// Uses the real retry rule, so the wording of the error texts in these tests decides whether a
// piece is asked for again.
bool retryable(const std::string& e) { return ai::is_retryable_error(e); }

std::vector<SpeechChunk> pieces_of(std::vector<double> seconds) {
  std::vector<SpeechChunk> out;
  double t = 0;
  for (double s : seconds) {
    out.push_back({{{t, t + s}}, t, t + s});
    t += s + 1;
  }
  return out;
}

// Logs each send and numbers the attempts for each piece from 1, so answer can fail early tries
// and succeed later. An empty optional means success, a text is the error. Sleeping is only
// recorded, and answer must be set before the upload starts.
struct FakeService {
  std::mutex lock;
  std::vector<std::size_t> calls;
  std::function<std::optional<std::string>(std::size_t index, int attempt)> answer;
  std::map<std::size_t, int> attempts;
  UploadHooks hooks(std::vector<int>* slept = nullptr) {
    UploadHooks h;
    h.send = [this](std::size_t i) {
      int n;
      {
        std::lock_guard g(lock);
        calls.push_back(i);
        n = ++attempts[i];
      }
      // Called outside the lock, so answers can overlap as real uploads do; an answer that changes
      // shared state needs its own guard.
      return answer(i, n);
    };
    h.is_retryable = retryable;
    h.sleep = [slept](std::chrono::milliseconds ms) {
      if (slept) slept->push_back(static_cast<int>(ms.count()));
    };
    return h;
  }
};

TEST(SpeechUploads, EveryPieceSentOnceOnSuccess) {
  FakeService fake;
  fake.answer = [](std::size_t, int) { return std::optional<std::string>(); };
  auto pieces = pieces_of(std::vector<double>(50, 2.0));
  auto out = upload_speech_pieces(pieces, 6, fake.hooks(), {});
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out->missing.empty());
  // Workers finish in no fixed order, so the calls are sorted before they are compared.
  std::sort(fake.calls.begin(), fake.calls.end());
  for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(fake.calls[i], i);
  EXPECT_EQ(fake.calls.size(), 50u);
}

// For 40 pieces the budget is 40 / 8 = 5 failures; for 20 and 7 the minimum of 3 applies. Pieces
// never sent still count as lost, so the error names all 80 seconds and 40 of 40.
TEST(SpeechUploads, BudgetStopsNewPieces) {
  // One worker makes the stop exact: budget max(3, n / 8).
  for (auto [n, budget] : {std::pair<std::size_t, std::size_t>{40, 5}, {20, 3}, {7, 3}}) {
    FakeService fake;
    fake.answer = [](std::size_t, int) { return std::optional<std::string>("bad request"); };
    auto out = upload_speech_pieces(pieces_of(std::vector<double>(n, 2.0)), 1, fake.hooks(), {});
    EXPECT_EQ(fake.calls.size(), budget) << n;
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error(), std::to_string(2 * n) + " seconds of speech would not transcribe (" + std::to_string(n) +
                               " of " + std::to_string(n) + " pieces). Nothing has been changed.\nbad request");
  }
}

// A refused key fails the same way on each try, so there is one call for each piece and no
// waiting. The text shared by both failures appears once in the error.
TEST(SpeechUploads, RefusedKeyIsNotAskedAgainAndNamedOnce) {
  FakeService fake;
  const std::string refused = "The AI key was refused (401). Check it in Settings. Incorrect API key";
  fake.answer = [&](std::size_t, int) { return std::optional<std::string>(refused); };
  std::vector<int> slept;
  auto out = upload_speech_pieces(pieces_of({3, 3}), 6, fake.hooks(&slept), {});
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error(), "6 seconds of speech would not transcribe (2 of 2 pieces). Nothing has been changed.\n" + refused);
  EXPECT_EQ(fake.calls.size(), 2u);
  EXPECT_TRUE(slept.empty());
}

// Retries come in up to two passes, with a wait of 1500 ms for each. A piece that succeeds on the
// last pass leaves no trace in missing or failures, and messages count pieces from 1.
TEST(SpeechUploads, TwoTimeOutsThenSuccess) {
  FakeService fake;
  fake.answer = [](std::size_t i, int attempt) {
    return (i == 0 && attempt <= 2) ? std::optional<std::string>("Could not reach the speech service: timed out")
                                    : std::nullopt;
  };
  Recorder rec;
  std::vector<int> slept;
  auto out = upload_speech_pieces(pieces_of({3, 24.25, 24.25, 24.25, 24.25}), 6, fake.hooks(&slept), rec.sink());
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out->missing.empty());
  EXPECT_TRUE(out->failures.empty());
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0].first, "piece 1 of 5 did not come back - asking again (1 of 2)");
  EXPECT_EQ(rec.events[1].first, "piece 1 of 5 did not come back - asking again (2 of 2)");
  EXPECT_EQ(rec.events[1].second, 0.97);
  EXPECT_EQ(slept, (std::vector<int>{1500, 1500}));
}

// The allowance is a tenth of the speech. Losing 3 s of 100 s is accepted, while the same 3 s out
// of 20 s exceeds the 2 s allowed and fails the upload.
TEST(SpeechUploads, LostPieceWithinOrOverTheAllowance) {
  FakeService fake;
  fake.answer = [](std::size_t i, int) {
    return i == 0 ? std::optional<std::string>("AI error 503: busy") : std::nullopt;
  };
  // 3 s of 100 s: within 10 s, kept as unread with its text.
  auto within = upload_speech_pieces(pieces_of({3, 24.25, 24.25, 24.25, 24.25}), 6, fake.hooks(), {});
  ASSERT_TRUE(within.ok());
  EXPECT_EQ(within->missing, std::vector<std::size_t>{0});
  EXPECT_EQ(within->failures.at(0), "AI error 503: busy");
  EXPECT_EQ(fake.attempts[0], 3);  // first try and two passes

  FakeService again;
  again.answer = fake.answer;
  auto over = upload_speech_pieces(pieces_of({3, 17}), 6, again.hooks(), {});
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "3 seconds of speech would not transcribe (1 of 2 pieces). Nothing has been changed.\nAI error 503: busy");
}

// An exception leaving a thread's function would end the program, so it must be turned into a
// failure text for its piece. That text is not retryable, hence 40 calls for 40 pieces.
TEST(SpeechUploads, ExceptionInAWorkerFailsOnlyItsPiece) {
  FakeService fake;
  fake.answer = [](std::size_t i, int) -> std::optional<std::string> {
    if (i == 3) throw std::runtime_error("boom");
    return std::nullopt;
  };
  auto out = upload_speech_pieces(pieces_of(std::vector<double>(40, 3.0)), 6, fake.hooks(), {});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->missing, std::vector<std::size_t>{3});
  EXPECT_EQ(out->failures.at(3), "the upload of this piece stopped: boom");
  EXPECT_EQ(fake.calls.size(), 40u);
}

// Destroying a std::thread that is still joinable ends the program, so threads already running
// must be joined when a later start throws. The failed start must cost no piece: all 30 are still
// sent once, even when the very first start fails.
TEST(SpeechUploads, StartedThreadsJoinedWhenALaterStartFails) {
  for (int fail_at : {0, 2}) {
    FakeService fake;
    fake.answer = [](std::size_t, int) { return std::optional<std::string>(); };
    auto hooks = fake.hooks();
    int starts = 0;
    hooks.start_thread = [&](std::function<void()> body) {
      if (starts++ == fail_at) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      return std::thread(std::move(body));
    };
    auto out = upload_speech_pieces(pieces_of(std::vector<double>(30, 2.0)), 6, hooks, {});
    ASSERT_TRUE(out.ok()) << fail_at;
    EXPECT_TRUE(out->missing.empty());
    EXPECT_EQ(fake.calls.size(), 30u);
  }
}

TEST(SpeechUploads, StoreChunkResultHandsBackTheOldText) {
  std::unordered_map<std::size_t, std::string> table;
  EXPECT_FALSE(store_chunk_result(table, 4, "first"));
  EXPECT_EQ(store_chunk_result(table, 4, "second"), "first");
  EXPECT_EQ(table.at(4), "second");
}

// Only the form is checked and nothing is converted: "EN" falls back to auto and is not lowered to
// "en".
TEST(TranscriptionLanguage, AutoOrTwoOrThreeLowerCaseLetters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"en", "en"}, {"fil", "fil"}, {"auto", "auto"}, {"EN", "auto"},
               {"En", "auto"}, {"engl", "auto"}, {"e", "auto"}, {"", "auto"}, {"e1", "auto"}};
  for (auto c : cases) EXPECT_EQ(transcription_language(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace snipora::cut

namespace snipora::cut {
namespace {

// The stage as a whole with an uploader double that answers each piece with one word.
struct DoubleUploader {
  // Indices of pieces to refuse with an error that is not retried.
  std::set<std::size_t> failing;
  std::vector<std::size_t> started_with;
  SpeechUploadMaker maker() {
    return [this](std::span<const std::int16_t>, const std::vector<SpeechChunk>& chunks, const TranscribeSettings&,
                  const ProgressSink&) {
      // Shared by send and replies, which are called after this lambda has returned. Each piece
      // writes its own slot, so parallel sends need no lock, and a failed piece leaves its slot
      // empty.
      auto slots = std::make_shared<std::vector<std::optional<json>>>(chunks.size());
      started_with.push_back(chunks.size());
      SpeechUpload up;
      up.send = [this, slots](std::size_t i) -> std::optional<std::string> {
        if (failing.count(i)) return "bad request";
        (*slots)[i] = json{{"text", "piece" + std::to_string(i)}};
        return std::nullopt;
      };
      // Moves the slots out, so it is good for one call, after the sends are done.
      up.replies = [slots] { return std::move(*slots); };
      up.is_retryable = retryable;
      return up;
    };
  }
};

// The 30 s stretch is cut into 24 s and 6 s, so the last piece has index 3 and starts at 36 s.
// Losing its 3 s of 36 s stays under the 3.6 s allowed, and the transcript is kept with the gap
// listed in unread.
TEST(TranscribeSpeech, TranscriptWithUnreadPieceOrGivingUp) {
  // Four stretches of speech, 1 s apart: four pieces of 3, 30 (two pieces) and 3 s.
  auto s = sound({{false, 1}, {true, 3}, {false, 1}, {true, 30}, {false, 1}, {true, 3}, {false, 1}});
  DoubleUploader up;
  up.failing = {3};
  TranscribeSettings settings;
  settings.model = "gpt-transcribe";
  settings.language = "en";
  auto transcript = transcribe_speech(s, settings, {}, 40.0, s.size() / 16000.0, up.maker(), [](auto) {});
  ASSERT_TRUE(transcript.ok()) << transcript.error();
  EXPECT_EQ(up.started_with, std::vector<std::size_t>{4});
  ASSERT_EQ((*transcript)["unread"].size(), 1u);
  EXPECT_EQ((*transcript)["unread"][0]["why"], "bad request");
  EXPECT_EQ((*transcript)["unread"][0]["start"], 36.0);
  EXPECT_EQ((*transcript)["language"], "en");
  EXPECT_EQ((*transcript)["duration"], 40.0);
  auto& words = (*transcript)["words"];
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0]["w"], "piece0");
  // The lost piece leaves a marker among the words, so the gap shows in the text as well as in
  // unread.
  EXPECT_EQ(words[3]["w"], " [not-read]");

  // Without its last 3 s piece, 6 s of speech would be more than 10%.
  auto short_sound = sound({{false, 1}, {true, 3}, {false, 1}, {true, 3}, {false, 1}});
  DoubleUploader lost;
  lost.failing = {1};
  // Here 3 s of 6 s is lost against an allowance of 0.6 s, so the upload's error is returned in
  // place of a transcript.
  auto gave_up = transcribe_speech(short_sound, settings, {}, 9.0, 9.0, lost.maker(), [](auto) {});
  ASSERT_FALSE(gave_up.ok());
  EXPECT_EQ(gave_up.error(), "3 seconds of speech would not transcribe (1 of 2 pieces). Nothing has been changed.\nbad request");
}

}  // namespace
}  // namespace snipora::cut
