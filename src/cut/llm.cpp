#include "cut/llm.h"

#include "common/utf8.h"

namespace snipora::cut {
std::string json_from_fences(const std::string& reply) {
  std::string t = trim_text(reply);
  if (t.rfind("```", 0) != 0) return t;
  auto nl = t.find('\n');
  if (nl == std::string::npos) return t;
  for (std::size_t k = 3; k < nl; ++k)
    if (!std::isalpha(static_cast<unsigned char>(t[k]))) return t;
  t = t.substr(nl + 1);
  if (t.size() >= 4 && t.compare(t.size() - 4, 4, "\n```") == 0) t.resize(t.size() - 4);
  return t;
}
}  // namespace snipora::cut
