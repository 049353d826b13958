#pragma once
// The cut's language-model request layer: one way to ask, a disk cache of replies keyed
// by a hash of the request, the reasoning-effort fallback and the fence stripper.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/hash.h"
#include "common/result.h"
#include "shell/call.h"

namespace snipora::cut {

// Made once per cut and lent by reference to its threads (it holds a lock, so it is
// neither copied nor moved); only `messages` changes.
struct CutModelContext {
  std::string model;     // asked for by every request; empty: the provider's default
  std::string provider;  // "openai", "anthropic", "groq", "openrouter", "credits"; "" without a model
  std::optional<std::string> key;  // none: fresh requests fail with "no AI key"
  std::string meta;                // for the hosted service's "X-ZQ-Meta"
  std::string system_suffix;       // added to every system prompt after a blank line
  std::optional<std::filesystem::path> reply_folder;  // cached replies
  bool force = false;                                 // ask again even when cached

  mutable std::mutex messages_lock;
  mutable std::vector<json> messages;  // {"system": bytes, "user": text, "usage": value} per fresh exchange
};

struct ModelReply {
  std::string text;
  json usage;  // the service's "usage", or null
};

ModelReply reply_usage(const json& reply, std::string text);

// OpenAI (Responses, then Chat Completions) and the hosted service directly; the other
// providers through ai_chat_request.
Result<ModelReply> chat_openai_or_hosted(const std::string& provider, const std::string& key,
                                         const std::string& model, const std::optional<std::string>& effort,
                                         const std::string& system, const std::string& user,
                                         const std::string& meta);

Result<std::string> llm_request(const CutModelContext& ctx, const std::string& system, const std::string& user,
                                const std::optional<std::string>& effort = std::nullopt);

// "high" first; without effort when the provider refuses the parameter; "medium" after a time-out.
Result<std::string> effort_fallback(const CutModelContext& ctx, const std::string& system, const std::string& user);

// A JSON text out of a reply that may be wrapped in a ``` fence.
std::string json_from_fences(std::string_view text);

// The pieces of the reply cache, exposed for tests.
std::string request_hash_key(const std::string& model, const std::optional<std::string>& effort);
// The hash also covers the provider, so one provider's replies never answer for another.
std::uint64_t request_hash(const std::string& provider, const std::string& hash_key, const std::string& system,
                           const std::string& user);
std::string reply_file_name(std::uint64_t hash);  // 16 lower-case hex digits + ".txt"

}  // namespace snipora::cut
