#include "voice/clean_voice.h"

#include <cmath>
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
                  const WorkerLayout& layout, const std::vector<fs::path>& den, const fs::path& pass1) {
  FramePassJob job;
  job.input = input;
  job.channels = channels;
  job.pass1 = pass1;
  job.strength = strength;
  job.length = length;
  if (!long_mode) {
    SNIPORA_TRY(delay, parallel_denoise(input, channels, layout, den, makers.enhancer, progress));
    job.den = den;
    job.delay = delay;
    job.base = 0.55;
  } else {
    // Only the enhancer's declared latency is wanted here, to size the lag search.
    const int latency = makers.enhancer().latency;
    SNIPORA_TRY(delay, measure_delay(input, channels, makers.suppressor(), lag_limit(latency)));
    job.delay = delay;
    job.base = 0;
  }
  SNIPORA_TRY(stats, frame_pass(job, makers.suppressor(), progress));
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
  const fs::path pass1 = beside(output, "pass1");
  Status done = fail("voice thread stopped");
  try {
    done = run_stages(input, channels, output, long_mode, progress, strength, makers, length, layout, den, pass1);
  } catch (...) {
    // A failing library on this thread must still leave nothing behind.
    for (const auto& p : den) remove_quietly(p);
    remove_quietly(pass1);
    remove_partial(output);
    throw;
  }
  remove_quietly(pass1);
  for (const auto& p : den) remove_quietly(p);
  if (!done) {
    remove_partial(output);
    return done;
  }
  if (progress) progress(1.0);
  return ok_status();
}

}  // namespace snipora::voice
