#pragma once
// The blocking pool: command work runs here. It starts a thread whenever no worker is
// idle, so a long cut never keeps a short file read waiting; idle workers retire.
#include <functional>

namespace snipora {

void run_blocking(std::function<void()> job);

// Threads the pool holds right now (for tests).
int blocking_pool_threads();

}  // namespace snipora
