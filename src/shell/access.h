#pragma once
// Remembered file access: restored at the start of a sandboxed run.
namespace snipora {
void restore_access();
}
