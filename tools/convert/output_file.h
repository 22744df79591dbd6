// Replacing an output file whole, the way a careful copy does: through a
// symbolic link to its target, never into a device, FIFO or directory,
// never over a read-only file, keeping an existing file's mode.
#pragma once

#include <string>
#include <vector>

// Where the bytes for `path` go: the path itself, or the file its symbolic
// links lead to. "" in `error` when that place may be written, else why not.
std::string FindOutputTarget(const std::string& path, std::string& error);

// Writes the parts, one after the other, to a new file beside `target` and
// renames it over `target` only when all is written (and, over an existing
// file, flushed to the disk), so the target is never left half-written. An
// existing target's mode (and, where allowed, its owner) carries over; a new
// one gets what a plain create gives. Returns "" on success, else why it
// failed.
std::string ReplaceFile(const std::string& target, const std::vector<std::pair<const void*, std::size_t>>& parts);
