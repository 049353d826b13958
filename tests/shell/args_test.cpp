/*
 * Checks the readers that turn what a caller sends, in headers, a raw body or JSON arguments, into
 * typed values, and the exact texts they refuse with. Base64 decoding comes first because byte
 * members and path headers are built on it. The header and body readers return a result that holds
 * a value or an error, while ArgReader throws ArgError, so its refusals are caught by a small
 * helper. The last test covers the trimming and tail functions for UTF-8 text.
 */
#include <gtest/gtest.h>

#include "common/utf8.h"
#include "shell/args.h"

namespace snipora {
namespace {

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(Base64, LenientDecodingTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"aGVsbG8=", "hello"}, {"aGVsbG8", "hello"},   // padded and unpadded
      {"a", ""},                                     // one character gives no byte
      {"aGVs\nbG8=", "hello"}, {"aGVs bG8", "hello"},  // white space skipped
      {"aGV=sbG8", "hello"},                         // text after "=" continues the stream
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(str(decode_base64_lenient(c.in)), c.out) << c.in;
  // The letters - and _ of the URL-safe alphabet stand for the same values as + and /.
  EXPECT_EQ(decode_base64_lenient("-_-_"), decode_base64_lenient("+/+/"));
  // This covers each byte value once, and as 256 is not a multiple of 3, the round trip also ends
  // in a partial group.
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(decode_base64_lenient(encode_base64(all)), all);
}

TEST(RequestBytes, RawBodyOrB64Member) {
  EXPECT_EQ(str(*request_bytes(Payload(Bytes{'a', 'b'}))), "ab");
  EXPECT_EQ(str(*request_bytes(Payload(json{{"b64", "YWI="}}))), "ab");
  auto empty = request_bytes(Payload(json{{"b64", ""}}));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  // A bare string is refused even when it is valid base64: only an object whose b64 member is a
  // string is decoded.
  for (const json& bad : {json{{"b64", 5}}, json::object(), json::array(), json("YWI="), json(nullptr)}) {
    auto r = request_bytes(Payload(bad));
    ASSERT_FALSE(r.ok()) << bad.dump();
    EXPECT_EQ(r.error(), "expected raw bytes");
  }
}

TEST(Headers, NumbersTextsAndPaths) {
  // A leading plus is accepted but a minus is not, even for zero. The value of "max" is 2^64 - 1,
  // the largest that fits 64 bits, and "big" is one more.
  Headers h{{"plus", "+12"}, {"minus0", "-0"}, {"trail", "12 "}, {"empty", ""},   {"sign", "+"},
            {"big", "18446744073709551616"},  {"max", "18446744073709551615"}, {"high", "1\xC3\xA9"},
            {"Path", encode_base64(reinterpret_cast<const std::uint8_t*>("/tmp/\xC3\xA9t\xC3\xA9"), 10)},
            {"tab", "a\tb"}};
  EXPECT_EQ(*header_number(h, "plus", "bad start"), 12u);
  EXPECT_EQ(*header_number(h, "max", "bad start"), 18446744073709551615ull);
  for (const char* bad : {"minus0", "trail", "empty", "sign", "big", "high", "missing"}) {
    auto r = header_number(h, bad, "bad len");
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error(), "bad len");
  }
  EXPECT_EQ(header_text(h, "high"), "");  // a byte above 127 reads as empty
  EXPECT_EQ(header_text(h, "tab"), "a\tb");
  EXPECT_EQ(*header_path(h, "path"), "/tmp/\xC3\xA9t\xC3\xA9");  // header names ignore case
  Headers high{{"path", "\xC3\xA9"}};
  // The byte above 127 makes the header read as empty, which then decodes to an empty path and
  // counts as success.
  EXPECT_EQ(*header_path(high, "path"), "");
}

TEST(Headers, PathThatIsNotUtf8) {
  // The index points at the first byte of the bad sequence, and the count covers the bytes that
  // could still begin a character, at least 1: E2 82 before x gives 2. A sequence cut off by the
  // end of the text is incomplete instead. After ED only 80 to 9F may follow, so the surrogate
  // already fails at A0 and counts 1.
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"ab\xFF", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"a\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
      {"\xE2\x82x", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"\xF0\x9F\x98x", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // surrogate
  };
  for (const auto& c : cases) {
    Headers h{{"path", encode_base64(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size())}};
    auto r = header_path(h, "path");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(header_prompt(h, "path"), "");  // a prompt reads as empty instead
  }
}

