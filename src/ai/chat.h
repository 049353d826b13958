#pragma once
// One text request to a language model, answered as the model's text.
#include <string>

#include "ai/http.h"
#include "common/result.h"
#include "shell/call.h"

namespace snipora::ai {

struct ChatRequest {
  std::string provider;  // "openai", "anthropic", "groq", "openrouter" or "credits"
  std::string key;       // provider key, or the account token for "credits"
  std::string model;     // empty: the provider's default for the quality
  std::string quality;   // exactly "fast" is fast; anything else is best
  std::string system;
  std::string user;
  json schema;           // passed on unchanged, null allowed
  std::string meta;      // sent to the hosted service only
};

Result<std::string> ai_chat_request(const ChatRequest& request);

// The sentence that ends the system prompt of the Chat Completions providers.
std::string system_with_schema(const std::string& system, const json& schema);

// The answer text of a Chat Completions reply (OpenAI, OpenRouter, Groq), or the user's sentence.
Result<std::string> chat_completion_answer(Result<HttpReply> sent);

// One request to the hosted service's chat with the account's token; the answer's "text".
Result<std::string> hosted_chat(const std::string& token, const json& body, const std::string& meta);

}  // namespace snipora::ai
