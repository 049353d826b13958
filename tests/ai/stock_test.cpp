// stock_search and stock_preview against the fake sites.
#include "ai/stock.h"
#include "fixture.h"
#include "common/hash.h"
#include "shell/args.h"

#include <filesystem>

namespace snipora::testing {
namespace {
namespace fs = std::filesystem;

// Checks the stock calls from both ends: the request that reaches a local fake service, and the
// item list, picture text, cached file or error that comes back. A test scripts a reply for a
// path, makes the call through call_json, then reads fake.last() or fake.count(), so the script
// has to come before the call. Search arguments are built here and search results are unpacked by
// items_of. Environment variables set the site addresses and the accepted prefixes, so a step that
// changes one affects the calls after it in the same test.
json search_args(const std::string& provider, const std::string& query, std::uint32_t n, const std::string& kind,
                 const std::string& orientation = "landscape", const std::string& key = "key-1") {
  return {{"provider", provider}, {"key", key}, {"query", query}, {"orientation", orientation}, {"n", n}, {"kind", kind}};
}

json items_of(const Reply& r) {
  // A failed call is recorded here and then read as an empty list, because value() may not be used
  // on it. Callers that expect no items still fail through this check.
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  if (!r.ok()) return json::array();
  // Parsed twice in effect: the reply holds a JSON string, and the text of that string is the
  // object with "items".
  return json::parse(r.value().as_json().get<std::string>())["items"];
}

// The rows pin the limits and the mapping. Pexels turns n 0 into 1 and 500 into 80; Pixabay raises
// 0 and 2 to 3. Only the exact kind "image" reaches the photo path, so "Image" and "" search
// videos. Pixabay photos rename the shapes (square becomes all, portrait becomes vertical), and
// its video search sends no orientation.
TEST_F(FakeServiceTest, SearchRequests) {
  struct Case {
    const char* name;
    json args;
    const char* path;
    // Compared as a list, so the order of the parameters counts as well as their values.
    std::vector<std::pair<std::string, std::string>> params;
  } cases[] = {
      {"pexels videos, n 0", search_args("pexels", "city night", 0, "video"), "/videos/search",
       {{"query", "city night"}, {"orientation", "landscape"}, {"per_page", "1"}, {"size", "medium"}}},
      {"pexels photos, n 500", search_args("pexels", "cat", 500, "image", "square"), "/v1/search",
       {{"query", "cat"}, {"orientation", "square"}, {"per_page", "80"}}},
      {"pexels: Image searches videos", search_args("pexels", "cat", 5, "Image"), "/videos/search",
       {{"query", "cat"}, {"orientation", "landscape"}, {"per_page", "5"}, {"size", "medium"}}},
      {"pixabay photos, n 0", search_args("pixabay", "dog", 0, "image", "square"), "/api/",
       {{"key", "key-1"}, {"q", "dog"}, {"orientation", "all"}, {"per_page", "3"}, {"safesearch", "true"}, {"image_type", "photo"}}},
      {"pixabay photos, n 2, portrait", search_args("pixabay", "dog", 2, "image", "portrait"), "/api/",
       {{"key", "key-1"}, {"q", "dog"}, {"orientation", "vertical"}, {"per_page", "3"}, {"safesearch", "true"}, {"image_type", "photo"}}},
      {"pixabay photos, landscape", search_args("pixabay", "dog", 10, "image"), "/api/",
       {{"key", "key-1"}, {"q", "dog"}, {"orientation", "horizontal"}, {"per_page", "10"}, {"safesearch", "true"}, {"image_type", "photo"}}},
      {"pixabay videos, n 500", search_args("pixabay", "sea", 500, ""), "/api/videos/",
       {{"key", "key-1"}, {"q", "sea"}, {"per_page", "80"}, {"safesearch", "true"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clear();
    ASSERT_TRUE(call_json("stock_search", c.args).ok());
    auto sent = fake.last();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.params, c.params);
    bool pexels = c.args["provider"] == "pexels";
    // Pexels takes the bare key in a header, while Pixabay has it among the parameters and must
    // send no such header.
    EXPECT_EQ(sent.header("Authorization"), pexels ? "key-1" : "");
  }
}

TEST_F(FakeServiceTest, SearchWordsAreCutAndEscaped) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(call_json("stock_search", search_args("pexels", hundred, 3, "image")).ok());
  EXPECT_EQ(fake.last().param("query"), hundred.substr(0, 80));

  ASSERT_TRUE(call_json("stock_search", search_args("pexels", "a b/ü-_.~", 3, "image")).ok());
  // The raw query is compared here because param() gives the decoded value, which would hide how a
  // byte was escaped. The closing & shows that the word ends there.
  EXPECT_TRUE(fake.last().query.starts_with("query=a+b%2F%C3%BC%2D%5F%2E%7E&")) << fake.last().query;

  // Characters, not bytes: 80 two-byte letters go whole, the 81st is dropped.
  std::string umlauts;
  for (int i = 0; i < 81; ++i) umlauts += "ü";
  ASSERT_TRUE(call_json("stock_search", search_args("pixabay", umlauts, 3, "image")).ok());
  // 81 letters make 162 bytes; the first 80 letters are 160 bytes, so the cut falls between two
  // letters.
  EXPECT_EQ(fake.last().param("q"), umlauts.substr(0, 160));

  // A key or shape cannot add parameters of its own.
  ASSERT_TRUE(call_json("stock_search", search_args("pixabay", "x", 3, "video", "landscape", "k&safesearch=false")).ok());
  EXPECT_EQ(fake.last().param("key"), "k&safesearch=false");
  EXPECT_EQ(fake.last().param("safesearch"), "true");
  ASSERT_TRUE(call_json("stock_search", search_args("pexels", "x", 3, "video", "portrait&per_page=80")).ok());
  // The shape goes to Pexels as given, but its & is escaped, so it stays inside one value and
  // per_page keeps the 3 from n.
  EXPECT_EQ(fake.last().param("orientation"), "portrait&per_page=80");
  EXPECT_EQ(fake.last().param("per_page"), "3");
}

// Escaping works byte by byte: ü is two bytes and becomes two escapes. A space becomes +, and the
// marks - _ . ~ are escaped too, although URLs allow them bare, so a general URL encoder would
// give different text.
TEST(QueryEscape, Bytes) {
  EXPECT_EQ(ai::query_escape("a b/\xc3\xbc"), "a+b%2F%C3%BC");
  EXPECT_EQ(ai::query_escape("-_.~"), "%2D%5F%2E%7E");
  EXPECT_EQ(ai::query_escape("AZaz09"), "AZaz09");
}

json pexels_file(int w, int h, const std::string& link, const std::string& type = "video/mp4") {
  return {{"file_type", type}, {"width", w}, {"height", h}, {"link", link}};
}

// Among mp4 files whose shorter side is at least 720 the smallest wins; without one, the largest
// does. So 2160, 360, 1080 and 720 give 720, while 360 and 540 give 540. Equal sizes resolve
// differently in the two cases: the first file wins at 720 or more, the later one below it. The
// links are short labels, so the item's url tells which file was taken.
TEST_F(FakeServiceTest, PexelsRenditionChoice) {
  struct Case {
    const char* name;
    json files;
    std::optional<std::string> chosen;  // none: the video is left out
  } cases[] = {
      {"720p of four", {pexels_file(3840, 2160, "4k"), pexels_file(640, 360, "360"), pexels_file(1920, 1080, "1080"),
                        pexels_file(1280, 720, "720")}, "720"},
      {"largest when none is 720", {pexels_file(640, 360, "360"), pexels_file(960, 540, "540")}, "540"},
      {"portrait counts its shorter side", {pexels_file(1080, 1920, "portrait"), pexels_file(640, 360, "360")}, "portrait"},
      {"ties keep the reply's order", {pexels_file(1920, 1080, "wide"), pexels_file(1080, 1920, "tall")}, "wide"},
      {"two equal small: the later", {pexels_file(960, 540, "first"), pexels_file(960, 540, "second")}, "second"},
      {"not mp4 is never chosen", {pexels_file(1280, 720, "webm", "video/webm"), pexels_file(640, 360, "360")}, "360"},
      {"only non-mp4: left out", {pexels_file(1280, 720, "webm", "video/webm")}, std::nullopt},
      {"width not a number", {{{"file_type", "video/mp4"}, {"width", "1280"}, {"height", 720}, {"link", "x"}}}, std::nullopt},
      {"no files", json(nullptr), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json entry = {{"id", 1}, {"url", "https://page"}, {"image", "https://img"}, {"duration", 12},
                  {"user", {{"name", "Ana"}}}, {"video_files", c.files}};
    fake.reply("/videos/search", Scripted::json_reply({{"videos", {entry}}}));
    auto items = items_of(call_json("stock_search", search_args("pexels", "x", 5, "video")));
    // A video without a usable file drops out of the list, but the search itself still succeeds,
    // which items_of has checked.
    if (!c.chosen) {
      EXPECT_TRUE(items.empty()) << items.dump();
      continue;
    }
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["url"], *c.chosen);
  }
}

// Items are mostly compared as whole objects, so a key that is added, lost or renamed in the
// mapping fails here too.
TEST_F(FakeServiceTest, ItemMapping) {
  json pexels_video = {{"url", "https://www.pexels.com/video/1"}, {"image", "https://images.pexels.com/v.jpg"},
                       {"duration", 9}, {"user", {{"name", "Ana"}}},
                       {"video_files", {pexels_file(1280, 720, "https://videos/720.mp4")}}};
  fake.reply("/videos/search", Scripted::json_reply({{"videos", {pexels_video, 7}}}));
  auto items = items_of(call_json("stock_search", search_args("pexels", "x", 5, "video")));
  ASSERT_EQ(items.size(), 1u);  // the non-object entry has no files and is left out
  EXPECT_EQ(items[0], json({{"url", "https://videos/720.mp4"}, {"type", "video"}, {"w", 1280}, {"h", 720}, {"dur", 9},
                            {"credit", "Video by Ana on Pexels"}, {"by", "Ana"}, {"page", "https://www.pexels.com/video/1"},
                            {"preview", "https://images.pexels.com/v.jpg"}, {"source", "pexels"}}));

  // This photo has no photographer, so the site's name fills both "by" and the credit. Width and
  // height are those of the photo entry, not of the large2x picture the url points to, and a photo
  // item has no "dur".
  json photo = {{"url", "https://www.pexels.com/photo/2"}, {"width", 4000}, {"height", 3000},
                {"src", {{"large2x", "https://images.pexels.com/l.jpg"}, {"medium", "https://images.pexels.com/m.jpg"}}}};
  fake.reply("/v1/search", Scripted::json_reply({{"photos", {photo, "odd"}}}));
  items = items_of(call_json("stock_search", search_args("pexels", "x", 5, "image")));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], json({{"url", "https://images.pexels.com/l.jpg"}, {"type", "image"}, {"w", 4000}, {"h", 3000},
                            {"credit", "Photo by Pexels on Pexels"}, {"by", "Pexels"}, {"page", "https://www.pexels.com/photo/2"},
                            {"preview", "https://images.pexels.com/m.jpg"}, {"source", "pexels"}}));
  // Unlike a video, a photo entry that is not an object stays in the list, with null for what
  // could not be read. Code that uses the items has to expect a null url.
  EXPECT_EQ(items[1], json({{"url", nullptr}, {"type", "image"}, {"w", nullptr}, {"h", nullptr},
                            {"credit", "Photo by Pexels on Pexels"}, {"by", "Pexels"}, {"page", nullptr},
                            {"preview", nullptr}, {"source", "pexels"}}));

