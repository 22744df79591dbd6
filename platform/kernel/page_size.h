// The system's page size, the unit of the memory the program maps, watches
// and gives back on its own. Internal to the platform layer.
#pragma once

#include <unistd.h>

#include <cstddef>

namespace kernel {

inline std::size_t PageBytes()
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// `bytes` rounded up to whole pages.
inline std::size_t WholePageBytes(std::size_t bytes)
{
    return (bytes + PageBytes() - 1) / PageBytes() * PageBytes();
}

}  // namespace kernel
