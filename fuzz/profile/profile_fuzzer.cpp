// Fuzzes the private-profile reader and writer. The input is INI text, then
// after a NUL byte the writes: records split by NUL, each "section\1key\1value".
// The text is read from a file, the writes are made, and the result must
// read back exactly as it is written: it parses to the same text again, every
// key written reads back with its last value, and every line of the old text
// is still there in order, unless it was a key that was written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/memory_file.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"

namespace {

struct Write {
    std::string section;
    std::string key;
    std::string value;
};

fuzz_support::MemoryFile& OldFile()
{
    static fuzz_support::MemoryFile file("quirlo-profile-fuzz-old");
    return file;
}

fuzz_support::MemoryFile& NewFile()
{
    static fuzz_support::MemoryFile file("quirlo-profile-fuzz-new");
    return file;
}

void Require(bool condition)
{
    if (!condition) std::abort();
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type pos = 0;
    for (;;) {
        std::string::size_type end = text.find(separator, pos);
        parts.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) return parts;
        pos = end + 1;
    }
}

std::vector<Write> ParseWrites(const std::string& records)
{
    std::vector<Write> writes;
    for (const std::string& record : Split(records, '\0')) {
        std::vector<std::string> fields = Split(record, '\1');
        fields.resize(3);
        writes.push_back(Write{fields[0], fields[1], fields[2]});
    }
    return writes;
}

std::string Trim(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const std::string kByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithMark(const std::string& text)
{
    return text.rfind(kByteOrderMark, 0) == 0;
}

// The lines of a file's text without their endings and without the mark: a
// line ends at '\n', and a '\r' before it (or at the end of the file)
// belongs to the ending.
std::vector<std::string> LinesOf(std::string text)
{
    if (StartsWithMark(text)) text.erase(0, kByteOrderMark.size());
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    if (text.back() == '\n') text.pop_back();
    lines = Split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].back() == '\r') lines[i].pop_back();
    }
    return lines;
}

bool SameName(const std::string& a, const std::string& b)
{
    return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

// A line whose key is one of those written: the writer may have replaced it.
bool MayBeReplaced(const std::string& line, const std::vector<Write>& accepted)
{
    std::string::size_type equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = Trim(line.substr(0, equals));
    for (const Write& write : accepted)
        if (SameName(key, write.key)) return true;
    return false;
}

bool IsWrittenLine(const std::string& line, const std::vector<Write>& accepted)
{
    for (const Write& write : accepted)
        if (line == write.key + "=" + write.value || line == "[" + write.section + "]") return true;
    return false;
}

// New lines go only after the last line of a section that is not blank, so
// before a blank line, a section's header or the end: a key line never has
// one put in front of it, and a written line in its place replaced it.
void CheckOldLinesKept(const std::string& oldText, const std::string& newText, const std::vector<Write>& accepted)
{
    const std::vector<std::string> oldLines = LinesOf(oldText);
    const std::vector<std::string> newLines = LinesOf(newText);
    std::size_t next = 0;
    for (const std::string& line : oldLines) {
        if (MayBeReplaced(line, accepted)) {
            Require(next < newLines.size() && (newLines[next] == line || IsWrittenLine(newLines[next], accepted)));
            ++next;
            continue;
        }
        while (next < newLines.size() && newLines[next] != line && IsWrittenLine(newLines[next], accepted))
            ++next;
        Require(next < newLines.size() && newLines[next] == line);
        ++next;
    }
    for (; next < newLines.size(); ++next)
        Require(IsWrittenLine(newLines[next], accepted));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string::size_type split = input.find('\0');
    const std::string oldText = input.substr(0, split);
    const std::vector<Write> writes =
        split == std::string::npos ? std::vector<Write>{} : ParseWrites(input.substr(split + 1));

    OldFile().Write(oldText);
    kernel::Profile profile(OldFile().Path().c_str());
    std::vector<Write> accepted;
    for (const Write& write : writes) {
        const std::string before = profile.Text();
        if (profile.SetValue(write.section.c_str(), write.key.c_str(), write.value.c_str()))
            accepted.push_back(write);
        else
            Require(profile.Text() == before);
    }
    if (profile.ReadProblem() != kernel::ProfileProblem::None) return 0;

    const std::string newText = profile.Text();
    Require(StartsWithMark(newText) == StartsWithMark(oldText));
    if (newText.size() > kernel::kProfileSizeLimit) return 0;
    NewFile().Write(newText);
    kernel::Profile reread(NewFile().Path().c_str());
    Require(reread.ReadProblem() == kernel::ProfileProblem::None);
    Require(reread.Text() == newText);

    for (std::size_t i = 0; i < accepted.size(); ++i) {
        bool overwritten = false;
        for (std::size_t later = i + 1; later < accepted.size(); ++later)
            overwritten = overwritten || (SameName(accepted[later].section, accepted[i].section) &&
                                          SameName(accepted[later].key, accepted[i].key));
        if (overwritten) continue;
        std::optional<std::string> value = reread.Value(accepted[i].section.c_str(), accepted[i].key.c_str());
        Require(value && *value == Trim(accepted[i].value));
    }
    CheckOldLinesKept(oldText, newText, accepted);
    return 0;
}
