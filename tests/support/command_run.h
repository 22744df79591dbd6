// Running a program of ours as a user would, from a shell, and reading what
// it wrote: for the tests of the command-line tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

struct CommandRun {
    int status;          // the exit status, -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// Runs `program arguments` through the shell.
CommandRun RunProgram(const std::string& program, const std::string& arguments);

// The text in single quotes, for a shell command line.
std::string Quoted(const std::string& text);

// The little-endian 32-bit value at `at` of a file's bytes.
std::uint32_t Read32(const std::string& bytes, std::size_t at);

}  // namespace testing_support
