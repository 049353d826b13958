// The updater installs a release only when its minisign signature verifies against the
// configured key; keys and signatures are made here with libsodium.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/updater.h"
#include "support/harness.h"

namespace snipora::updater {
namespace {
namespace fs = std::filesystem;

// Tests the updater from signature check to installed file, with keys made on the spot and a local
// HTTP server as the download host. KeyPair writes keys and signatures in the minisign layout,
// FakeHost serves a manifest and a release, and the fixture joins both with a temporary program
// file to be replaced. A test publishes a manifest first, then calls check, and passes what it
// found to download_and_install. The helpers here encode to base64, which the formats use twice:
// for the inner lines and again around the whole text.
std::string b64(const unsigned char* p, std::size_t n) {
  std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), p, n, sodium_base64_VARIANT_ORIGINAL);
  // The encoded length from libsodium counts the closing zero byte, which must not stay in the
  // string.
  out.resize(std::strlen(out.c_str()));
  return out;
}
std::string b64(const std::string& s) { return b64(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

// An Ed25519 key pair with a random 8-byte id. The id is written into both the public key and its
// signatures, as minisign does to match them.
struct KeyPair {
  unsigned char pk[32], sk[64], id[8];
  KeyPair() {
    // sodium_init returns 1 when the library is already set up, which happens from the second key
    // pair on, so only a negative value is a failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
    randombytes_buf(id, sizeof id);
  }
  // The base64 of the public-key file, as the configuration holds it.
  std::string public_key() const {
    // The 42 bytes are 2 for the algorithm, 8 for the id and 32 for the key.
    unsigned char raw[42] = {'E', 'd'};
    std::memcpy(raw + 2, id, 8);
    std::memcpy(raw + 10, pk, 32);
    return b64("untrusted comment: minisign public key: test\n" + b64(raw, 42) + "\n");
  }
  // The base64 of a signature file over `data`, as a manifest carries it.
  std::string sign(const std::string& data, bool prehashed = true, std::string comment = "timestamp:1\tfile:snipora") const {
    // Signs either the data itself or its 64-byte BLAKE2b hash. The two letters in front of the
    // signature tell the verifier which: "ED" for the hash, "Ed" for the data.
    std::string message = data;
    if (prehashed) {
      unsigned char h[64];
      crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
      message.assign(reinterpret_cast<char*>(h), sizeof h);
    }
    // The 74 bytes are 2 for the algorithm, 8 for the id and 64 for the signature, which is why
    // the signature is written at offset 10.
    unsigned char raw[74] = {'E', static_cast<unsigned char>(prehashed ? 'D' : 'd')};
    std::memcpy(raw + 2, id, 8);
    crypto_sign_detached(raw + 10, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
    // The second signature covers the first one followed by the trusted comment, so neither can be
    // swapped without breaking it.
    std::string global_msg(reinterpret_cast<char*>(raw + 10), 64);
    global_msg += comment;
    unsigned char global[64];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_msg.data()), global_msg.size(), sk);
    return b64("untrusted comment: signature from test key\n" + b64(raw, 74) + "\ntrusted comment: " + comment + "\n" +
               b64(global, 64) + "\n");
  }
};

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(UpdaterSignature, AcceptsOnlyWhatTheKeySigned) {
  KeyPair key, other;
  const std::string release = "new program bytes";
  EXPECT_TRUE(verify(bytes(release), key.sign(release), key.public_key()));
  // The form without a hash must be accepted as well.
  EXPECT_TRUE(verify(bytes(release), key.sign(release, false), key.public_key()));

  struct Case {
    const char* what;
    std::string data, signature;
  } refused[] = {
      {"another key's signature", release, other.sign(release)},
      {"changed bytes", release + "!", key.sign(release)},
      {"a signature of other bytes", release, key.sign("other bytes")},
  };
  // The exact message is compared because a signature that cannot be parsed is refused too, with a
  // different text. These cases must get as far as the cryptographic check.
  for (const auto& c : refused) {
    auto r = verify(bytes(c.data), c.signature, key.public_key());
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), "The update's signature does not match: it was not installed.") << c.what;
  }

  // A trusted comment changed after signing breaks the global signature.
  {
    auto sig = parse_signature(key.sign(release));
    ASSERT_TRUE(sig);
    // The comment is changed on the parsed copy, so both signatures keep their bytes and only the
    // text they vouch for differs.
    Signature s = *sig;
    s.trusted_comment += " tampered";
    auto pk = parse_public_key(key.public_key());
    ASSERT_TRUE(pk);
    EXPECT_FALSE(verify(bytes(release), s, *pk));
  }
  EXPECT_EQ(verify(bytes(release), "not a signature", key.public_key()).error(), "The update's signature cannot be read.");
  EXPECT_EQ(verify(bytes(release), key.sign(release), "garbage").error(), "The updater's public key cannot be read.");
}

TEST(UpdaterSignature, CompiledKeyIsAMinisignKey) {
  Config c = default_config();
  // The key line takes 57 bytes, since 42 raw bytes give 56 characters and a newline. The outer
  // 152 characters hold up to 114 bytes, which leaves up to 57 for the comment line.
  EXPECT_EQ(c.public_key.size(), 152u);
  EXPECT_TRUE(check_config(c));
  c.public_key = "bad";
  EXPECT_FALSE(check_config(c));
}