  json large = {{"url", "https://cdn.pixabay.com/l.mp4"}, {"width", 1920}, {"height", 1080}, {"thumbnail", "https://cdn.pixabay.com/l.jpg"}};
  json medium = {{"url", "https://cdn.pixabay.com/m.mp4"}, {"width", 1280}, {"height", 720}, {"thumbnail", "https://cdn.pixabay.com/m.jpg"}};
  json empty_large = large;
  // Only the address is blanked. The size and thumbnail remain, so an item that mixed the two
  // renditions would show 1920 or l.jpg in the checks below.
  empty_large["url"] = "";
  fake.reply("/api/videos/", Scripted::json_reply(
                                 {{"hits",
                                   {{{"pageURL", "p1"}, {"duration", 5}, {"user", "Bo"}, {"videos", {{"large", large}, {"medium", medium}}}},
                                    {{"pageURL", "p2"}, {"duration", 6}, {"videos", {{"large", empty_large}, {"medium", medium}}}}}}}));
  items = items_of(call_json("stock_search", search_args("pixabay", "x", 5, "video")));
  ASSERT_EQ(items.size(), 2u);
  // The large rendition is taken although a 1280x720 one is there: the 720 rule of the Pexels
  // videos does not apply to Pixabay.
  EXPECT_EQ(items[0], json({{"url", "https://cdn.pixabay.com/l.mp4"}, {"type", "video"}, {"w", 1920}, {"h", 1080}, {"dur", 5},
                            {"credit", "Video by Bo on Pixabay"}, {"by", "Bo"}, {"page", "p1"},
                            {"preview", "https://cdn.pixabay.com/l.jpg"}, {"source", "pixabay"}}));
  // With no large address, the url, width and preview move to medium together.
  EXPECT_EQ(items[1]["url"], "https://cdn.pixabay.com/m.mp4");
  EXPECT_EQ(items[1]["w"], 1280);
  EXPECT_EQ(items[1]["preview"], "https://cdn.pixabay.com/m.jpg");
  EXPECT_EQ(items[1]["credit"], "Video by Pixabay on Pixabay");

