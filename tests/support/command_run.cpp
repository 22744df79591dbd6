/*
 * Runs a program through the shell and gathers its merged output and exit status, with helpers to
 * quote shell text and read little-endian numbers.
 */
#include "tests/support/command_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

CommandRun RunProgram(const std::string& program, const std::string& arguments)
{
    // Only the program is quoted. The arguments reach the shell as they are, so callers quote
    // those that need it.
    const std::string command = Quoted(program) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[256];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Quoted(const std::string& text)
{
    // Within single quotes only the quote itself is special: it closes the text, adds an escaped
    // quote and opens it again, so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    // Each byte goes through uint8_t, since a negative char would set the higher bits too. at()
    // throws when fewer than four bytes are left.
    return static_cast<std::uint8_t>(bytes.at(at)) | static_cast<std::uint8_t>(bytes.at(at + 1)) << 8 |
           static_cast<std::uint8_t>(bytes.at(at + 2)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes.at(at + 3))) << 24;
}

}  // namespace testing_support
