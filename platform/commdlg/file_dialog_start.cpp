// Where the file-open dialog starts, from the caller's record.
#include <cstring>

#include "platform/commdlg/file_dialog.h"

namespace commdlg {

namespace {

// The text the caller's buffer holds, never read past its size.
std::string InitialName(const OPENFILENAME& ofn)
{
    if (!ofn.lpstrFile || ofn.nMaxFile == 0) return {};
    // A buffer without a terminator counts as full, so all nMaxFile characters become the text.
    const void* end = std::memchr(ofn.lpstrFile, '\0', ofn.nMaxFile);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - ofn.lpstrFile) : ofn.nMaxFile;
    return std::string(ofn.lpstrFile, length);
}

// A relative initial folder is resolved against the process's current folder. One that names no
// existing folder is passed over silently, and the current folder is used instead.
std::string BaseFolder(const OPENFILENAME& ofn)
{
    const std::string current = CurrentFolder();
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) {
        const std::string initial = ResolvePath(current, ofn.lpstrInitialDir);
        if (IsFolder(initial)) return initial;
    }
    return current;
}

}  // namespace

std::vector<std::string> PatternsOf(const FileFilter& filter)
{
    return SplitPatterns(filter.patterns);
}

std::string PatternTextOf(const FileFilter& filter)
{
    return std::string(TrimBlanks(filter.patterns));
}

StartingPoint StartFrom(const OPENFILENAME& ofn, const std::vector<FileFilter>& filters)
{
    StartingPoint start;
    const std::size_t count = filters.size();
    // The caller counts filters from 1: with three filters, 3 selects index 2, while 0 or 4 leaves
    // filterIndex at its initial value, which the lookups below then use.
    if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= count) start.filterIndex = static_cast<int>(ofn.nFilterIndex - 1);
    if (count > 0) {
        start.patterns = PatternsOf(filters[static_cast<std::size_t>(start.filterIndex)]);
        start.patternText = PatternTextOf(filters[static_cast<std::size_t>(start.filterIndex)]);
    } else {
        start.patternText = "*.*";
    }

    const std::string initial = InitialName(ofn);
    const std::size_t nameAt = NameOffset(initial);
    const std::string name = initial.substr(nameAt);
    start.folder = BaseFolder(ofn);
    bool folderMissing = false;
    if (nameAt > 0) {
        // The base folder must be settled first, because a relative folder part hangs from it:
        // "pics/a.bmp" under "/home" starts in "/home/pics".
        const std::string folder = ResolvePath(start.folder, initial.substr(0, nameAt));
        if (IsFolder(folder))
            start.folder = folder;
        else
            folderMissing = true;
    }
    if (folderMissing) {
        // Kept whole, so OK gives back what the caller had.
        start.fieldText = initial;
    } else if (HasWildcards(name)) {
        // Patterns in the caller's name replace those of the selected filter, though filterIndex
        // still points at that filter.
        start.patterns = SplitPatterns(name);
        start.patternText = start.fieldText = name;
    } else {
        // With no name given, the field shows the patterns in force.
        start.fieldText = name.empty() ? start.patternText : name;
    }
    return start;
}

}  // namespace commdlg
