#pragma once
// Converting a video the web view cannot decode into a QuickTime copy with ffmpeg.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipora {

// The ffmpeg settings of a preset name; none for a name not in the table.
const std::vector<std::string>* preset_arguments(const std::string& preset);

// "<stem>-<size in lower-case hex>-<preset>.mov" for a source path.
std::string converted_copy_name(const std::string& source, std::uint64_t size, const std::string& preset);

// The same name with ".mov" turned into ".partial.mov".
std::string partial_copy_name(const std::string& copy_name);

// One line of ffmpeg's -progress output: none when it tells no progress, else the fraction
// done (0..1) against the source's duration in seconds, or null (an empty optional inside)
// when that is not a finite number.
std::optional<std::optional<double>> progress_of_line(std::string_view line, double duration_seconds);

}  // namespace snipora
