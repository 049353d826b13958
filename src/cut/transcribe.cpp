/*
 * Turns 16 kHz samples into a transcript reply in stages that must run in order.
 * plan_speech_pieces finds the silences, takes what lies between them as speech, packs it into
 * pieces and drops those too short to send. upload_speech_pieces lets threads draw piece indices
 * from a shared counter, retries a few failures and fails as a whole when too much speech is lost.
 * A piece is known by its index in the planned list, in the senders, the failure table and the
 * replies alike. transcribe_speech joins the stages and collects the replies only after the
 * uploads have ended.
 */
#include "cut/transcribe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>

#include "ai/speech_upload.h"
#include "shell/panic.h"

namespace snipora::cut {
namespace {

constexpr double kRate = 16000.0;
constexpr double kPieceSpeech = 24.0;  // most speech per piece, seconds
constexpr double kPieceReach = 30.0;   // most time from a piece's start to its end
constexpr double kJoinGap = 0.5;       // longest gap inside a piece
constexpr double kShortest = 0.12;     // less speech than this is a click
// Times are sample counts over 16000, so a length of exactly 0.5 s can come out a hair over
// or under; limits are compared with a margin far below one sample (62.5 us).
constexpr double kMargin = 1e-9;
// A value on the limit is neither over nor under, so a gap of 0.5 seconds still joins and a piece
// of 0.12 seconds is still sent.
bool over(double x, double limit) { return x > limit + kMargin; }
bool under(double x, double limit) { return x < limit - kMargin; }

std::string format_fixed(double x, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

void report(const ProgressSink& progress, const std::string& text, double fraction) {
  if (progress) progress(text, fraction);
}

// One upload, with anything it throws turned into that piece's failure.
std::optional<std::string> send_guarded(const PieceSender& send, std::size_t i) {
  // A returned text is an error; nullopt means the piece went through. Catching here lets a worker
  // go on to its next piece after a throw.
  try {
    return send(i);
  } catch (const Panic& p) {  // already reported by panic()
    return std::string("the upload of this piece stopped: ") + p.what();
  } catch (const std::exception& e) {
    report_panic("speech upload of piece " + std::to_string(i + 1), std::string(e.what()));
    return std::string("the upload of this piece stopped: ") + e.what();
  } catch (...) {
    report_panic("speech upload of piece " + std::to_string(i + 1), std::nullopt);
    return std::string("the upload of this piece stopped");
  }
}

}  // namespace

std::vector<TimeRange> find_silences(std::span<const std::int16_t> samples, double silence_db,
                                     double min_silence, double end) {
  // Decibels are taken against full scale: at -40 the limit is 327.68, so a sample of 327 is quiet
  // and 328 is not.
  const double limit = 32768.0 * std::pow(10.0, silence_db / 20.0);
  const auto m = static_cast<std::size_t>(std::max(0.0, std::round(min_silence * kRate)));
  std::vector<TimeRange> silences;
  const std::size_t n = samples.size();
  std::size_t i = 0;
  while (i < n) {
    if (!(std::abs(static_cast<int>(samples[i])) < limit)) { ++i; continue; }
    std::size_t a = i;
    while (i < n && std::abs(static_cast<int>(samples[i])) < limit) ++i;
    if (i < n) {
      if (i - a >= m) silences.push_back({a / kRate, i / kRate});
    } else if (n - a >= m) {
      // Silence that reaches the last sample runs to end rather than to n / kRate, so
      // speech_ranges finds no leftover sliver of speech behind it.
      silences.push_back({a / kRate, end});
    }
  }
  return silences;
}

std::vector<TimeRange> speech_ranges(const std::vector<TimeRange>& silences, double end) {
  std::vector<TimeRange> ranges;
  // A range cut off by a shorter duration can come out empty or reversed: it holds no speech.
  auto add = [&](double s, double e) {
    if (e > s) ranges.push_back({s, e});
  };
  auto longer = [](double gap) { return over(gap, 0.05); };
  // Speech is what lies between one silence and the next: silences 0 to 1 and 4 to 5 with end at
  // 10 give 1 to 4 and 5 to 10. Gaps of 0.05 seconds or less are skipped.
  double prev = 0;
  for (const auto& sil : silences) {
    if (longer(sil.start - prev)) add(std::max(prev, 0.0), std::min(end, sil.start));
    prev = sil.end;
  }
  if (longer(end - prev)) add(prev, end);
  return ranges;
}

double piece_speech(const SpeechChunk& piece) {
  std::vector<double> lengths;
  lengths.reserve(piece.spans.size());
  for (const auto& [s, e] : piece.spans) lengths.push_back(e - s);
  return compensated_sum(lengths);
}

double total_speech(const std::vector<SpeechChunk>& pieces) {
  std::vector<double> each;
  each.reserve(pieces.size());
  for (const auto& p : pieces) each.push_back(piece_speech(p));
  return compensated_sum(each);
}

std::vector<SpeechChunk> group_speech_pieces(const std::vector<TimeRange>& ranges) {
  std::vector<SpeechChunk> pieces;
  std::optional<SpeechChunk> open;
  double open_speech = 0;
  auto close = [&] {
    if (open) pieces.push_back(std::move(*open));
    // Moving the piece out leaves the optional still engaged, so without the reset the next close
    // would push it again.
    open.reset();
  };
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const TimeRange& range = ranges[r];
    const double len = range.end - range.start;
    if (over(len, kPieceSpeech)) {
      // The open piece goes first to keep the pieces in time order. A range of 60 seconds is then
      // cut into 24, 24 and 12, each a piece of its own that no later range joins.
      close();
      for (double s = range.start; s < range.end;) {
        double e = std::min(range.end, s + kPieceSpeech);
        pieces.push_back({{{s, e}}, s, e});
        s = e;
      }
      continue;
    }
    // The gap is measured from the range just before, the reach from the start of the piece.
    // Ranges 0 to 10 and 10.4 to 20 join with 19.6 seconds of speech; a next one from 20.3 to 28
    // would make 27.3, so it starts a new piece.
    bool joins = open && r > 0 && !over(range.start - ranges[r - 1].end, kJoinGap) &&
                 !over(open_speech + len, kPieceSpeech) && !over(range.end - open->start, kPieceReach);
    if (joins) {
      open->spans.emplace_back(range.start, range.end);
      open->end = range.end;
      open_speech = piece_speech(*open);
    } else {
      close();
      open = SpeechChunk{{{range.start, range.end}}, range.start, range.end};
      open_speech = len;
    }
  }
  close();
  return pieces;
}

Result<std::vector<SpeechChunk>> plan_speech_pieces(std::span<const std::int16_t> samples,
                                                    const TranscribeSettings& settings,
                                                    const ProgressSink& progress, double duration,
                                                    double sound_length) {
  report(progress, "finding the silences", 0.01);
  // NaN stands for an unknown length; when both are known the shorter one counts.
  double end = std::isnan(duration) ? sound_length : std::isnan(sound_length) ? duration : std::min(duration, sound_length);
  auto silences = find_silences(samples, settings.silence_db, settings.min_silence, end);
  auto ranges = speech_ranges(silences, end);
  if (ranges.empty()) return fail("No speech was detected in this clip.");
  auto grouped = group_speech_pieces(ranges);

  std::vector<SpeechChunk> pieces;
  std::size_t clicks = 0;
  for (auto& p : grouped) {
    // The whole piece is weighed, not each span: two spans of 0.07 seconds make 0.14 and are kept.
    if (under(piece_speech(p), kShortest)) ++clicks;
    else pieces.push_back(std::move(p));
  }
  if (clicks > 0)
    report(progress, std::to_string(clicks) + " click" + (clicks != 1 ? "s" : "") + " too short to be a word, not sent",
           0.02);
  if (pieces.empty()) return fail("No speech was detected in this clip.");
  report(progress,
         std::to_string(pieces.size()) + " chunks, " + format_fixed(total_speech(pieces) / 60.0, 1) +
             " min of speech to send",
         0.04);
  return pieces;
}

std::optional<std::string> store_chunk_result(std::unordered_map<std::size_t, std::string>& table,
                                              std::size_t index, std::string text) {
  auto [it, inserted] = table.try_emplace(index, std::move(text));
  if (inserted) return std::nullopt;
  std::string old = std::move(it->second);
  // try_emplace leaves text unmoved when the index is already there, so it can still be moved from
  // here.
  it->second = std::move(text);
  return old;
}

void speech_worker(SpeechWorkerState& state, const PieceSender& send) {
  for (;;) {
    {
      // The lock covers only this look, not the upload. Uploads already running when the budget is
      // reached still finish, so the failures can pass it by up to one less than the number of
      // threads.
      std::lock_guard guard(state.lock);
      if (state.failures.size() >= state.budget) return;
    }
    std::size_t i = state.next.fetch_add(1);
    if (i >= state.count) return;
    std::optional<std::string> error = send_guarded(send, i);
    if (!error) {
      // fetch_add gave this index to this worker alone, so no other worker writes the slot.
      state.read[i] = 1;
      continue;
    }
    std::lock_guard guard(state.lock);
    store_chunk_result(state.failures, i, std::move(*error));
  }
}

std::optional<std::string> give_up_text(const std::vector<SpeechChunk>& pieces,
                                        const std::vector<std::size_t>& missing,
                                        const std::unordered_map<std::size_t, std::string>& failures) {
  if (missing.empty()) return std::nullopt;
  std::vector<SpeechChunk> lost_pieces;
  for (std::size_t i : missing)
    if (i < pieces.size()) lost_pieces.push_back(pieces[i]);
  double lost = total_speech(lost_pieces);
  // A tenth of the speech may be lost, capped at 60 seconds: 300 seconds allow 30, 900 allow 60.
  // Missing pieces that were never sent count as lost too.
  double allowed = std::min(0.1 * total_speech(pieces), 60.0);
  if (!(lost > allowed)) return std::nullopt;
  std::set<std::string> texts;
  for (const auto& [i, text] : failures)
    if (!text.empty()) texts.insert(text);
  std::string detail;
  for (const auto& t : texts) detail += (detail.empty() ? "" : "; ") + t;
  if (!detail.empty()) detail = "\n" + detail;
  return format_fixed(lost, 0) + " seconds of speech would not transcribe (" + std::to_string(missing.size()) +
         " of " + std::to_string(pieces.size()) + " pieces). Nothing has been changed." + detail;
}

Result<UploadOutcome> upload_speech_pieces(const std::vector<SpeechChunk>& pieces, unsigned workers,
                                           const UploadHooks& hooks, const ProgressSink& progress) {
  const std::size_t n = pieces.size();
  SpeechWorkerState state;
  state.count = n;
  // Workers stop drawing pieces at this many failures: 10 for 80 pieces, 3 for 16.
  state.budget = std::max<std::size_t>(3, n / 8);
  state.read.assign(n, 0);

  const std::size_t threads = std::min<std::size_t>(n, std::max(workers, 1u));
  std::atomic<bool> crashed{false};
  auto body = [&state, &hooks, &crashed] {
    try {
      speech_worker(state, hooks.send);
    } catch (...) {  // outside any one piece: the whole call ends as a crash below
      crashed = true;
    }
  };
  std::vector<std::thread> started;
  // Reserved up front so that push_back needs no new memory; if it threw, a running thread would
  // be destroyed unjoined, which ends the process.
  started.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    try {
      started.push_back(hooks.start_thread ? hooks.start_thread(body) : std::thread(body));
    } catch (...) {
      break;  // the threads that did start take every piece
    }
  }
  if (started.empty()) body();  // no thread at all: send on this one
  // The threads hold references to locals of this call, so they must end before it returns or
  // panics and before state is read below.
  for (auto& t : started)
    if (t.joinable()) t.join();
  if (crashed) panic("a speech upload thread stopped");

