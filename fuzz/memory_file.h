// The fuzz targets' input file: an anonymous file in memory, opened by the
// readers through its /proc path like any other file. Nothing is created in
// /tmp or /dev/shm, and nothing is left behind when a run ends or crashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

class MemoryFile {
public:
    explicit MemoryFile(const char* name);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Makes the file hold exactly these bytes; aborts when it cannot.
    void Write(const std::uint8_t* data, std::size_t size);
    void Write(const std::string& text) { Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

    // A path that opens the file.
    const std::string& Path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

}  // namespace fuzz_support