TEST(UpdaterManifest, ReadsThisPlatformAndComparesVersions) {
  // The signature in this manifest is a mere placeholder text: parsing carries it along and does
  // not verify it.
  std::string manifest = R"({"version":"0.2.0","notes":"n","pub_date":"2026-01-01T00:00:00Z",
    "platforms":{"linux-x86_64":{"url":"https://x/y","signature":"c2ln"}}})";
  auto r = parse_manifest(manifest, "linux-x86_64");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->version, "0.2.0");
  EXPECT_EQ(r->url, "https://x/y");
  EXPECT_FALSE(parse_manifest(manifest, "linux-aarch64"));
  EXPECT_FALSE(parse_manifest("{", "linux-x86_64"));
  // An entry without a signature is refused while parsing, before any download.
  EXPECT_FALSE(parse_manifest(R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"u"}}})", "linux-x86_64"));

  EXPECT_TRUE(is_newer("0.1.1", "0.1.0"));
  // Parts are compared as numbers, so 10 is above 9 although it sorts lower as text, and a leading
  // "v" is ignored.
  EXPECT_TRUE(is_newer("v0.10.0", "0.9.9"));
  // A pre-release ranks below the release with the same numbers; the last check below covers the
  // opposite direction.
  EXPECT_TRUE(is_newer("1.0.0", "1.0.0-beta"));
  EXPECT_FALSE(is_newer("0.1.0", "0.1.0"));
  EXPECT_FALSE(is_newer("0.0.9", "0.1.0"));
  EXPECT_FALSE(is_newer("1.0.0-beta", "1.0.0"));
}

// A fake download host with a manifest and a release file.
struct FakeHost {
  // The handlers read `manifest` and `release` when a request arrives, so a test can publish again
  // without restarting the server.
  httplib::Server http;
  std::thread thread;
  int port = 0;
  std::string manifest, release;
  FakeHost() {
    http.Get("/updates/latest.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(manifest, "application/json");
    });
    http.Get("/snipora", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(release, "application/octet-stream");
    });
    // The port is bound before the thread starts, so base() can already be used when the
    // constructor returns.
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~FakeHost() {
    // Stopping comes first, because the join waits for the listening call to return.
    http.stop();
    thread.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  void publish(const std::string& version, const std::string& signature) {
    // The entry is filed under platform_target(), so the manifest fits whatever machine runs the
    // test.
    nlohmann::json m = {{"version", version},
                        {"notes", "fixes"},
                        {"pub_date", "2026-12-01T00:00:00Z"},
                        {"platforms", {{platform_target(), {{"url", base() + "/snipora"}, {"signature", signature}}}}}};
    manifest = m.dump();
  }
};

class UpdaterInstall : public ::testing::Test {
 protected:
  snipora::testing::TempHome home;
  KeyPair key;
  FakeHost host;
  Config config;
  void SetUp() override {
    config.feed = host.base() + "/updates/latest.json";
    config.public_key = key.public_key();
    config.current_version = "0.1.0";
    config.target = home.root / "snipora";
    // The stream is a temporary that closes at the end of this statement, so the old program is on
    // disk before a test begins.
    std::ofstream(config.target) << "old program";
    host.release = "new program";
  }
  std::string installed() {
    std::ifstream in(config.target);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(UpdaterInstall, InstallsASignedRelease) {
  host.publish("0.2.0", key.sign(host.release));
  auto found = check(config);
  ASSERT_TRUE(found) << found.error();
  // The result has two layers: the outer one tells whether the check worked, the inner one whether
  // there is an update.
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->version, "0.2.0");
  ASSERT_TRUE(download_and_install(config, **found));
  EXPECT_EQ(installed(), "new program");
  // The file with the ".update" suffix must be gone after a successful install, and the next test
  // expects the same after a refusal.
  EXPECT_FALSE(fs::exists(config.target.string() + ".update"));
}

TEST_F(UpdaterInstall, RefusesAManifestWhoseSignatureDoesNotVerify) {
  KeyPair stranger;
  // The three signatures fail in different ways: a foreign key, the right key over other bytes,
  // and a text too short to hold a signature.
  for (const std::string& signature : {stranger.sign(host.release), key.sign("something else"), std::string("bm9wZQ==")}) {
    host.publish("0.2.0", signature);
    auto found = check(config);
    // The check still finds the update, since the signature is judged only at installation.
    ASSERT_TRUE(found && found->has_value());
    auto r = download_and_install(config, **found);
    EXPECT_FALSE(r);
    EXPECT_EQ(installed(), "old program");
    EXPECT_FALSE(fs::exists(config.target.string() + ".update"));
  }
}

TEST_F(UpdaterInstall, NoUpdateWhenNotNewer) {
  host.publish("0.1.0", key.sign(host.release));
  auto found = check(config);
  ASSERT_TRUE(found);
  // An equal version is a success without a value, unlike the missing feed below, which is an
  // error.
  EXPECT_FALSE(found->has_value());
  config.feed = host.base() + "/missing.json";
  EXPECT_FALSE(check(config));
  config.feed = "http://example.invalid/updates/latest.json";
  EXPECT_EQ(check(config).error(), "The update address must use HTTPS.");
}

}  // namespace
}  // namespace snipora::updater
