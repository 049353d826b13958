#pragma once
// The desktop window with its web view; returns the process's exit status.
namespace snipora::platform {
int run_desktop(int argc, char** argv);
}
