// The online-service commands. Each already runs on a blocking worker (the command
// table marks them async), so the work is called directly.
#include "ai/chat.h"
#include "ai/speech_upload.h"
#include "shell/commands.h"

namespace snipora {

namespace {
Reply text_answer(Result<std::string> r) {
  if (!r) return r.take_error();
  return Answer(json(std::move(r.value())));
}
}  // namespace

Reply ai_chat(const std::string& provider, const std::string& key, const std::string& model,
              const std::string& quality, const std::string& system, const std::string& user,
              const json& schema, const std::optional<std::string>& meta) {
  return text_answer(ai::ai_chat_request({provider, key, model, quality, system, user, schema, meta.value_or("")}));
}

Reply ai_transcribe(const std::string& provider, const std::string& key, const std::string& language,
                    const std::string& prompt, const std::string& meta, const Bytes& body) {
  return text_answer(ai::transcribe_upload(provider, key, language, prompt, meta, body));
}

Reply ai_chat_images(const std::string& provider, const std::string& key, const std::string& system,
                     const std::string& user, const std::vector<std::string>& images, const json& schema,
                     const std::optional<std::string>& meta) {
  return not_available("ai_chat_images");
}

Reply stock_search(const std::string& provider, const std::string& key, const std::string& query,
                   const std::string& orientation, std::uint32_t n, const std::string& kind) {
  return not_available("stock_search");
}

Reply stock_preview(const std::string& url) { return not_available("stock_preview"); }

Reply auth_poll(const std::string& d) { return not_available("auth_poll"); }

Reply account(const std::string& token) { return not_available("account"); }

Reply broll_search(const std::string& token, const std::string& query, const std::string& orientation,
                   std::uint32_t n) {
  return not_available("broll_search");
}

}  // namespace snipora
