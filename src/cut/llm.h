#pragma once
// (placeholder until the request layer lands)
#include <string>
namespace snipora::cut {
std::string json_from_fences(const std::string& reply);
}