  UploadOutcome out;
  // Takes in both the pieces that failed and those never drawn because the budget ran out; the
  // latter have no failure text.
  for (std::size_t i = 0; i < n; ++i)
    if (!state.read[i]) out.missing.push_back(i);
  out.failures = std::move(state.failures);

  // Retries run one at a time on this thread, and only when fewer pieces than the budget are
  // missing: with 16 pieces, at most two.
  if (!out.missing.empty() && out.missing.size() < state.budget) {
    for (int pass = 1; pass <= 2 && !out.missing.empty(); ++pass) {
      std::vector<std::size_t> still;
      for (std::size_t i : out.missing) {
        auto known = out.failures.find(i);
        std::string text = known == out.failures.end() ? std::string() : known->second;
        if (!(hooks.is_retryable && hooks.is_retryable(text))) {
          still.push_back(i);
          continue;
        }
        report(progress,
               "piece " + std::to_string(i + 1) + " of " + std::to_string(n) + " did not come back - asking again (" +
                   std::to_string(pass) + " of 2)",
               0.97);
        if (hooks.sleep) hooks.sleep(std::chrono::milliseconds(1500));
        else std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::optional<std::string> error = send_guarded(hooks.send, i);
        if (!error) {
          out.failures.erase(i);
        } else {
          store_chunk_result(out.failures, i, std::move(*error));
          still.push_back(i);
        }
      }
      out.missing = std::move(still);
    }
  }