  fake.reply("/api/", Scripted::json_reply({{"hits", {{{"largeImageURL", "L"}, {"imageWidth", 10}, {"imageHeight", 20},
                                                       {"pageURL", "P"}, {"webformatURL", "W"}, {"user", "Cy"}}}}}));
  items = items_of(call_json("stock_search", search_args("pixabay", "x", 5, "image")));
  EXPECT_EQ(items, json::array({{{"url", "L"}, {"type", "image"}, {"w", 10}, {"h", 20}, {"credit", "Image by Cy on Pixabay"},
                                 {"by", "Cy"}, {"page", "P"}, {"preview", "W"}, {"source", "pixabay"}}}));

  fake.reply("/v1/search", Scripted::json_reply({{"total", 0}}));
  // A reply without "photos" counts as no results, not as an error. Comparing the string itself
  // also pins the exact text that is returned.
  EXPECT_EQ(call_json("stock_search", search_args("pexels", "x", 5, "image")).value().as_json(), "{\"items\":[]}");
}

TEST_F(FakeServiceTest, SearchFailures) {
  // Site names are matched by case, and an unknown one is refused before a request is made, as the
  // count of 0 shows.
  EXPECT_EQ(outcome(call_json("stock_search", search_args("Pexels", "x", 5, "image"))), "error: Unknown stock site");
  EXPECT_EQ(fake.count(), 0u);
  fake.reply("/v1/search", Scripted::error(401, "Invalid key"));
  EXPECT_EQ(outcome(call_json("stock_search", search_args("pexels", "x", 5, "image"))),
            "error: The AI key was refused (401). Check it in Settings. Invalid key");
  // The status is 200, so only reading the body can fail: [ opens a JSON array, but ERROR is not a
  // JSON value.
  fake.reply("/api/", Scripted::text("[ERROR 400] bad", 200));
  EXPECT_TRUE(outcome(call_json("stock_search", search_args("pixabay", "x", 5, "image"))).starts_with("error: parse error"));

  std::string closed = "http://127.0.0.1:" + std::to_string(closed_port());
  // The calls above already reached the fake, so this works only while the base address is read
  // again for each search. It comes last because later searches no longer go to the fake.
  setenv("SNIPORA_PEXELS_BASE", closed.c_str(), 1);
  setenv("SNIPORA_PIXABAY_BASE", closed.c_str(), 1);
  auto pexels = outcome(call_json("stock_search", search_args("pexels", "x", 5, "image")));
  EXPECT_TRUE(pexels.starts_with("error: Could not reach Pexels: connection failed")) << pexels;
  // The whole text is compared, so the Pixabay message may not carry the connection detail that
  // the Pexels one has. Pixabay's key is part of the request address.
  EXPECT_EQ(outcome(call_json("stock_search", search_args("pixabay", "x", 5, "image"))),
            "error: Could not reach Pixabay (check the connection)");
}

TEST_F(FakeServiceTest, Preview) {
  // These bytes are not valid UTF-8, so they could not travel as a plain JSON string. The space
  // after \xe0 also ends the hex escape.
  std::string picture = "\xff\xd8\xff\xe0 jpeg bytes";
  fake.reply("/pictures/a.jpg", Scripted::text(picture, 200, "image/jpeg"));
  auto r = call_json("stock_preview", {{"url", fake.base() + "/pictures/a.jpg"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().as_json(), encode_base64(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()));

  fake.reply("/pictures/empty.jpg", Scripted::text("", 200));
  // An empty picture is a success with empty text, whereas stock_file treats an empty clip as an
  // error.
  EXPECT_EQ(outcome(call_json("stock_preview", {{"url", fake.base() + "/pictures/empty.jpg"}})), "");

  // The limit is 4 x 1024 x 1024 = 4194304 bytes and counts the picture as received. A body of
  // exactly that size passes below, though its base64 text is longer, at 5592408 characters.
  fake.reply("/pictures/big.jpg", Scripted::text(std::string(ai::kPreviewLimit + 1, 'x'), 200));
  EXPECT_EQ(outcome(call_json("stock_preview", {{"url", fake.base() + "/pictures/big.jpg"}})),
            "error: the reply is larger than the limit of 4194304 bytes");
  fake.reply("/pictures/full.jpg", Scripted::text(std::string(ai::kPreviewLimit, 'x'), 200));
  EXPECT_TRUE(call_json("stock_preview", {{"url", fake.base() + "/pictures/full.jpg"}}).ok());

  fake.reply("/pictures/gone.jpg", Scripted::error(404, "gone"));
  EXPECT_EQ(outcome(call_json("stock_preview", {{"url", fake.base() + "/pictures/gone.jpg"}})),
            "error: Could not fetch the picture");

  // A redirect to another host is not followed.
  FakeService other;
  fake.reply("/pictures/moved.jpg", Scripted::redirect(other.base() + "/secret"));
  EXPECT_EQ(outcome(call_json("stock_preview", {{"url", fake.base() + "/pictures/moved.jpg"}})),
            "error: Could not fetch the picture");
  EXPECT_EQ(other.count(), 0u);

  std::size_t before = fake.count();
  // One address each for the wrong scheme, a host that merely begins with a known name, an unknown
  // host, and the right host with the wrong path. The count afterwards shows they were refused
  // without a request.
  for (const std::string& url : std::vector<std::string>{"http://images.pexels.com/a.jpg", "https://images.pexels.com.evil.test/a.jpg",
                          "https://example.com/a.jpg", fake.base() + "/other/a.jpg"})
    EXPECT_EQ(outcome(call_json("stock_preview", {{"url", url}})), "error: Not a stock picture") << url;
  EXPECT_EQ(fake.count(), before);

  // Without the variable the built-in prefixes apply, and the checks below are about those.
  unsetenv("SNIPORA_STOCK_PICTURE_PREFIXES");
  for (const char* url : {"https://images.pexels.com/", "https://cdn.pixabay.com/", "https://pixabay.com/get/",
                          "https://i.vimeocdn.com/"})
    EXPECT_TRUE(ai::is_stock_picture_address(std::string(url) + "x.jpg")) << url;
  // The path is part of the prefix: on this host only addresses under /get/ are accepted.
  EXPECT_FALSE(ai::is_stock_picture_address("https://pixabay.com/x.jpg"));
}

TEST_F(FakeServiceTest, StockFilesAreDownloadedOnceIntoTheCache) {
  // Has to exist before the first download, since the copies are looked for under its cache
  // folder.
  TempHome home;
  std::string clip(200000, 'v');
  // The length 8 is needed because the text starts with zero bytes, which would otherwise end it
  // at once. The literal is in two pieces because f is a hex digit and would be read as part of
  // \x18.
  clip.replace(0, 8, std::string("\0\0\0\x18" "ftyp", 8));
  fake.reply("/files/a/clip.MP4", Scripted::text(clip, 200, "video/mp4"));
  std::string url = fake.base() + "/files/a/clip.MP4?h=1";
  auto r = call_json("stock_file", {{"url", url}});
  ASSERT_TRUE(r.ok()) << r.error();
  fs::path copy = r.value().as_json().get<std::string>();
  EXPECT_EQ(copy.parent_path(), home.cache() / "stock");
  // The ending comes from the path in lower case, without the ?h=1 after it.
  EXPECT_EQ(copy.extension(), ".mp4");
  EXPECT_EQ(read_file(copy), clip);
  std::size_t asked = fake.count();
  EXPECT_EQ(outcome(call_json("stock_file", {{"url", url}})), copy.string());
  // The second call returns the same copy and sends nothing.
  EXPECT_EQ(fake.count(), asked);

  // Failures leave nothing behind, so a later call tries again.
  auto nothing_left = [&] {
    // Looks at the whole folder, so a partly written file under another name would be found as
    // well.
    for (const auto& e : fs::directory_iterator(home.cache() / "stock"))
      if (e.path() != copy) return false;
    return true;
  };
  // This path is fetched twice, first with a limit one byte too small and then with one that just
  // fits. The second success shows that the failure was not remembered.
  fake.reply_always("/files/big.mp4", Scripted::text(std::string(1001, 'x'), 200));
  EXPECT_EQ(outcome(Reply(ai::fetch_stock_file(fake.base() + "/files/big.mp4", 1000).take_error())),
            "error: Could not download the stock clip: the reply is larger than the limit of 1000 bytes");
  EXPECT_TRUE(ai::fetch_stock_file(fake.base() + "/files/big.mp4", 1001).ok());
  fake.reply("/files/gone.mp4", Scripted::error(404, "gone"));
  EXPECT_EQ(outcome(call_json("stock_file", {{"url", fake.base() + "/files/gone.mp4"}})),
            "error: Could not download the stock clip (status 404)");
  fake.reply("/files/empty.mp4", Scripted::text("", 200));
  EXPECT_EQ(outcome(call_json("stock_file", {{"url", fake.base() + "/files/empty.mp4"}})),
            "error: Could not download the stock clip: it is empty");
  fake.reply("/files/cut.mp4", Scripted::cut_off("half"));
  EXPECT_TRUE(outcome(call_json("stock_file", {{"url", fake.base() + "/files/cut.mp4"}})).starts_with("error: Could not download the stock clip: "));
  FakeService other;
  fake.reply("/files/moved.mp4", Scripted::redirect(other.base() + "/secret"));
  EXPECT_EQ(outcome(call_json("stock_file", {{"url", fake.base() + "/files/moved.mp4"}})),
            "error: Could not download the stock clip (status 302)");
  EXPECT_EQ(other.count(), 0u);
  // The fetch with limit 1001 did leave a copy, so it has to go before the folder is checked. Its
  // name is the hash of the address plus the ending; with any other naming the file would remain
  // and the next check would fail.
  fs::remove(home.cache() / "stock" / fs::path(hex16(fnv1a64(fake.base() + "/files/big.mp4")) + ".mp4"));
  EXPECT_TRUE(nothing_left());

  // Only the sites' own file hosts are fetched from.
  std::size_t before = fake.count();
  // The address with a line break starts like an accepted one, so it is refused for its content
  // and not for its prefix. The empty address gets the same answer.
  for (const std::string& u : std::vector<std::string>{"http://videos.pexels.com/a.mp4", "https://videos.pexels.com.evil.test/a.mp4",
                          "https://example.com/a.mp4", fake.base() + "/pictures/a.mp4", fake.base() + "/files/a\nb.mp4", ""})
    EXPECT_EQ(outcome(call_json("stock_file", {{"url", u}})), "error: Not a stock file") << u;
  EXPECT_EQ(fake.count(), before);
  unsetenv("SNIPORA_STOCK_FILE_PREFIXES");
  for (const char* u : {"https://videos.pexels.com/", "https://images.pexels.com/", "https://cdn.pixabay.com/", "https://pixabay.com/get/"})
    EXPECT_TRUE(ai::is_stock_file_address(std::string(u) + "x.mp4")) << u;
  EXPECT_FALSE(ai::is_stock_file_address("https://pixabay.com/x.mp4"));
}

}  // namespace
}  // namespace snipora::testing
