/*
 * Looks in a release manifest for a newer version and replaces the installed program with a file
 * whose signature holds. check fetches the manifest, picks the entry for this platform and
 * compares versions; its Release then goes to download_and_install, which reads key and signature,
 * downloads, verifies and only then writes. The key comes from the Config, while signature and
 * address come from the manifest, so what the manifest offers is checked against a key it does not
 * supply. Failures travel as Result or Status texts.
 */
#include "platform/updater.h"

#include <curl/curl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app_config.h"

namespace snipora::updater {
namespace fs = std::filesystem;
namespace {

constexpr const char* kBadKey = "The updater's public key cannot be read.";
constexpr const char* kBadSignature = "The update's signature cannot be read.";
constexpr const char* kNotVerified = "The update's signature does not match: it was not installed.";

bool sodium_ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// Decoded bytes never outnumber their base64 characters, so text.size() is room enough; len then
// cuts the buffer to fit. Blanks and line ends are skipped, other foreign characters give nullopt,
// and an empty text gives an empty result, so callers check the size too.
std::optional<Bytes> from_base64(const std::string& text) {
  Bytes out(text.size());
  std::size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A text that is itself base64 of a minisign file (the form manifests and configs use).
std::string unwrap(const std::string& text) {
  // Readable minisign files carry a comment line. Without one the text may be wrapped or a bare
  // key line; a bare key decodes to bytes without that marker, so it comes back unchanged.
  if (text.find("comment:") != std::string::npos) return text;
  auto decoded = from_base64(text);
  if (!decoded) return text;
  std::string inner(decoded->begin(), decoded->end());
  return inner.find("comment:") != std::string::npos ? inner : text;
}

// libcurl takes any count other than size * n as a write error and stops the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// Updates travel over HTTPS; plain HTTP is accepted only from this machine (test hosts).
bool loopback_http(const std::string& url) {
  return url.rfind("http://127.0.0.1:", 0) == 0 || url.rfind("http://127.0.0.1/", 0) == 0 ||
         url.rfind("http://localhost:", 0) == 0;
}

Result<std::string> http_get(const std::string& url) {
  bool loopback = loopback_http(url);
  if (!loopback && url.rfind("https://", 0) != 0) return fail("The update address must use HTTPS.");
  CURL* curl = curl_easy_init();
  if (!curl) return fail("Could not check for updates: no HTTP client");
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // A redirect has to keep the scheme of the first address: an HTTPS fetch cannot drop to HTTP.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopback ? "http" : "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, loopback ? "http" : "https");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) return fail(std::string("Could not reach the update server: ") + curl_easy_strerror(rc));
  // curl_easy_perform reports success for an error page as well, so the status needs its own test.
  if (status >= 400) return fail("The update server answered " + std::to_string(status));
  return body;
}

// Build data is cut before the dash is sought, so a dash inside it is not taken for a pre-release:
// "v1.2-rc.1+a-b" gives {1, 2, 0} with pre "rc.1". Without a tag pre is left untouched, so it must
// be passed in empty.
std::vector<long> version_numbers(const std::string& v, std::string& pre) {
  std::string core = v;
  if (!core.empty() && (core[0] == 'v' || core[0] == 'V')) core.erase(0, 1);
  if (auto plus = core.find('+'); plus != std::string::npos) core.resize(plus);
  if (auto dash = core.find('-'); dash != std::string::npos) {
    pre = core.substr(dash + 1);
    core.resize(dash);
  }
  std::vector<long> parts;
  std::istringstream in(core);
  std::string piece;
  while (std::getline(in, piece, '.')) parts.push_back(std::strtol(piece.c_str(), nullptr, 10));
  while (parts.size() < 3) parts.push_back(0);
  return parts;
}

}  // namespace

Result<PublicKey> parse_public_key(const std::string& text) {
  std::string line;
  for (auto& l : lines_of(unwrap(text)))
    if (!starts_with(l, "untrusted comment:")) line = l;
  auto raw = from_base64(line);
  // Two algorithm letters, 8 bytes of key id and 32 of key make 42.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return fail(kBadKey);
  PublicKey key{};
  std::memcpy(key.key_id, raw->data() + 2, 8);
  std::memcpy(key.key, raw->data() + 10, 32);
  return key;
}

Result<Signature> parse_signature(const std::string& text) {
  auto lines = lines_of(unwrap(text));
  if (lines.size() < 4 || !starts_with(lines[0], "untrusted comment:") || !starts_with(lines[2], "trusted comment: "))
    return fail(kBadSignature);
  auto raw = from_base64(lines[1]);
  auto global = from_base64(lines[3]);
  // The file's signature takes 2 + 8 + 64 = 74 bytes; the global one is the bare 64.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) return fail(kBadSignature);
  Signature sig{};
  if ((*raw)[0] == 'E' && (*raw)[1] == 'd') sig.prehashed = false;
  else if ((*raw)[0] == 'E' && (*raw)[1] == 'D') sig.prehashed = true;
  else return fail(kBadSignature);
  std::memcpy(sig.key_id, raw->data() + 2, 8);
  std::memcpy(sig.sig, raw->data() + 10, 64);
  sig.trusted_comment = lines[2].substr(std::strlen("trusted comment: "));
  std::memcpy(sig.global_sig, global->data(), 64);
  return sig;
}

// Two checks must hold with the same key: sig over the file, or over its hash, then global_sig
// over sig followed by the trusted comment, which ties that comment to this file. Every failure
// gives the same text.
Status verify(const Bytes& data, const Signature& sig, const PublicKey& key) {
  if (!sodium_ready()) return fail(kNotVerified);
  if (std::memcmp(sig.key_id, key.key_id, 8) != 0) return fail(kNotVerified);
  Bytes message = data;
  if (sig.prehashed) {
    message.assign(crypto_generichash_BYTES_MAX, 0);
    crypto_generichash(message.data(), message.size(), data.data(), data.size(), nullptr, 0);
  }
  if (crypto_sign_verify_detached(sig.sig, message.data(), message.size(), key.key) != 0) return fail(kNotVerified);
  Bytes global(sig.sig, sig.sig + 64);
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_sig, global.data(), global.size(), key.key) != 0) return fail(kNotVerified);
  return ok_status();
}

