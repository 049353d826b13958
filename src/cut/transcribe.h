#pragma once
// The transcription stage: silences, speech pieces of at most 24 s, uploads on worker
// threads with a failure budget, second passes for passing failures, and the rule for
// giving up.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/result.h"

namespace snipora::cut {

// What one transcription sends with: the five texts of its requests and three fixed values.
struct TranscribeSettings {
  std::string model, language, provider, key, meta;
  double silence_db = -32.0;   // a sample is quiet below 32768 x 10^(silence_db / 20)
  double min_silence = 0.35;   // seconds of quiet that count as a silence
  unsigned workers = 6;        // most upload threads
};

// Receives (text, fraction); called from several threads at once.
using ProgressSink = std::function<void(std::string_view text, double fraction)>;

struct TimeRange {
  double start = 0;
  double end = 0;
};

// One piece of speech to send: its speech ranges in time order, from the first range's
// start to the last range's end.
struct SpeechPiece {
  std::vector<TimeRange> spans;
  double start = 0;
  double end = 0;
};

// Runs of quiet samples at least min_silence long; one that lasts to the last sample ends at `end`.
std::vector<TimeRange> find_silences(std::span<const std::int16_t> samples, double silence_db,
                                     double min_silence, double end);

// The speech between the silences, up to `end`; stretches of 0.05 s or less are none.
std::vector<TimeRange> speech_ranges(const std::vector<TimeRange>& silences, double end);

// Groups ranges into pieces: at most 24 s of speech, joined across gaps of at most 0.5 s,
// at most 30 s from first start to last end; a range over 24 s is cut into 24 s pieces.
std::vector<SpeechPiece> group_speech_pieces(const std::vector<TimeRange>& ranges);

// Compensated sum of a piece's span lengths.
double piece_speech(const SpeechPiece& piece);
double total_speech(const std::vector<SpeechPiece>& pieces);

// Pieces to send: every piece with at least 0.12 s of speech, with progress reported.
// "No speech was detected in this clip." when nothing is left.
Result<std::vector<SpeechPiece>> plan_speech_pieces(std::span<const std::int16_t> samples,
                                                    const TranscribeSettings& settings,
                                                    const ProgressSink& progress, double duration,
                                                    double sound_length);

// Puts a text under an index, handing back the text it replaces.
std::optional<std::string> store_chunk_result(std::unordered_map<std::size_t, std::string>& table,
                                              std::size_t index, std::string text);

// Shared by the upload threads of one transcription.
struct SpeechWorkerState {
  std::mutex lock;                                       // guards failures
  std::unordered_map<std::size_t, std::string> failures; // last error of each failed piece
  std::atomic<std::size_t> next{0};                      // next piece to take
  std::size_t budget = 3;                                // failures after which no piece starts
  std::size_t count = 0;                                 // pieces to send
  std::vector<unsigned char> read;                       // 1 once a piece's reply is stored
};

// Sends piece i; nothing on success (its reply is then stored), else the error text.
using PieceSender = std::function<std::optional<std::string>(std::size_t index)>;

// The loop of one upload thread: takes pieces until none is left or the budget is spent.
// An exception while sending a piece fails only that piece.
void speech_worker(SpeechWorkerState& state, const PieceSender& send);

// What the upload phase needs from outside, so it can run against doubles.
struct UploadHooks {
  PieceSender send;
  std::function<bool(const std::string&)> is_retryable;
  std::function<void(std::chrono::milliseconds)> sleep;           // default: sleep this thread
  std::function<std::thread(std::function<void()>)> start_thread; // default: std::thread
};

struct UploadOutcome {
  std::vector<std::size_t> missing;                       // unread pieces, ascending
  std::unordered_map<std::size_t, std::string> failures;  // their error texts
};

// Sends every piece on up to `workers` threads, asks again for passing failures in up to
// two passes, and gives up when the missing speech is over min(10% of all speech, 60 s).
Result<UploadOutcome> upload_speech_pieces(const std::vector<SpeechPiece>& pieces, unsigned workers,
                                           const UploadHooks& hooks, const ProgressSink& progress);

// The giving-up text for the missing pieces, or none when they are within the allowance.
std::optional<std::string> give_up_text(const std::vector<SpeechPiece>& pieces,
                                        const std::vector<std::size_t>& missing,
                                        const std::unordered_map<std::size_t, std::string>& failures);

// The language a transcription runs with: "auto", or two or three letters a-z; else "auto".
std::string transcription_language(const std::string& lang);

}  // namespace snipora::cut
