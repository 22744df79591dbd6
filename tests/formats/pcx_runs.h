// The run-length encoding PCX writers use, apart from the reader's test
// fixture so that the fuzz seed maker, built without the test framework,
// writes its files with the same encoder.
#pragma once

#include <cstdint>
#include <vector>

namespace pcx_test {

// Run-length encodes a stream of decoded bytes the way PCX writers do: runs
// of up to 63, single bytes of 192 or more as a run of one.
std::vector<std::uint8_t> EncodePcxRuns(const std::vector<std::uint8_t>& decoded);

}  // namespace pcx_test
