// The saver's picture loading: the budget, the remembered refusals and the
// one line on the standard error for each file that cannot be shown whole.
#include "saver/picture_loader.h"

#include <algorithm>
#include <cstdio>

namespace {

// The file the name leads to now; false when it leads nowhere.
bool IdentityNow(const std::string& path, FileIdentity& identity)
{
    return FindFileIdentity(path.c_str(), &identity) == TRUE;
}

}  // namespace

PictureRead CPictureLoader::Load(const std::string& path, std::uint64_t heldBytes)
{
    FileIdentity now;
    const bool exists = IdentityNow(path, now);
    if (const auto known = m_refusals.find(path); known != m_refusals.end()) {
        const Refusal& refusal = known->second;
        if (refusal.bExisted == exists && (!exists || refusal.identity == now)) return refusal.read;
    }

    const std::uint64_t left = heldBytes < kSaverPictureBudget ? kSaverPictureBudget - heldBytes : 0;
    PictureRequest request;
    request.photoCdResolution = kLogoPhotoCdResolution;
    request.blockLimit = left;
    // A file larger than what is left cannot become a picture that fits it.
    const std::uint64_t fileLimit = std::min(left + kPictureHeaderRoom, kPictureFileLimit);
    const PictureBytes file = ReadPictureBytes(path.c_str(), fileLimit);
    ++m_nReads;
    PictureRead read = ReadPicture(file, request);
    if (read.problem != PictureProblem::None) Report(path, read);
    if (read.dib) {
        m_refusals.erase(path);
    } else {
        // As the file was seen before it was read: should it change in
        // between, the next paint reads it again.
        m_refusals[path] = Refusal{exists, now, read};
    }
    return read;
}

// One line for each file that cannot be shown whole, however often it is
// tried again. An empty path names no picture.
void CPictureLoader::Report(const std::string& path, const PictureRead& read)
{
    if (path.empty() || !m_reported.insert(path).second) return;
    const char* what = read.dib ? "is shown in part" : "cannot be shown";
    std::fprintf(stderr, "quirlo: the picture %s %s: %s\n", path.c_str(), what, DescribePictureProblem(read.problem));
}
