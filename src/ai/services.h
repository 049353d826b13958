#pragma once
// Base addresses of the outside services. Each is compiled in and can be replaced by an
// environment variable (no trailing slash), which is how tests point them at fakes.
#include <string>

namespace snipora::ai {

// Sent as "HTTP-Referer" to the Chat Completions providers.
inline constexpr const char* kSiteAddress = "https://snipora.app";

std::string openai_base();      // SNIPORA_OPENAI_BASE, default https://api.openai.com
std::string anthropic_base();   // SNIPORA_ANTHROPIC_BASE, default https://api.anthropic.com
std::string groq_base();        // SNIPORA_GROQ_BASE, default https://api.groq.com
std::string openrouter_base();  // SNIPORA_OPENROUTER_BASE, default https://openrouter.ai
std::string pexels_base();      // SNIPORA_PEXELS_BASE, default https://api.pexels.com
std::string pixabay_base();     // SNIPORA_PIXABAY_BASE, default https://pixabay.com
// The hosted service: hosted_base() of shell/startup.h (SNIPORA_API_BASE).

// The accepted beginnings of a stock preview address. SNIPORA_STOCK_PICTURE_PREFIXES
// (blank-separated) replaces the built-in four.
std::string stock_picture_prefixes();

// The accepted beginnings of a stock clip or picture file that the core downloads for the
// page. SNIPORA_STOCK_FILE_PREFIXES (blank-separated) replaces the built-in ones.
std::string stock_file_prefixes();

}  // namespace snipora::ai
