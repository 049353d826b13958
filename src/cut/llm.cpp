/*
 * Sends a system and user prompt to a language model and returns the reply text, reusing replies
 * kept on disk. effort_fallback calls llm_request, which looks in the reply folder first, then
 * goes to the network through chat_openai_or_hosted, stores the text and records the exchange in
 * the context. Failures travel as plain text, and effort_fallback chooses its second try by
 * searching that text, so the wording of errors steers the control flow. Threads may share one
 * context: its message list is the only part changed here, and only under its lock.
 */
#include "cut/llm.h"

#include "common/hash.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ai/chat.h"
#include "ai/http.h"
#include "ai/reply.h"
#include "ai/services.h"
#include "common/utf8.h"
#include "shell/startup.h"

namespace snipora::cut {
namespace fs = std::filesystem;
namespace {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The order in which a request without a provider searches the cache. Each name is hashed into a
// file name, so a changed spelling no longer finds the replies stored under the old one.
const char* const kProviders[] = {"openai", "anthropic", "openrouter", "groq", "credits"};

// Case matters here, which is why effort_fallback searches for both "Unsupported" and
// "unsupported".
bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// No model name goes out on this path: the body carries only a quality, which is "low" when no
// effort is given.
Result<ModelReply> hosted(const std::string& key, const std::optional<std::string>& effort, const std::string& system,
                          const std::string& user, const std::string& meta) {
  json body = {{"system", system},
               {"user", user},
               {"schema", {{"type", "object"}}},
               {"quality", effort.value_or("low")},
               {"purpose", "cut"}};
  auto sent = ai::http_post_json(hosted_base() + "/v1/chat", {{"Authorization", "Bearer " + key}, {"X-ZQ-Meta", meta}},
                                 ai::compact_json(body), ai::kCutRequestTimeLimit);
  if (!sent) return fail("Could not reach Snipora: " + sent.error());
  SNIPORA_TRY(text, ai::ai_error_message(std::move(sent.value())));
  SNIPORA_TRY(reply, parse_json_text(text));
  // The type is checked before get, which throws when the value is not a string.
  if (!reply.is_object() || !reply.contains("text") || !reply["text"].is_string()) return fail("No answer from Snipora.");
  return reply_usage(reply, reply["text"].get<std::string>());
}

// One OpenAI endpoint: the answer, or the text to record for it.
Result<ModelReply> openai_responses(const std::string& key, const std::string& model,
                                    const std::optional<std::string>& effort, const std::string& system,
                                    const std::string& user) {
  json body = {{"model", model},
               {"input", json::array({{{"role", "system"}, {"content", system}}, {{"role", "user"}, {"content", user}}})},
               {"text", {{"format", {{"type", "json_object"}}}}}};
  // Without an effort the key is left out altogether, so a model that refuses the parameter can
  // still answer the retry made by effort_fallback.
  if (effort) body["reasoning"] = {{"effort", *effort}};
  auto sent = ai::http_post_json(ai::openai_base() + "/v1/responses", {{"Authorization", "Bearer " + key}},
                                 ai::compact_json(body), ai::kCutRequestTimeLimit);
  // The prefix tells the two OpenAI attempts apart once their errors are joined. The original
  // wording stays behind it, because effort_fallback searches for it.
  if (!sent) return fail("responses: " + sent.error());
  auto text = ai::ai_error_message(std::move(sent.value()));
  if (!text) return fail("responses: " + text.error());
  json reply;
  try {
    reply = json::parse(text.value());
  } catch (const std::exception&) {
    return fail("responses: no text");  // a body that is not JSON holds no text
  }
  // The answer can come in two shapes. A top-level "output_text" wins; if it is missing or empty,
  // the text parts of all output items are joined in order with nothing between them, so "{\"a\""
  // and ":1}" give "{\"a\":1}".
  std::string answer;
  if (reply.is_object() && reply.contains("output_text") && reply["output_text"].is_string())
    answer = reply["output_text"].get<std::string>();
  if (answer.empty() && reply.is_object() && reply.contains("output") && reply["output"].is_array())
    for (const auto& item : reply["output"])
      if (item.is_object() && item.contains("content") && item["content"].is_array())
        for (const auto& part : item["content"])
          if (part.is_object() && part.contains("text") && part["text"].is_string()) answer += part["text"].get<std::string>();
  // An empty answer counts as a failure, which sends chat_openai_or_hosted on to the chat
  // endpoint.
  if (answer.empty()) return fail("responses: no text");
  return reply_usage(reply, std::move(answer));
}

Result<ModelReply> openai_chat(const std::string& key, const std::string& model,
                               const std::optional<std::string>& effort, const std::string& system,
                               const std::string& user) {
  json body = {{"model", model},
               {"messages", json::array({{{"role", "system"}, {"content", system}}, {{"role", "user"}, {"content", user}}})},
               {"response_format", {{"type", "json_object"}}}};
  // This endpoint takes the effort as a plain string, where openai_responses nests it in an
  // object.
  if (effort) body["reasoning_effort"] = *effort;
  auto sent = ai::http_post_json(ai::openai_base() + "/v1/chat/completions", {{"Authorization", "Bearer " + key}},
                                 ai::compact_json(body), ai::kCutRequestTimeLimit);
  if (!sent) return fail("chat: " + sent.error());
  auto text = ai::ai_error_message(std::move(sent.value()));
  if (!text) return fail("chat: " + text.error());
  auto reply = parse_json_text(text.value());
  if (!reply) return fail("chat: " + reply.error());
  const json& j = reply.value();
  // Only the first choice is read. Each level is checked before it is indexed, since looking up a
  // missing key in a const json object is undefined.
  if (j.is_object() && j.contains("choices") && j["choices"].is_array() && !j["choices"].empty()) {
    const json& first = j["choices"][0];
    if (first.is_object() && first.contains("message") && first["message"].is_object() &&
        first["message"].contains("content") && first["message"]["content"].is_string())
      return reply_usage(j, first["message"]["content"].get<std::string>());
  }
  return fail("chat: no content");
}

// A file that cannot be opened or is not valid UTF-8 gives nullopt, which llm_request treats as a
// reply that was never stored.
std::optional<std::string> read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string text = s.str();
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

// Written beside the final name and renamed over it, so a torn write is never a reply.
void write_reply_file(const fs::path& path, const std::string& text) {
  // Shared by all threads of the process. Together with the process id it keeps two writers of the
  // same reply off one temporary file: the third write of process 4242 ends in ".tmp-4242-3".
  static std::atomic<unsigned long long> counter{0};
  std::error_code ec;
  // Storing is best effort. If the folder cannot be made, opening the file fails, the function
  // returns quietly and the caller still has its reply.
  fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing first brings a failed write, such as on a full disk, into the stream state, so the
    // test below sees it before anything is renamed.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return;
    }
  }
  // The stream was closed at the end of the block above, so the file is complete by now. It lies
  // in the same folder as its target, which keeps the rename within one file system.
  fs::rename(temp, path, ec);
  if (ec) fs::remove(temp, ec);
}

}  // namespace

