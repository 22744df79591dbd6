// What the launcher asks of the system, in the few calls it makes. On
// x86-64 they are the kernel's own calls, made without any C library
// (freestanding_entry.cpp); elsewhere they go through the C library
// (libc_entry.cpp).
#pragma once

namespace launcher {

// Blocks SIGTERM, SIGINT and SIGHUP in the calling process.
void HoldEndSignals();

// The path of the running executable, links resolved, as a C string in
// `buffer`; its length, or a negative error number.
long ReadOwnPath(char* buffer, unsigned long size);

// Replaces the process with the program at `path`; returns only on failure,
// with the (positive) error number.
int Execute(const char* path, char* const* argv, char* const* envp);

void WriteError(const char* text, unsigned long length);

[[noreturn]] void ExitWith(int status);

}  // namespace launcher
