#pragma once
// Shared pieces of the online-service tests.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ai/http.h"
#include "support/fake_service.h"
#include "support/harness.h"

namespace snipora::testing {

// A fake service with every base address pointed at it. Requests keep their own time limits;
// a test of a time limit lowers it around the one exchange that stalls (`StallLimit`).
struct FakeServiceTest : ::testing::Test {
  FakeService fake;
  ServiceEnv env{fake};
  void TearDown() override { ai::set_time_limit_for_tests(std::nullopt); }
};

// A short limit for requests to a peer that stalls on purpose, for as long as it lives.
struct StallLimit {
  StallLimit() { ai::set_time_limit_for_tests(std::chrono::milliseconds(300)); }
  ~StallLimit() { ai::set_time_limit_for_tests(std::nullopt); }
  StallLimit(const StallLimit&) = delete;
  StallLimit& operator=(const StallLimit&) = delete;
};

// TempHome leaves TMPDIR pointing into its removed folder; the next one needs a real one.
struct RealTmpDir {
  RealTmpDir() { setenv("TMPDIR", "/tmp", 1); }
};

// The front end's rule for retrying a failed request once (ignoring case).
inline bool front_end_retries(const std::string& error) {
  static const std::regex refused("refused|NO_AI|needs the app", std::regex::icase);
  static const std::regex passing("busy|AI error 5[0-9][0-9]|timed? ?out|connection|network|dns|reset|io error|EOF",
                                  std::regex::icase);
  return !std::regex_search(error, refused) && std::regex_search(error, passing);
}

// The text answer of a command, or its error text prefixed with "error: ".
inline std::string outcome(const Reply& r) {
  if (!r.ok()) return "error: " + r.error();
  const auto& j = r.value().as_json();
  return j.is_string() ? j.get<std::string>() : j.dump();
}

}  // namespace snipora::testing
