// How the saver gets its pictures: each file read once, with one open and
// one read, within a memory budget for the four pictures together, and a
// file that could not be shown remembered by its identity, so that the
// retry on every paint costs one stat until the file appears, changes or is
// replaced.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "formats/picture_path.h"
#include "platform/kernel/kernel.h"

// The most memory the saver's pictures take together. A picture that would
// pass it is not shown, with its one line on the standard error.
constexpr std::uint64_t kSaverPictureBudget = 128u * 1024u * 1024u;

class CPictureLoader {
public:
    // Reads the picture at `path`; `heldBytes` is what the pictures already
    // shown take. A refusal of an unchanged file is given again unread.
    PictureRead Load(const std::string& path, std::uint64_t heldBytes);

    // Files read so far, for tests: a remembered refusal reads nothing.
    unsigned ReadCount() const { return m_nReads; }

private:
    // A file that gave no picture, as it was when it was read.
    struct Refusal {
        bool bExisted = false;
        FileIdentity identity;
        PictureRead read;  // its problem and its size, never a block
    };

    void Report(const std::string& path, const PictureRead& read);

    std::map<std::string, Refusal> m_refusals;
    std::set<std::string> m_reported;  // the files whose problem was told already
    unsigned m_nReads = 0;
};