// The "usage" value is copied as it stands, whatever its type, and becomes null when the reply has
// none.
ModelReply reply_usage(const json& reply, std::string text) {
  json usage = (reply.is_object() && reply.contains("usage")) ? reply["usage"] : json(nullptr);
  return {std::move(text), std::move(usage)};
}

Result<ModelReply> chat_openai_or_hosted(const std::string& provider, const std::string& key, const std::string& model,
                                         const std::optional<std::string>& effort, const std::string& system,
                                         const std::string& user, const std::string& meta) {
  if (provider == "credits") return hosted(key, effort, system, user, meta);
  if (provider == "openai") {
    // Both errors are kept and joined, for example "responses: no text / chat: no content", so a
    // refused effort or a time-out at either endpoint is visible to effort_fallback.
    std::vector<std::string> errors;
    // Any failure leads to the second endpoint, a time-out included, so one call can last for two
    // request time limits.
    auto first = openai_responses(key, model, effort, system, user);
    if (first) return first;
    errors.push_back(first.error());
    auto second = openai_chat(key, model, effort, system, user);
    if (second) return second;
    errors.push_back(second.error());
    return fail(errors[0] + " / " + errors[1]);
  }
  // The effort shrinks to two grades here: "high" asks for "best", while "medium", any other value
  // and none ask for "fast".
  ai::ChatRequest r{provider, key, "", effort && *effort == "high" ? "best" : "fast", system, user,
                    json{{"type", "object"}}, meta};
  SNIPORA_TRY(text, ai::ai_chat_request(r));
  return ModelReply{std::move(text), nullptr};
}