TEST(ArgReader, KindsAndTheirRefusals) {
  Call call;
  call.name = "demo";
  call.payload = json{{"s", "x"},       {"n", 5},          {"neg", -1},      {"f", 1.5},
                      {"big", 5000000000ull},              {"b", true},      {"list", {"a", "b"}},
                      {"mixed", {"a", 1}},                 {"pair", {"openai", "k"}},
                      {"one", {"openai"}},                 {"null", nullptr}};
  ArgReader r(call);
  EXPECT_EQ(r.text("s"), "x");
  EXPECT_EQ(r.unsigned_integer("n"), 5u);
  EXPECT_EQ(r.number("n"), 5.0);
  EXPECT_EQ(r.unsigned32("n"), 5u);
  EXPECT_TRUE(r.boolean("b"));
  EXPECT_EQ(r.texts("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.provider_pair("pair").key, "k");
  // The optional readers treat null and an absent key alike, while value hands null back as a
  // value of its own.
  EXPECT_FALSE(r.optional_provider_pair("null").has_value());
  EXPECT_FALSE(r.optional_provider_pair("absent").has_value());
  EXPECT_FALSE(r.optional_text("null").has_value());
  EXPECT_TRUE(r.value("null").is_null());
  EXPECT_FALSE(r.optional_value("null").has_value());

  // Gives the text of the ArgError, or "(accepted)" when nothing is thrown, so a reader that lets
  // bad input through fails the comparison.
  auto error_of = [&](auto&& read) -> std::string {
    try {
      read();
    } catch (const ArgError& e) {
      return e.text;
    }
    return "(accepted)";
  };
  EXPECT_EQ(error_of([&] { r.text("absent"); }),
            "invalid args `absent` for command `demo`: command demo missing required key absent");
  EXPECT_EQ(error_of([&] { r.text("n"); }), "invalid args `n` for command `demo`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(error_of([&] { r.text("null"); }), "invalid args `null` for command `demo`: invalid type: null, expected a string");
  // A whole number out of range is an "invalid value", a number with a fraction an "invalid type".
  // Below, 5000000000 is above 4294967295, the largest 32-bit value.
  EXPECT_EQ(error_of([&] { r.unsigned_integer("neg"); }),
            "invalid args `neg` for command `demo`: invalid value: integer `-1`, expected u64");
  EXPECT_EQ(error_of([&] { r.unsigned_integer("f"); }),
            "invalid args `f` for command `demo`: invalid type: floating point `1.5`, expected u64");
  EXPECT_EQ(error_of([&] { r.unsigned32("big"); }),
            "invalid args `big` for command `demo`: invalid value: integer `5000000000`, expected u32");
  EXPECT_EQ(error_of([&] { r.boolean("s"); }),
            "invalid args `s` for command `demo`: invalid type: string \"x\", expected a boolean");
  // The first element is fine, so the message describes the second one and not the list.
  EXPECT_EQ(error_of([&] { r.texts("mixed"); }),
            "invalid args `mixed` for command `demo`: invalid type: integer `1`, expected a string");
  // Optional covers only null and a missing key; a value of the wrong shape is still an error.
  EXPECT_EQ(error_of([&] { r.optional_provider_pair("one"); }),
            "invalid args `one` for command `demo`: invalid length 1, expected a tuple of size 2");

  Call bytes;
  bytes.name = "demo";
  bytes.payload = Bytes{1, 2};
  ArgReader rb(bytes);
  // A bytes payload has no keys to look up, so the message differs from that of a missing key.
  EXPECT_EQ(error_of([&] { rb.text("id"); }),
            "invalid args `id` for command `demo`: command demo expected a value for key id but the IPC call used a bytes payload");
}

TEST(Unicode, TrimAndTail) {
  EXPECT_EQ(trim_unicode(" \t\xE3\x80\x80x y\xC2\x85\n"), "x y");  // U+3000 and U+0085 are white space
  EXPECT_EQ(trim_unicode("\x1Fx"), "\x1Fx");                        // U+001F only for trim_text
  EXPECT_EQ(trim_text("\x1Fx\x1C"), "x");
  EXPECT_EQ(trim_unicode(" \n "), "");
  // The count is in characters, not bytes: the last four of five are kept, 5 bytes here, and the
  // two-byte letter is not split.
  EXPECT_EQ(utf8_tail("h\xC3\xA9llo", 4), "\xC3\xA9llo");
  EXPECT_EQ(utf8_tail("ab", 4), "ab");
}

}  // namespace
}  // namespace snipora
