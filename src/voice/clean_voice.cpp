#include "voice/clean_voice.h"

#include <cmath>
#include <memory>
#include <system_error>

#include "voice/final_pass.h"
#include "voice/first_stage.h"
#include "voice/frame_pass.h"

namespace snipora::voice {
namespace fs = std::filesystem;

void emit_voice_progress(const AppHandle& app, double fraction) {
  app.emit("voice-progress", std::isfinite(fraction) ? json(fraction) : json(nullptr));
}

namespace {

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// Only a file this run wrote is ours to take back.
void remove_partial(const fs::path& p) {
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
}

Status run_stages(const fs::path& input, std::uint64_t channels, const fs::path& output, bool long_mode,
                  const Progress& progress, float strength, const DenoiserMakers& makers, std::uint64_t length,
                  const WorkerLayout& layout, const std::vector<fs::path>& den, const std::vector<fs::path>& rnn,
                  const fs::path& pass1) {
  // The suppressor is the frame pass's costly step: the first stage runs it over the
  // recording in parallel ranges, beside the enhancer, and the frame pass replays it.
  ChunkWork work;
  if (!long_mode) {
    work.den = den;
    work.enhancer = makers.enhancer;
  }
  work.rnn = rnn;
  work.suppressor = makers.suppressor;
  SNIPORA_TRY(first, parallel_denoise(input, channels, layout, work, progress));
  const auto probabilities = std::make_shared<const std::vector<float>>(std::move(first.probabilities));
  auto replay = [&] { return replay_suppressor(rnn, probabilities, first.suppressor_latency); };

  FramePassJob job;
  job.input = input;
  job.channels = channels;
  job.pass1 = pass1;
  job.strength = strength;
  job.length = length;
  job.base = 0.55;
  if (!long_mode) {
    job.den = den;
    job.delay = first.delay;
  } else {
    SNIPORA_TRY(delay, measure_delay(input, channels, replay(), lag_limit(first.suppressor_latency)));
    job.delay = delay;
  }
  SNIPORA_TRY(stats, frame_pass(job, replay(), progress));
  FinalPassJob fin;
  fin.pass1 = pass1;
  fin.output = output;
  fin.reference = speech_reference_level(stats.levels, stats.probabilities);
  fin.gain = makeup_gain(fin.reference);
  fin.mask = speech_mask(stats.probabilities);
  fin.length = length;
  fin.base = job.base;
  return final_pass(fin, progress);
}

}  // namespace

Status clean_voice(const fs::path& input, std::uint64_t channels, const fs::path& output, bool long_mode,
                   const Progress& progress, float strength, const DenoiserMakers& makers, unsigned budget) {
  if (channels > kMaxChannels) return fail("bad channels");
  SNIPORA_TRY(length, file_length(input, channels));
  const WorkerLayout layout = worker_layout(length, budget ? budget : thread_budget());
  const std::vector<fs::path> den = long_mode ? std::vector<fs::path>{} : den_paths(output, layout.workers);
  const std::vector<fs::path> rnn = rnn_paths(output, layout.workers);
  const fs::path pass1 = beside(output, "pass1");
  // Temporary files go in every case; the new cache only when the run failed.
  auto clean_up = [&](bool failed) {
    remove_quietly(pass1);
    for (const auto& p : den) remove_quietly(p);
    for (const auto& p : rnn) remove_quietly(p);
    if (failed) remove_partial(output);
  };
  Status done = ok_status();
  try {
    done = run_stages(input, channels, output, long_mode, progress, strength, makers, length, layout, den, rnn, pass1);
  } catch (...) {
    clean_up(true);  // a library that throws on this thread becomes the call's panic
    throw;
  }
  clean_up(!done.ok());
  if (!done) return done;
  if (progress) progress(1.0);
  return ok_status();
}

}  // namespace snipora::voice
