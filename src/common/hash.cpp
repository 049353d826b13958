/*
 * Hashes bytes with 64-bit FNV-1a and prints such a value at a fixed width, so equal bytes give
 * equal 16-character text.
 */
#include "common/hash.h"

#include <cstdio>

namespace snipora {

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string hex16(std::uint64_t value) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
  return buf;
}

}  // namespace snipora