Status verify(const Bytes& data, const std::string& signature_text, const std::string& public_key_text) {
  SNIPORA_TRY(key, parse_public_key(public_key_text));
  SNIPORA_TRY(sig, parse_signature(signature_text));
  return verify(data, sig, key);
}

std::string platform_target() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

Result<Release> parse_manifest(const std::string& text, const std::string& target) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("The update manifest is not JSON.");
  // Absent and non-string members both read as empty, so the emptiness tests below cover both.
  // Looking up a missing key in a const json object is undefined, hence contains first.
  auto str = [](const nlohmann::json& o, const char* k) {
    return o.contains(k) && o[k].is_string() ? o[k].get<std::string>() : std::string();
  };
  Release r;
  r.version = str(j, "version");
  r.notes = str(j, "notes");
  r.pub_date = str(j, "pub_date");
  if (r.version.empty()) return fail("The update manifest has no version.");
  if (!j.contains("platforms") || !j["platforms"].is_object() || !j["platforms"].contains(target) ||
      !j["platforms"][target].is_object())
    return fail("The update manifest has no release for " + target + ".");
  const auto& p = j["platforms"][target];
  r.url = str(p, "url");
  r.signature = str(p, "signature");
  if (r.url.empty() || r.signature.empty()) return fail("The update manifest has no release for " + target + ".");
  return r;
}

// Numbers compare piece by piece, so 1.10.0 beats 1.9.3. On equal numbers a release beats a
// pre-release, so 2.0.0 is newer than 2.0.0-rc.1 and not the reverse; two tags compare as plain
// strings. Equal versions give false.
bool is_newer(const std::string& candidate, const std::string& current) {
  std::string pre_a, pre_b;
  auto a = version_numbers(candidate, pre_a);
  auto b = version_numbers(current, pre_b);
  std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  if (a != b) return a > b;
  if (pre_a.empty() != pre_b.empty()) return pre_a.empty();
  return pre_a > pre_b;
}

Config default_config() {
  Config c;
  const char* feed = std::getenv("SNIPORA_UPDATE_FEED");
  c.feed = (feed && *feed) ? feed : config::kUpdateFeed;
  c.public_key = config::kUpdatePublicKey;
  c.current_version = config::kVersion;
  std::error_code ec;
  // On failure the path is empty, which download_and_install refuses.
  c.target = fs::read_symlink("/proc/self/exe", ec);
  return c;
}

Status check_config(const Config& config) {
  if (config.feed.empty()) return fail("The updater has no feed address.");
  if (auto key = parse_public_key(config.public_key); !key) return key.take_error();
  return ok_status();
}

Result<std::optional<Release>> check(const Config& config) {
  SNIPORA_TRY(text, http_get(config.feed));
  SNIPORA_TRY(release, parse_manifest(text, platform_target()));
  if (!is_newer(release.version, config.current_version)) return std::optional<Release>();
  return std::optional<Release>(release);
}

Status download_and_install(const Config& config, const Release& release) {
  // Key and signature are read first, so a malformed one fails without a download.
  SNIPORA_TRY(key, parse_public_key(config.public_key));
  SNIPORA_TRY(sig, parse_signature(release.signature));
  SNIPORA_TRY(body, http_get(release.url));
  Bytes data(body.begin(), body.end());
  if (auto checked = verify(data, sig, key); !checked) return checked.take_error();
  if (config.target.empty()) return fail("Could not install the update: the program's path is unknown.");
  // Written beside the program and renamed over it, so a failure leaves the old one whole.
  fs::path temp = config.target;
  // Appended to the file name, so "/opt/app" gives "/opt/app.update" in the same directory: rename
  // cannot cross file systems.
  temp += ".update";
  {
    // The block closes the file before it is renamed. Linux refuses to open a running program for
    // writing, but lets its directory entry be replaced.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Buffered bytes may fail only once they are written out, so flush comes before the test.
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      return fail("Could not install the update: the file could not be written.");
    }
  }
  ::chmod(temp.c_str(), 0755);
  std::error_code ec;
  fs::rename(temp, config.target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail("Could not install the update: " + ec.message());
  }
  return ok_status();
}

}  // namespace snipora::updater
