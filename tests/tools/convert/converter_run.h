// Running quirlo-convert, the program under test, the way every converter
// test does: its arguments in one line, its status and what it said back.
#pragma once

#include <string>

#include "tests/support/command_run.h"

namespace convert_test {

using ConverterRun = testing_support::CommandRun;

inline ConverterRun RunConverter(const std::string& arguments)
{
    return testing_support::RunProgram(QUIRLO_CONVERT_PATH, arguments);
}

}  // namespace convert_test
