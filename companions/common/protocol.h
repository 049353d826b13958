// JSON-lines framing shared by zq-gallery and zq-mask.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zq {

using json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Reads one line from `in` without its "\n" (and a "\r" right before it).
// Returns nothing at end of input; a last line without "\n" still counts.
std::optional<std::string> read_line(std::FILE* in);

// Writes `reply` as compact JSON and one "\n", then flushes. Writes nothing
// when the value cannot be serialised.
void emit(std::FILE* out, const json& reply);

// Strict base64 (RFC 4648, padded): any character outside the alphabet fails.
std::optional<Bytes> base64_decode_strict(std::string_view text);
// Lenient base64: characters outside the alphabet (and "=") are skipped first,
// what remains must then be strict base64.
std::optional<Bytes> base64_decode_lenient(std::string_view text);
std::string base64_encode(const std::uint8_t* data, std::size_t size);

// round(v * 100) / 100 with halves away from zero.
double round2(double v);

// A JSON value read as a whole number: integers, and floats without a fraction
// that fit in 64 bits. Booleans and everything else are not.
std::optional<std::int64_t> whole_number(const json& v);

bool valid_utf8(std::string_view text);

// Folder of the running executable ("" when it cannot be told).
std::string exe_folder();

// Folder that holds optional model files: $ZQ_MODEL_DIR, else "models"
// beside the executable.
std::string model_folder();

}  // namespace zq
