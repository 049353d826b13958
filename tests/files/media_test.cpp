// serve_media byte windows, and the media and byte-body routes of the serve mode.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "shell/args.h"
#include "shell/local_files.h"
#include "shell/media.h"
#include "shell/serve.h"
#include "shell/sound_cache.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;

// Everything but ASCII letters, digits, '-', '.' and '_' becomes %XX, and that includes '/', so
// "/tmp/a b" turns into "%2Ftmp%2Fa%20b". The loop variable is unsigned because std::isalnum is
// undefined for negative values.
std::string encode_path(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_') out += static_cast<char>(c);
    else {
      // Room for '%', two hex digits and the closing NUL; an unsigned char never needs more than
      // two digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string header(const MediaResponse& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "<none>";
}

// home must stay declared before clip: members are initialized in declaration order, and clip's
// initializer reads home.root.
struct Media : ::testing::Test {
  testing::TempHome home;
  fs::path clip = home.root / "clip.mp4";
  void SetUp() override {
    // 10,000,000 bytes whose every byte tells its offset.
    std::string bytes(10'000'000, '\0');
    // Only the low byte is kept: offset 100 gives 3100 >> 3 = 387, stored as 131. Neighbouring
    // bytes differ by 3 or 4, so a window that is off by one byte fails the comparison with
    // byte_at.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31) >> 3);
    testing::write_file(clip, bytes);
  }
  MediaResponse get(const fs::path& path, const std::string& range = "") {
    // The path's own leading slash travels as %2F. A plain slash there would be stripped with the
    // URI's leading slashes and leave a relative path.
    MediaRequest req{"zqmedia://localhost/" + encode_path(path.string()), {}};
    // An empty range sends no Range header at all, which is a different request from one with an
    // empty value.
    if (!range.empty()) req.headers.emplace("Range", range);
    return serve_media(req);
  }
  // Must stay the same formula as the fill in SetUp, or the window checks compare against the
  // wrong bytes.
  static char byte_at(std::uint64_t i) { return static_cast<char>((i * 31) >> 3); }
};

TEST_F(Media, WholeFileWindowWithoutARange) {
  auto r = get(clip);
  EXPECT_EQ(r.status, 206);
  // One answer carries at most 4 MiB (4 * 1024 * 1024 = 4194304 bytes), so its last offset is
  // 4194303. The status is 206 although no range was asked for.
  ASSERT_EQ(r.body.size(), 4194304u);
  std::vector<std::pair<std::string, std::string>> want = {{"Content-Type", "video/mp4"},
                                                           {"Accept-Ranges", "bytes"},
                                                           {"Content-Range", "bytes 0-4194303/10000000"},
                                                           {"Content-Length", "4194304"},
                                                           {"Access-Control-Allow-Origin", "*"}};
  // Comparing the whole list pins the order of the headers and rules out extra ones, not just
  // their values.
  EXPECT_EQ(r.headers, want);
  EXPECT_EQ(static_cast<char>(r.body[4194303]), byte_at(4194303));
}

TEST_F(Media, Ranges) {
  // Each row gives the first offset and byte count expected from a 10,000,000-byte file. A missing
  // or unreadable start counts as 0, so "bytes=-500" means offsets 0 to 500, 501 bytes, and not
  // the last 500. A start past the end moves to the last byte, 9999999. With an open or unreadable
  // end, the window runs to 4 MiB or the end of the file, whichever comes first. "Bytes=" with a
  // capital is ignored as a whole.
  struct Case {
    std::string range;
    std::uint64_t start, count;
  } cases[] = {
      {"bytes=9000000-", 9000000, 1000000},  {"bytes=100-199", 100, 100},
      {"bytes=-500", 0, 501},                {"bytes=20000000-", 9999999, 1},
      {"bytes=9999999-9999999", 9999999, 1}, {"bytes=0-0", 0, 1},
      {"bytes=5-99999999", 5, 4194304},      {"bytes=100-199,300-400", 100, 4194304},
      {"Bytes=100-199", 0, 4194304},         {"bytes=", 0, 4194304},
      {"bytes=x-10", 0, 11},                 {"bytes=+7-+8", 7, 2},
      {"bytes=18446744073709551615-", 9999999, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    auto r = get(clip, c.range);
    ASSERT_EQ(r.status, 206);
    // Has to stop the test on a mismatch, since front() and back() below need a body that is not
    // empty.
    ASSERT_EQ(r.body.size(), c.count);
    // The end in Content-Range is inclusive: start 100 with 100 bytes reads "100-199".
    EXPECT_EQ(header(r, "Content-Range"),
              "bytes " + std::to_string(c.start) + "-" + std::to_string(c.start + c.count - 1) + "/10000000");
    EXPECT_EQ(header(r, "Content-Length"), std::to_string(c.count));
    EXPECT_EQ(static_cast<char>(r.body.front()), byte_at(c.start));
    EXPECT_EQ(static_cast<char>(r.body.back()), byte_at(c.start + c.count - 1));
  }
}

TEST_F(Media, ReversedRangeIsUnsatisfiableAndHarmless) {
  auto r = get(clip, "bytes=500-100");
  EXPECT_EQ(r.status, 416);
  EXPECT_EQ(header(r, "Content-Range"), "bytes */10000000");
  EXPECT_TRUE(r.body.empty());
  // An ordinary request straight afterwards shows that the refusal did not upset later reads of
  // the same file.
  auto next = get(clip, "bytes=100-199");
  EXPECT_EQ(next.status, 206);
  EXPECT_EQ(next.body.size(), 100u);
}

TEST_F(Media, MissingEmptyAndRefused) {
  testing::write_file(home.root / "empty.mp4", "");
  // All four end in the same bare 404: no such file, a file without a single byte to serve, a
  // content: address, and a URI whose path decodes to nothing.
  for (const auto& uri : {"zqmedia://localhost/" + encode_path((home.root / "missing.mp4").string()),
                          "zqmedia://localhost/" + encode_path((home.root / "empty.mp4").string()),
                          "zqmedia://localhost/" + encode_path("content://media/external/video/1"), std::string("/")}) {
    auto r = serve_media({uri, {}});
    EXPECT_EQ(r.status, 404) << uri;
    EXPECT_TRUE(r.headers.empty());
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(Media, ContentTypes) {
  // Only the text after the last dot decides, whatever its case: "a.mov.txt" is judged by "txt",
  // and "mov" without a dot has no extension. Whatever is not recognised falls back to video/mp4.
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {{"CLIP.MOV", "video/quicktime"}, {"a.webm", "video/webm"}, {"a.Mp3", "audio/mpeg"},
               {"a.m4a", "audio/mp4"},          {"a.aac", "audio/mp4"},   {"a.wav", "audio/wav"},
               {"a.PNG", "image/png"},          {"a.jpg", "image/jpeg"},  {"a.jpeg", "image/jpeg"},
               {"a.webp", "image/webp"},        {"a.mkv", "video/mp4"},   {"a.m4v", "video/mp4"},
               {"mov", "video/mp4"},            {"noext", "video/mp4"},   {"a.mov.txt", "video/mp4"}};
  for (const auto& c : cases) EXPECT_EQ(media_content_type(c.path), c.type) << c.path;
  testing::write_file(home.root / "CLIP.MOV", "moov");
  EXPECT_EQ(header(get(home.root / "CLIP.MOV"), "Content-Type"), "video/quicktime");
}

TEST_F(Media, UriDecoding) {
  // Scheme, host, query and fragment are dropped before the escapes are decoded, so %2F survives
  // as the leading slash.
  EXPECT_EQ(media_path("zqmedia://localhost/%2Ftmp%2Fa%20b.mp4?x=1#f"), "/tmp/a b.mp4");
  EXPECT_EQ(media_path("zqmedia://localhost//tmp/a.mp4"), "tmp/a.mp4");  // leading slashes go first
  // Hex digits may be lower case, and an escape that is malformed or cut short stays in the text
  // as it is.
  EXPECT_EQ(media_path("/%2fx%G1%4"), "/x%G1%4");
  // A decoded byte that is not valid UTF-8 becomes U+FFFD (EF BF BD), while the valid pair C3 A9
  // passes through.
  EXPECT_EQ(media_path("/%2Fx%FFy%C3%A9"), "/x\xEF\xBF\xBDy\xC3\xA9");
  EXPECT_EQ(media_path("zqmedia://localhost"), "");
  // A file whose name holds "%G1" is served under the same text.
  fs::path odd = home.root / "sub" / "a%G1.mp4";
  testing::write_file(odd, "abc");
  // The file name is appended by hand because encode_path would write its '%' as %25, and the
  // malformed escape would never reach the decoder.
  std::string uri = "zqmedia://localhost/" + encode_path((home.root / "sub").string()) + "%2Fa%G1.mp4";
  auto r = serve_media({uri, {}});
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "abc");
}

TEST_F(Media, ServedFilesShareTheOpenFileTable) {
  auto r = get(clip, "bytes=0-9");
  ASSERT_EQ(r.status, 206);
  // The table belongs to the process and may hold files from earlier tests, so only the change in
  // its count is checked.
  std::size_t open = open_file_count();
  EXPECT_GE(open, 1u);
  (void)testing::call_json("file_close", {{"path", clip.string()}});
  EXPECT_EQ(open_file_count(), open - 1);
}

struct ServeMode : Media {
  Server server;
  void SetUp() override {
    // This override hides the base version, which has to be called for the clip to exist.
    Media::SetUp();
    auto s = serve_start({});
    ASSERT_TRUE(s.ok()) << s.error();
    server = *s;
  }
  void TearDown() override { serve_stop(server); }
  httplib::Client client() {
    httplib::Client c("127.0.0.1", server.port);
    // The token goes out with every request of this client; a client built without this line is
    // answered 401, as the route test shows.
    c.set_default_headers({{"X-Snipora-Token", server.token}});
    return c;
  }
};

TEST_F(ServeMode, MediaRouteServesWindowsBehindTheToken) {
  std::string target = "/media/" + encode_path(clip.string());
  auto c = client();
  auto r = c.Get(target, {{"Range", "bytes=9000000-"}});
  // A false result means no HTTP answer arrived, so it must be checked before the result is
  // dereferenced.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 206);
  EXPECT_EQ(r->body.size(), 1000000u);
  EXPECT_EQ(r->get_header_value("Content-Range"), "bytes 9000000-9999999/10000000");
  EXPECT_EQ(r->get_header_value("Content-Type"), "video/mp4");
  // serve_media itself sets this header to "*", so the route has to leave it out.
  EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin"));
  EXPECT_EQ(r->body.front(), byte_at(9000000));

  auto whole = c.Get(target);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 206);
  EXPECT_EQ(whole->body.size(), 4194304u);

  auto reversed = c.Get(target, {{"Range", "bytes=500-100"}});
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->status, 416);
  auto suffix = c.Get(target, {{"Range", "bytes=-500"}});
  ASSERT_TRUE(suffix);
  EXPECT_EQ(suffix->status, 206);
  EXPECT_EQ(suffix->get_header_value("Content-Range"), "bytes 0-500/10000000");

  auto missing = c.Get("/media/" + encode_path((home.root / "nope.mp4").string()));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);

  httplib::Client stranger("127.0.0.1", server.port);
  auto refused = stranger.Get(target);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
}

