#pragma once
// Argument readers of the command layer. The first argument that is missing or of the
// wrong kind rejects the call, so the readers throw ArgError and the wrapper turns it
// into the call's one answer.
#include <optional>
#include <string>
#include <vector>

#include "shell/call.h"

namespace snipora {

struct ArgError {
  std::string text;
};

struct ProviderPair {
  std::string provider;
  std::string key;
};

// Standard and URL-safe base64, padded or not; skips anything else. Never fails.
Bytes decode_base64_lenient(std::string_view text);
std::string encode_base64(const std::uint8_t* data, std::size_t size);
inline std::string encode_base64(const Bytes& b) { return encode_base64(b.data(), b.size()); }

// The raw body, or the base64 of a JSON {"b64": "..."}; else "expected raw bytes".
Result<Bytes> request_bytes(const Payload& payload);

// The value of a header when every byte is visible ASCII or a tab; else "".
std::string header_text(const Headers& headers, const std::string& name);
// Decimal digits with an optional leading "+", fitting 64 bits; else `refusal`.
Result<std::uint64_t> header_number(const Headers& headers, const std::string& name,
                                    const std::string& refusal);
// Base64 of UTF-8 text; a non-UTF-8 result is the UTF-8 error's text.
Result<std::string> header_path(const Headers& headers, const std::string& name);
// Base64 of UTF-8 text; a non-UTF-8 result reads as "".
std::string header_prompt(const Headers& headers, const std::string& name);

// The serde-like description of why a JSON value is not of a kind.
std::string json_mismatch(const json& found, const std::string& expected);

class ArgReader {
 public:
  ArgReader(const Call& call) : call_(call) {}

  std::string text(const char* key);
  std::uint64_t unsigned_integer(const char* key);
  std::uint32_t unsigned32(const char* key);
  double number(const char* key);
  bool boolean(const char* key);
  std::vector<std::string> texts(const char* key);
  std::optional<std::string> optional_text(const char* key);
  std::optional<std::uint32_t> optional_unsigned32(const char* key);
  std::optional<ProviderPair> optional_provider_pair(const char* key);
  ProviderPair provider_pair(const char* key);
  json value(const char* key);                 // required, null allowed
  std::optional<json> optional_value(const char* key);  // null or missing: none
  // Array of objects with string members `fields` (in that order).
  std::vector<std::vector<std::string>> objects(const char* key, const std::vector<std::string>& fields);

  // Headers and the byte body.
  std::string h_text(const char* name) { return header_text(call_.headers, name); }
  std::uint64_t h_number(const char* name, const char* refusal);
  std::string h_path(const char* name);
  std::string h_prompt(const char* name) { return header_prompt(call_.headers, name); }
  Bytes body();
  // The raw body itself when the payload is raw bytes (no copy); else nullptr.
  const Bytes* raw_body() const { return std::get_if<Bytes>(&call_.payload); }

 private:
  // The member for key, or nullptr when the key is missing (optional) / throws (required).
  const json* member(const char* key, bool required);
  [[noreturn]] void mismatch(const char* key, const json& v, const std::string& expected);
  const Call& call_;
};

}  // namespace snipora
