// How the file-open dialog's records look in a failed expectation: every
// field, so a test can compare a record whole and still see what differs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/commdlg/file_dialog.h"

namespace commdlg {

// Texts are quoted one by one, so {"a", "b"} can be told from {"a, b"}, and an empty list prints
// as {}.
inline void PrintTexts(const std::vector<std::string>& texts, std::ostream* out)
{
    *out << "{";
    for (std::size_t i = 0; i < texts.size(); ++i)
        *out << (i ? ", " : "") << '"' << texts[i] << '"';
    *out << "}";
}

// GoogleTest finds PrintTo through the namespace of its argument, so these overloads have to stay
// in commdlg beside the records. The quotes keep the blanks of a filter visible, as in " *.pcd ".
inline void PrintTo(const FileFilter& filter, std::ostream* out)
{
    *out << "{\"" << filter.description << "\", \"" << filter.patterns << "\"}";
}

inline void PrintTo(const FolderListing& listing, std::ostream* out)
{
    *out << "{folders ";
    PrintTexts(listing.folders, out);
    *out << ", files ";
    PrintTexts(listing.files, out);
    *out << (listing.bReadable ? ", readable}" : ", unreadable}");
}

// The filter number printed here counts from 0, unlike nFilterIndex in the request, which counts
// from 1.
inline void PrintTo(const StartingPoint& start, std::ostream* out)
{
    *out << "{folder \"" << start.folder << "\", field \"" << start.fieldText << "\", filter " << start.filterIndex
         << ", patterns ";
    PrintTexts(start.patterns, out);
    *out << " shown as \"" << start.patternText << "\"}";
}

inline void PrintTo(const TypedRequest& request, std::ostream* out)
{
    // The kind's numeric value picks the name, so this list has to follow the order of
    // TypedRequest::Kind. A kind added there needs its name here too, or the lookup reads past the
    // array.
    constexpr const char* kKinds[] = {"Nothing", "Filter", "Folder", "MissingFolder", "File"};
    *out << "{" << kKinds[static_cast<int>(request.kind)] << ", path \"" << request.path << "\", folder \""
         << request.folder << "\", patterns \"" << request.patternText << "\"}";
}

}  // namespace commdlg
