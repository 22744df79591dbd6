// Private profiles (INI files). Sections and keys match case-insensitively,
// blanks around '=' are trimmed, existing keys are replaced where they stand,
// new keys go to the end of their section and new sections to the end of the
// file; comments and lines we do not understand are kept as they are. A write
// goes to a temporary file beside the profile that then replaces it, so the
// profile is never left half-written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

namespace {

struct ProfileText {
    std::vector<std::string> lines;
    bool crlf = false;
};

std::string ProfilePath(const char* fileName)
{
    if (kernel::HasDirectoryPart(fileName)) return kernel::MatchPathCase(kernel::NativePath(fileName));
    return kernel::MatchPathCase(kernel::WindowsDirectory() + "/" + kernel::NativePath(fileName));
}

std::string Trim(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    std::string::size_type last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const char* b)
{
    return lstrcmpi(a.c_str(), b) == 0;
}

// A missing file reads as empty; false only when the file exists and cannot be read.
bool ReadProfile(const std::string& path, ProfileText& text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return errno == ENOENT || errno == ENOTDIR;
    std::string content;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        content.append(chunk, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    std::string::size_type pos = 0;
    while (pos < content.size()) {
        std::string::size_type end = content.find('\n', pos);
        std::string line = content.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            text.crlf = true;
        }
        text.lines.push_back(line);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return true;
}

// "[name]" -> name; false for any other line.
bool SectionName(const std::string& line, std::string& name)
{
    std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[') return false;
    std::string::size_type close = trimmed.find(']');
    if (close == std::string::npos) return false;
    name = Trim(trimmed.substr(1, close - 1));
    return true;
}

// "key = value" -> key and value; false for comments and lines without '='.
bool KeyValue(const std::string& line, std::string& key, std::string& value)
{
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';') return false;
    std::string::size_type equals = trimmed.find('=');
    if (equals == std::string::npos) return false;
    key = Trim(trimmed.substr(0, equals));
    value = Trim(trimmed.substr(equals + 1));
    return true;
}

// Index of the line holding the section header, or -1.
long FindSection(const ProfileText& text, const char* section)
{
    std::string name;
    for (std::size_t i = 0; i < text.lines.size(); ++i)
        if (SectionName(text.lines[i], name) && SameName(name, section)) return static_cast<long>(i);
    return -1;
}

// The value of a key, or false when the file, section or key is missing.
bool LookUp(const char* section, const char* key, const char* fileName, std::string& value)
{
    if (!section || !key || !fileName) return false;
    ProfileText text;
    if (!ReadProfile(ProfilePath(fileName), text)) return false;
    long header = FindSection(text, section);
    if (header < 0) return false;
    std::string name, candidate;
    for (std::size_t i = header + 1; i < text.lines.size(); ++i) {
        if (SectionName(text.lines[i], name)) break;
        if (KeyValue(text.lines[i], name, candidate) && SameName(name, key)) {
            value = candidate;
            return true;
        }
    }
    return false;
}

bool WriteWhole(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes the lines to a temporary file next to `path` and renames it over
// `path`; on any failure the old file stays as it was.
bool ReplaceFile(const std::string& path, const ProfileText& text)
{
    std::string::size_type slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!kernel::MakeDirectories(directory)) return false;
    std::string pattern = path + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    std::string content;
    const char* newline = text.crlf ? "\r\n" : "\n";
    for (const std::string& line : text.lines)
        content += line + newline;
    struct stat old;
    bool ok = WriteWhole(fd, content) && ::fsync(fd) == 0;
    if (ok && ::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else if (ok)
        ::fchmod(fd, 0644);
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.data(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.data());
    return ok;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName)
{
    std::string value;
    if (!LookUp(section, key, fileName, value)) return static_cast<UINT>(defaultValue);
    // As the platform reads it: blanks, an optional minus sign, then the
    // leading decimal digits; no digits at all give 0.
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (negative) ++p;
    DWORD number = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = number * 10 + static_cast<DWORD>(*p - '0');
    if (negative) number = 0u - number;
    return static_cast<UINT>(number & 0xFFFF);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int bufferSize,
                            LPCSTR fileName)
{
    if (!buffer || bufferSize <= 0) return 0;
    std::string value;
    if (!LookUp(section, key, fileName, value)) value = defaultValue ? defaultValue : "";
    std::size_t count = value.size() < static_cast<std::size_t>(bufferSize - 1)
                            ? value.size()
                            : static_cast<std::size_t>(bufferSize - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !key || !value || !fileName || !*fileName) return FALSE;
    std::string path = ProfilePath(fileName);
    ProfileText text;
    if (!ReadProfile(path, text)) return FALSE;
    std::string entry = std::string(key) + "=" + value;
    long header = FindSection(text, section);
    if (header < 0) {
        text.lines.push_back(std::string("[") + section + "]");
        text.lines.push_back(entry);
        return ReplaceFile(path, text) ? TRUE : FALSE;
    }
    std::size_t lastKey = static_cast<std::size_t>(header);
    std::string name, current;
    for (std::size_t i = header + 1; i < text.lines.size(); ++i) {
        if (SectionName(text.lines[i], name)) break;
        if (!KeyValue(text.lines[i], name, current)) {
            if (!Trim(text.lines[i]).empty()) lastKey = i;  // keep comments inside the section
            continue;
        }
        if (SameName(name, key)) {
            text.lines[i] = entry;
            return ReplaceFile(path, text) ? TRUE : FALSE;
        }
        lastKey = i;
    }
    text.lines.insert(text.lines.begin() + static_cast<long>(lastKey) + 1, entry);
    return ReplaceFile(path, text) ? TRUE : FALSE;
}
