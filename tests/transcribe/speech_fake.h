#pragma once
// A speech service on 127.0.0.1 that answers each uploaded piece from what the piece holds,
// so that pieces sent from several threads in any order each get their own words.
// Header-only: shared by the transcription tests and the benchmark.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_service.h"

namespace snipora::testing {

// The samples of a 16-bit mono WAV with the 44-byte header the uploads use.
inline std::vector<std::int16_t> wav_samples(const std::string& wav) {
  std::vector<std::int16_t> out;
  if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0) return out;
  out.resize((wav.size() - 44) / 2);
  std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
  return out;
}

// Where `piece` starts inside `whole`, or npos: a speech service fake places each
// uploaded piece in the recording by its first samples.
inline std::size_t find_piece(const std::vector<std::int16_t>& whole, const std::vector<std::int16_t>& piece) {
  const std::size_t k = std::min<std::size_t>(piece.size(), 400);
  if (k == 0 || whole.size() < k) return std::string::npos;
  auto it = std::search(whole.begin(), whole.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(k));
  return it == whole.end() ? std::string::npos : static_cast<std::size_t>(it - whole.begin());
}

// The general fake service, answering each speech upload from the piece's own samples.
class SpeechFake {
 public:
  // Answers one upload: the piece's samples -> the reply JSON, or none for a failure with
  // `fail_status` and an error message.
  using Answer = std::function<std::optional<nlohmann::json>(const std::vector<std::int16_t>& samples)>;

  explicit SpeechFake(Answer answer, int fail_status = 500) : env_(fake_) {
    fake_.respond_with("/v1/audio/transcriptions",
                       [this, answer = std::move(answer), fail_status](const RecordedRequest& req) {
                         uploads_.fetch_add(1);
                         const auto* file = req.part("file");
                         if (!file) return Scripted::error(400, "no file");
                         auto reply = answer(wav_samples(file->content));
                         return reply ? Scripted::json_reply(*reply)
                                      : Scripted::error(fail_status, "Incorrect API key provided");
                       });
  }
  SpeechFake(const SpeechFake&) = delete;
  SpeechFake& operator=(const SpeechFake&) = delete;

  std::string base() const { return fake_.base(); }
  int uploads() const { return uploads_.load(); }

 private:
  FakeService fake_;
  ServiceEnv env_;
  std::atomic<int> uploads_{0};
};

}  // namespace snipora::testing
