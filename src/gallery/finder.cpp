/*
 * Sends face and subject requests to two companion programs that stay running between calls. Each
 * has a slot holding its lock, child process and line reader; ask() holds the lock for the whole
 * exchange, so requests to one finder queue up while the two finders can work side by side. A
 * child is started on the first request, reused after a usable exchange, and ended after a broken
 * or late one so that the next attempt starts afresh.
 */
#include "gallery/finder.h"

#include <fcntl.h>

#include <atomic>
#include <mutex>

#include "common/json_text.h"
#include "common/utf8.h"
#include "gallery/companions.h"
#include "platform/process.h"

namespace snipora::gallery {
namespace {

struct FinderText {
  const char* program;
  const char* missing;
  const char* cannot_start;
  const char* stopped;
};

constexpr FinderText kFaces{"zq-gallery", "The face finder is missing from this build.",
                            "Could not start the face finder: ", "The face finder stopped."};
constexpr FinderText kSubject{"zq-mask", "The subject finder is missing from this build.",
                              "Could not start the subject finder: ", "The subject finder stopped."};

// The fields below the lock are touched only while it is held. The reader borrows the child's
// output descriptor, so both are replaced together.
struct CompanionSlot {
  std::mutex lock;
  bool poisoned = false;  // a call failed unexpectedly while holding the lock
  std::optional<platform::Child> child;
  LineReader reader;
};

CompanionSlot& face_slot() {
  // Allocated once and never deleted, so no destructor runs at exit while another thread may still
  // be using the slot.
  static auto* s = new CompanionSlot();
  return *s;
}
CompanionSlot& subject_slot() {
  static auto* s = new CompanionSlot();
  return *s;
}

// Atomic because the limit can be changed while a request runs; an exchange reads it once, so a
// change applies from the next exchange.
std::atomic<long long> time_limit_ms{30000};

void end_child(CompanionSlot& slot) {
  if (slot.child) platform::kill_child(*slot.child);  // kills, closes and reaps
  slot.child.reset();
  // Drops the closed descriptor and any half-read line, which would otherwise be glued to the next
  // child's first reply.
  slot.reader = LineReader{};
}

enum class Attempt { answered, broken, timed_out };

// One write and one read; on anything but a well-formed line the child is ended.
// `reply` is the parsed line, or discarded when the line is not JSON.
Attempt exchange(CompanionSlot& slot, const std::string& request, const std::string& id, std::string& line,
                 json& reply) {
  // One deadline covers both directions: at 30 s, a write that takes 25 s leaves 5 s for the
  // reply.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(time_limit_ms.load());
  WriteStatus w = write_all(slot.child->in, request, deadline);
  if (w == WriteStatus::timed_out) return end_child(slot), Attempt::timed_out;
  if (w != WriteStatus::ok) return end_child(slot), Attempt::broken;
  LineStatus st = read_line(slot.reader, line, deadline);
  // The child must go here: request ids are constant per finder, so a late reply would pass the id
  // check as the answer to the next request.
  if (st == LineStatus::timed_out) return end_child(slot), Attempt::timed_out;
  if (st != LineStatus::ok || !is_valid_utf8(line)) return end_child(slot), Attempt::broken;
  // Parsing without exceptions. A complete line that is not JSON still counts as answered and the
  // child is kept, since the stream stands at a line boundary.
  reply = json::parse(line, nullptr, false);
  // A reply for another request means the child lost track: treat it as broken.
  if (reply.is_object() && reply.contains("id") && reply["id"] != id) return end_child(slot), Attempt::broken;
  return Attempt::answered;
}

Result<json> ask(CompanionSlot& slot, const FinderText& text, const json& request, const std::string& id) {
  // Built before the lock is taken: dump() throws on invalid UTF-8, and at this point that cannot
  // poison the slot.
  std::string line_out = request.dump() + "\n";  // nlohmann keeps keys in byte order
  std::unique_lock<std::mutex> guard(slot.lock);
  // Nothing in this file clears the flag, so after one unexpected exception the finder answers
  // "busy" for the rest of the run.
  if (slot.poisoned) return fail("busy");
  try {
    std::string line;
    // The second round is for a broken exchange, such as a child that died since the last request.
    // A timeout is not retried, so a stuck child does not cost a second full wait.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!slot.child) {
        auto program = companion_path(text.program);
        if (!program) return fail(text.missing);
        platform::ChildSpec launch;
        launch.argv = {program->string()};
        launch.pipe_stdin = launch.pipe_stdout = true;
        launch.quiet = true;
        auto child = platform::start_child(launch);
        if (!child) {
          return fail(text.cannot_start + start_reason(child.error(), program->string()));
        }
        slot.child = *child;
        // Non-blocking, so that the time limit also covers writing the request.
        ::fcntl(child->in, F_SETFL, ::fcntl(child->in, F_GETFL) | O_NONBLOCK);
        slot.reader = LineReader{};
        slot.reader.fd = child->out;
      }
      json reply;
      Attempt a = exchange(slot, line_out, id, line, reply);
      if (a == Attempt::timed_out) return fail(text.stopped);
      if (a == Attempt::broken) continue;
      if (reply.is_discarded()) return parse_json_text(line).take_error();  // the reader's own description
      // Only the boolean true counts as success; a reply with "ok": 1 falls through to the error
      // branches.
      if (reply.is_object() && reply.value("ok", json(false)) == json(true)) return reply;
      if (reply.is_object() && reply.contains("error") && reply["error"].is_string())
        return fail(reply["error"].get<std::string>());
      return fail("unreadable picture");
    }
    return fail(text.stopped);
  } catch (...) {
    slot.poisoned = true;
    throw;
  }
}

}  // namespace

void set_finder_time_limit(std::chrono::milliseconds limit) { time_limit_ms = limit.count(); }

std::uint32_t mask_side(std::optional<std::uint32_t> max) {
  if (!max) return 320;
  // Out-of-range sizes are pulled to the nearest bound: 10 becomes 64 and 5000 becomes 1024.
  return std::clamp<std::uint32_t>(*max, 64, 1024);
}

Result<json> find_faces(const std::string& b64) {
  auto reply = ask(face_slot(), kFaces, json{{"b64", b64}, {"id", "f"}}, "f");
  if (!reply) return reply;
  // Indexing adds a null when the key is absent, so a reply without "faces" gives an empty list,
  // not an error.
  const json& faces = (*reply)["faces"];
  return faces.is_array() ? faces : json::array();
}

Result<json> find_subject(const std::string& b64, std::optional<std::uint32_t> max) {
  return ask(subject_slot(), kSubject, json{{"b64", b64}, {"id", "m"}, {"max", mask_side(max)}}, "m");
}

}  // namespace snipora::gallery