  if (auto text = give_up_text(pieces, out.missing, out.failures)) return fail(std::move(*text));
  return out;
}

SpeechUpload speech_service_upload(std::span<const std::int16_t> samples, const std::vector<SpeechChunk>& chunks,
                                   const TranscribeSettings& settings, const ProgressSink& progress) {
  std::vector<ai::SpeechChunk> pieces;
  pieces.reserve(chunks.size());
  for (const auto& c : chunks) {
    ai::SpeechChunk piece;
    for (const auto& [s, e] : c.spans) piece.spans.push_back({s, e});
    piece.start = c.start;
    piece.end = c.end;
    pieces.push_back(std::move(piece));
  }
  ai::SpeechSettings speech{settings.model, settings.language, settings.provider, settings.key, settings.meta};
  // Shared by the send and replies closures, so the context outlives this call and the replies can
  // be read once sending is over.
  auto ctx = std::make_shared<ai::SpeechUploadContext>(samples, std::move(pieces), std::move(speech));
  ctx->progress = [progress](const std::string& text, double fraction) {
    if (progress) progress(text, fraction);
  };
  SpeechUpload upload;
  upload.send = [ctx](std::size_t i) -> std::optional<std::string> {
    auto sent = ai::send_speech_chunk(*ctx, i);
    if (sent.ok()) return std::nullopt;
    return sent.error();
  };
  upload.replies = [ctx] {
    std::vector<std::optional<json>> replies(ctx->chunks.size());
    for (std::size_t i = 0; i < replies.size(); ++i) replies[i] = ctx->reply(i);
    return replies;
  };
  upload.is_retryable = ai::is_retryable_error;
  return upload;
}

