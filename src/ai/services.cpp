/*
 * Supplies the base addresses and accepted address beginnings of the outside services. The
 * environment is read anew on every call, and nothing is cached.
 */
#include "ai/services.h"

#include <cstdlib>

namespace snipora::ai {
namespace {

std::string setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  std::string s = (v && *v) ? std::string(v) : std::string(fallback);
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string openai_base() { return setting("SNIPORA_OPENAI_BASE", "https://api.openai.com"); }
std::string anthropic_base() { return setting("SNIPORA_ANTHROPIC_BASE", "https://api.anthropic.com"); }
std::string groq_base() { return setting("SNIPORA_GROQ_BASE", "https://api.groq.com"); }
std::string openrouter_base() { return setting("SNIPORA_OPENROUTER_BASE", "https://openrouter.ai"); }
std::string pexels_base() { return setting("SNIPORA_PEXELS_BASE", "https://api.pexels.com"); }
std::string pixabay_base() { return setting("SNIPORA_PIXABAY_BASE", "https://pixabay.com"); }

std::string stock_picture_prefixes() {
  const char* v = std::getenv("SNIPORA_STOCK_PICTURE_PREFIXES");
  if (v && *v) return v;
  return "https://images.pexels.com/ https://cdn.pixabay.com/ https://pixabay.com/get/ https://i.vimeocdn.com/";
}

std::string stock_file_prefixes() {
  const char* v = std::getenv("SNIPORA_STOCK_FILE_PREFIXES");
  // The variable replaces the whole list and is used as written, with no slashes trimmed.
  if (v && *v) return v;
  return "https://videos.pexels.com/ https://images.pexels.com/ https://cdn.pixabay.com/ https://pixabay.com/get/";
}

}  // namespace snipora::ai
