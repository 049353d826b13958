#pragma once
// A language-model request about a set of pictures, answered as the model's text.
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::ai {

Result<std::string> chat_with_pictures(const std::string& provider, const std::string& key, const std::string& system,
                                       const std::string& user, const std::vector<std::string>& images,
                                       const json& schema, const std::string& meta);

// The Messages road's block for one picture text (a data URL, or bare base64 as JPEG).
json anthropic_image_block(const std::string& picture);

}  // namespace snipora::ai
