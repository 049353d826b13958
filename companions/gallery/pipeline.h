// The line loop of zq-gallery: several jobs at once, replies in input order.
#pragma once

#include <cstdio>
#include <functional>

#include "gallery/look.h"

namespace zq {

// Reads lines from `in` until its end and writes each reply to `out` in the
// order of the lines, flushed as soon as it and every earlier one is done.
// Up to `workers` jobs run at once, each worker with analysers of its own
// (made by `make` when the worker starts); a worker is only started when a
// line waits and every worker is busy, so one caller that sends a line and
// waits for its reply keeps a single worker. At most twice `workers` lines
// are read ahead of the last reply written.
void serve_lines(std::FILE* in, std::FILE* out, const std::function<Analysers()>& make, int workers);

// The number of cores this process may run on, at most 8.
int worker_count();

}  // namespace zq
