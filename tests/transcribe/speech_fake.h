#pragma once
// A speech service on 127.0.0.1 that answers each uploaded piece from what the piece holds,
// so that pieces sent from several threads in any order each get their own words.
// Header-only: shared by the transcription tests and the benchmark.
#include <httplib.h>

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

namespace snipora::testing {

// The samples of a 16-bit mono WAV with the 44-byte header the uploads use.
inline std::vector<std::int16_t> wav_samples(const std::string& wav) {
  std::vector<std::int16_t> out;
  if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0) return out;
  out.resize((wav.size() - 44) / 2);
  std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
  return out;
}

class SpeechFake {
 public:
  // Answers one upload: the piece's samples -> the reply JSON, or none for a failure with
  // `fail_status` and an error message.
  using Answer = std::function<std::optional<nlohmann::json>(const std::vector<std::int16_t>& samples)>;

  explicit SpeechFake(Answer answer, int fail_status = 500) : answer_(std::move(answer)), fail_status_(fail_status) {
    server_.Post("/v1/audio/transcriptions", [this](const httplib::Request& req, httplib::Response& res) {
      uploads_.fetch_add(1);
      if (!req.has_file("file")) {
        res.status = 400;
        res.set_content(R"({"error":{"message":"no file"}})", "application/json");
        return;
      }
      auto reply = answer_(wav_samples(req.get_file_value("file").content));
      if (!reply) {
        res.status = fail_status_;
        res.set_content(R"({"error":{"message":"Incorrect API key provided"}})", "application/json");
        return;
      }
      res.set_content(reply->dump(), "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and the join below would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const char* old = std::getenv("SNIPORA_OPENAI_BASE");
    if (old) saved_ = old;
    setenv("SNIPORA_OPENAI_BASE", base().c_str(), 1);
  }
  ~SpeechFake() {
    if (saved_) setenv("SNIPORA_OPENAI_BASE", saved_->c_str(), 1);
    else unsetenv("SNIPORA_OPENAI_BASE");
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  SpeechFake(const SpeechFake&) = delete;
  SpeechFake& operator=(const SpeechFake&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int uploads() const { return uploads_.load(); }

 private:
  Answer answer_;
  int fail_status_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> uploads_{0};
  std::optional<std::string> saved_;
};

}  // namespace snipora::testing
