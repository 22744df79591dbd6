// An input file of the fuzz targets that lives in memory only.
#include "fuzz/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzz_support {

MemoryFile::MemoryFile(const char* name) : m_fd(::memfd_create(name, MFD_CLOEXEC))
{
    if (m_fd < 0) std::abort();
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile()
{
    ::close(m_fd);
}

void MemoryFile::Write(const std::uint8_t* data, std::size_t size)
{
    if (::ftruncate(m_fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
        if (put <= 0) std::abort();
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace fuzz_support