TEST_F(ServeMode, CacheAppendWithRawAndBase64BodiesGivesTheSameFile) {
  auto c = client();
  std::string raw_id = testing::call_json("cache_new", {{"prefix", ""}})->as_json();
  std::string b64_id = testing::call_json("cache_new", {{"prefix", ""}})->as_json();
  std::string block;
  // The i >> 8 term keeps the pattern from repeating every 256 bytes, so misplaced chunks change
  // the file.
  for (int i = 0; i < 100000; ++i) block += static_cast<char>(i * 13 + (i >> 8));
  for (int i = 0; i < 2; ++i) {
    // With raw bytes as the body there is no room for arguments, so the id travels as a header;
    // the base64 form does the same.
    auto a = c.Post("/ipc/cache_append", {{"id", raw_id}}, block, "application/octet-stream");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200) << a->body;
    json body = {{"b64", encode_base64(reinterpret_cast<const std::uint8_t*>(block.data()), block.size())}};
    auto b = c.Post("/ipc/cache_append", {{"id", b64_id}}, body.dump(), "application/json");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->status, 200) << b->body;
  }
  std::string raw = testing::read_file(*sound_cache_path(raw_id));
  EXPECT_EQ(raw.size(), 200000u);
  EXPECT_EQ(raw, testing::read_file(*sound_cache_path(b64_id)));
  // Offset 100000 is where the second copy of the block begins, so the ten bytes equal the block's
  // first ten.
  auto back = c.Post("/ipc/cache_read", json{{"id", raw_id}, {"start", 100000}, {"len", 10}}.dump(), "application/json");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, block.substr(0, 10));
}

}  // namespace
}  // namespace snipora