Result<json> transcribe_speech(std::span<const std::int16_t> samples, const TranscribeSettings& settings,
                               const ProgressSink& progress, double duration, double sound_length,
                               const SpeechUploadMaker& uploader,
                               const std::function<void(std::chrono::milliseconds)>& sleep) {
  SNIPORA_TRY(pieces, plan_speech_pieces(samples, settings, progress, duration, sound_length));
  SpeechUpload upload = uploader(samples, pieces, settings, progress);
  UploadHooks hooks;
  hooks.send = upload.send;
  hooks.is_retryable = upload.is_retryable;
  hooks.sleep = sleep;
  SNIPORA_TRY(outcome, upload_speech_pieces(pieces, settings.workers, hooks, progress));
  std::vector<std::optional<json>> replies = upload.replies ? upload.replies() : std::vector<std::optional<json>>{};
  // Gives one entry per piece even when the uploader set no replies function, so the missing
  // indices below stay in range.
  replies.resize(pieces.size());
  for (std::size_t i : outcome.missing) replies[i].reset();
  std::map<std::size_t, std::string> errors(outcome.failures.begin(), outcome.failures.end());
  return read_speech_reply(pieces, replies, outcome.missing, errors, duration, settings.model, settings.language);
}

// Checks the form only: "en" passes, while "EN" and "en-US" become "auto".
std::string transcription_language(const std::string& lang) {
  if (lang == "auto") return lang;
  if (lang.size() < 2 || lang.size() > 3) return "auto";
  for (char c : lang)
    if (c < 'a' || c > 'z') return "auto";
  return lang;
}

}  // namespace snipora::cut
