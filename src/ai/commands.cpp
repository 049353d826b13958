// The online-service commands. Each already runs on a blocking worker (the command
// table marks them async), so the work is called directly.
#include "ai/chat.h"
#include "ai/hosted.h"
#include "ai/pictures.h"
#include "ai/stock.h"
#include "ai/speech_upload.h"
#include "shell/commands.h"

namespace snipora {

namespace {
// A failure's text goes on as the command's error. A success becomes one JSON string value, so a
// reply body that is itself JSON reaches the caller as unparsed text, not as an object.
Reply text_answer(Result<std::string> r) {
  if (!r) return r.take_error();
  return Answer(json(std::move(r.value())));
}
}  // namespace

Reply ai_chat(const std::string& provider, const std::string& key, const std::string& model,
              const std::string& quality, const std::string& system, const std::string& user,
              const json& schema, const std::optional<std::string>& meta) {
  // The braces fill ChatRequest by position, and nearly all its fields are strings. A changed
  // order here or in the struct would still compile and send, say, the key as the model. An absent
  // meta becomes the empty string.
  return text_answer(ai::ai_chat_request({provider, key, model, quality, system, user, schema, meta.value_or("")}));
}

Reply ai_transcribe(const std::string& provider, const std::string& key, const std::string& language,
                    const std::string& prompt, const std::string& meta, const Bytes& body) {
  // The body is the audio file itself. This road makes one attempt, so a busy service is reported
  // to the caller at once instead of being waited for.
  return text_answer(ai::transcribe_upload(provider, key, language, prompt, meta, body));
}

Reply ai_chat_images(const std::string& provider, const std::string& key, const std::string& system,
                     const std::string& user, const std::vector<std::string>& images, const json& schema,
                     const std::optional<std::string>& meta) {
  return text_answer(ai::chat_with_pictures(provider, key, system, user, images, schema, meta.value_or("")));
}

Reply stock_search(const std::string& provider, const std::string& key, const std::string& query,
                   const std::string& orientation, std::uint32_t n, const std::string& kind) {
  return text_answer(ai::search_stock_media(provider, key, query, orientation, n, kind));
}

Reply stock_preview(const std::string& url) {
  // The test has to stay before the fetch: an address that fails it gets this sentence and
  // fetch_stock_picture is not called.
  if (!ai::is_stock_picture_address(url)) return fail("Not a stock picture");
  return text_answer(ai::fetch_stock_picture(url));
}

Reply stock_file(const std::string& url) { return text_answer(ai::fetch_stock_file(url)); }

// A code that is not 16 to 64 ASCII letters or digits comes back as "bad code" before any request
// is made.
Reply auth_poll(const std::string& d) { return text_answer(ai::hosted_auth_poll(d)); }

Reply account(const std::string& token) { return text_answer(ai::hosted_account(token)); }

Reply broll_search(const std::string& token, const std::string& query, const std::string& orientation,
                   std::uint32_t n) {
  return text_answer(ai::hosted_broll_search(token, query, orientation, n));
}

}  // namespace snipora
