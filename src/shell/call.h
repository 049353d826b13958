#pragma once
// A command call as the transports deliver it, and its one answer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"

namespace snipora {

using json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// JSON arguments, or a raw byte body.
using Payload = std::variant<json, Bytes>;

// Header names are matched without regard to case, as HTTP does.
struct HeaderLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using Headers = std::map<std::string, std::string, HeaderLess>;

// A success: a JSON value (a text travels as a JSON string, nothing as null) or raw bytes.
struct Answer {
  std::variant<json, Bytes> value;
  Answer() : value(json(nullptr)) {}
  Answer(json j) : value(std::move(j)) {}
  Answer(Bytes b) : value(std::move(b)) {}
  Answer(std::string s) : value(json(std::move(s))) {}
  Answer(const char* s) : value(json(s)) {}
  bool is_bytes() const { return value.index() == 1; }
  const json& as_json() const { return std::get<0>(value); }
  const Bytes& as_bytes() const { return std::get<1>(value); }
};

using Reply = Result<Answer>;
using Responder = std::function<void(Reply)>;

// What a long job emits progress through. Cheap to copy; safe from any thread.
struct AppHandle {
  std::shared_ptr<std::function<void(const std::string& event, const json& payload)>> sink;
  void emit(const std::string& event, const json& payload) const {
    if (sink && *sink) (*sink)(event, payload);
  }
};

struct Call {
  std::string name;
  Payload payload = json::object();
  Headers headers;
  Responder respond;
};

}  // namespace snipora