// Model "m" with effort "high" gives "m|effort=high", and without effort just "m", so each effort
// level has its own cached reply.
std::string request_hash_key(const std::string& model, const std::optional<std::string>& effort) {
  return effort ? model + "|effort=" + *effort : model;
}

// The order of the parts and the newlines between them decide the file names, so changing either
// makes every stored reply unreachable.
std::uint64_t request_hash(const std::string& provider, const std::string& hash_key, const std::string& system,
                           const std::string& user) {
  return fnv1a64(provider + "\n" + hash_key + "\n" + system + "\n" + user);
}

std::string reply_file_name(std::uint64_t hash) { return hex16(hash) + ".txt"; }

Result<std::string> llm_request(const CutModelContext& ctx, const std::string& system, const std::string& user,
                                const std::optional<std::string>& effort) {
  // The suffix is joined before hashing, so a different suffix leads to a different cache file.
  std::string sent_system = ctx.system_suffix.empty() ? system : system + "\n\n" + ctx.system_suffix;
  std::string key = request_hash_key(ctx.model, effort);
  std::optional<fs::path> cache_file;
  if (ctx.reply_folder) {
    cache_file = *ctx.reply_folder / reply_file_name(request_hash(ctx.provider, key, sent_system, user));
    // Force skips only the reading. The fresh reply is still written below and replaces the stored
    // one.
    if (!ctx.force) {
      // A cached reply returns at once and adds nothing to ctx.messages.
      if (auto hit = read_text_file(*cache_file)) return *hit;
      // A cut without a model may still reuse what any provider answered before.
      if (ctx.provider.empty())
        for (const char* p : kProviders)
          if (auto hit = read_text_file(*ctx.reply_folder / reply_file_name(request_hash(p, key, sent_system, user))))
            return *hit;
    }
  }
  // Tested only after the cache, so a cut without a key can still run on stored replies.
  if (!ctx.key) return fail("no AI key");
  // An error returns from here, before the write below, so failures are never cached.
  SNIPORA_TRY(reply, chat_openai_or_hosted(ctx.provider, *ctx.key, ctx.model, effort, sent_system, user, ctx.meta));
  if (cache_file) write_reply_file(*cache_file, reply.text);
  {
    // The lock covers only the append, not the request, so threads sharing the context can wait
    // for their replies at the same time.
    std::lock_guard<std::mutex> g(ctx.messages_lock);
    ctx.messages.push_back(
        {{"system", sent_system.size()}, {"user", user}, {"usage", reply.usage}});
  }
  return std::move(reply.text);
}

// Makes at most one further request. Since failures are not stored, a later run tries "high" again
// before it reaches the cached reply of the second try.
Result<std::string> effort_fallback(const CutModelContext& ctx, const std::string& system, const std::string& user) {
  auto first = llm_request(ctx, system, user, std::string("high"));
  if (first) return first;
  const std::string& e = first.error();
  // A refused parameter is tested before a time-out because a joined OpenAI error can hold both,
  // and lowering the effort to "medium" would still send the refused parameter.
  if (has(e, "reasoning") || has(e, "effort") || has(e, "Unsupported") || has(e, "unsupported"))
    return llm_request(ctx, system, user, std::nullopt);
  if (has(e, "timed out") || has(e, "(28)")) return llm_request(ctx, system, user, std::string("medium"));
  return first;
}

// Turns "```json\n{}\n```" into "{}". Text that does not start with a fence is only trimmed.
std::string json_from_fences(std::string_view text) {
  std::string t = trim_text(text);
  if (t.size() < 3 || t.compare(0, 3, "```") != 0) return t;
  auto nl = t.find('\n');
  if (nl != std::string::npos) {
    // The opening line is dropped only when nothing but ASCII letters, or nothing at all, follows
    // the backticks. Any other character there may be content, so the line stays.
    bool letters = true;
    for (std::size_t i = 3; i < nl; ++i) {
      char c = t[i];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) letters = false;
    }
    if (letters) t = t.substr(nl + 1);
  }
  // The closing fence must stand at the start of a line. The size test keeps the subtraction from
  // wrapping below zero on short text.
  if (t.size() > 3 && t.compare(t.size() - 4, 4, "\n```") == 0) t.resize(t.size() - 4);
  return t;
}

}  // namespace snipora::cut
