#pragma once
// Self-update: the release manifest, the minisign signature of the release file (checked with
// libsodium before anything is written) and the replacement of the installed program.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace snipora::updater {

using Bytes = std::vector<unsigned char>;

struct PublicKey {
  unsigned char key_id[8];
  unsigned char key[32];
};

struct Signature {
  bool prehashed = false;  // "ED": the signed message is the BLAKE2b-512 of the file
  unsigned char key_id[8];
  unsigned char sig[64];
  std::string trusted_comment;
  unsigned char global_sig[64];
};

// A minisign public key: the key line alone, the whole key file, or the base64 of the file.
Result<PublicKey> parse_public_key(const std::string& text);
// A minisign signature file, or its base64 (as release manifests carry it).
Result<Signature> parse_signature(const std::string& text);
// Checks both the file's signature and the trusted comment's.
Status verify(const Bytes& data, const Signature& sig, const PublicKey& key);
Status verify(const Bytes& data, const std::string& signature_text, const std::string& public_key_text);

struct Release {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // as given in the manifest
};

// The platform key of this build in the manifest's "platforms" ("linux-x86_64").
std::string platform_target();
// Reads a release manifest; fails when it lacks this platform's url or signature.
Result<Release> parse_manifest(const std::string& text, const std::string& target);
// True when `candidate` is a higher version than `current` (dotted numbers; a pre-release
// tag sorts below its release).
bool is_newer(const std::string& candidate, const std::string& current);

struct Config {
  std::string feed;        // the manifest's address
  std::string public_key;  // base64 of the minisign public-key file
  std::string current_version;
  std::filesystem::path target;  // the file that an update replaces
};

// The configuration compiled in (SNIPORA_UPDATE_FEED replaces the feed address).
Config default_config();
// Fails when the key cannot be read: registering the updater then fails the start.
Status check_config(const Config& config);

// Fetches the manifest: a newer release, or none.
Result<std::optional<Release>> check(const Config& config);
// Downloads the release file, verifies its signature and only then replaces the target.
Status download_and_install(const Config& config, const Release& release);

}  // namespace snipora::updater
