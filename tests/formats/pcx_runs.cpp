// PCX run-length encoding for the files the tests and the fuzz seeds build.
#include "tests/formats/pcx_runs.h"

namespace pcx_test {

std::vector<std::uint8_t> EncodePcxRuns(const std::vector<std::uint8_t>& decoded)
{
    std::vector<std::uint8_t> encoded;
    std::size_t i = 0;
    while (i < decoded.size()) {
        std::size_t run = 1;
        while (i + run < decoded.size() && run < 63 && decoded[i + run] == decoded[i])
            ++run;
        if (run > 1 || decoded[i] >= 0xC0) encoded.push_back(static_cast<std::uint8_t>(0xC0 | run));
        encoded.push_back(decoded[i]);
        i += run;
    }
    return encoded;
}

}  // namespace pcx_test
