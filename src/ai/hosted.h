#pragma once
// Requests to the hosted service on the front end's behalf: sign-in poll, account,
// footage search. The replies pass through unread.
#include <cstdint>
#include <string>

#include "common/result.h"

namespace snipora::ai {

Result<std::string> hosted_auth_poll(const std::string& code);
Result<std::string> hosted_account(const std::string& token);
Result<std::string> hosted_broll_search(const std::string& token, const std::string& query,
                                        const std::string& orientation, std::uint32_t n);

}  // namespace snipora::ai
