// The text of a private profile as lines: sections and keys match
// case-insensitively, blanks around '=' are trimmed, a key is replaced where
// it stands and a new one goes after the last line of its section that is
// not blank. Every line keeps its own ending; comments and lines we do not
// understand stay as they are.
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"

namespace kernel {
namespace {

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

bool HasLineBreak(const char* text)
{
    return std::strpbrk(text, "\r\n") != nullptr;
}

// A name the file keeps as it is: not empty, no blanks around it, one line.
bool IsKeptName(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length == 0 || HasLineBreak(name)) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !blank(name[0]) && !blank(name[length - 1]);
}

bool IsWritable(const char* section, const char* key, const char* value)
{
    if (!section || !key || !value) return false;
    if (!IsKeptName(section) || std::strchr(section, ']')) return false;
    if (!IsKeptName(key) || std::strchr(key, '=') || key[0] == ';' || key[0] == '[') return false;
    return !HasLineBreak(value);
}

}  // namespace

void Profile::Parse(const std::string& content)
{
    m_lines.clear();
    std::string::size_type pos = 0;
    while (pos < content.size()) {
        std::string::size_type end = content.find('\n', pos);
        if (end == std::string::npos) {
            // A carriage return that ends the file is that last line's ending,
            // so a line added after it cannot merge with it.
            std::string text = content.substr(pos);
            const bool cr = !text.empty() && text.back() == '\r';
            if (cr) text.pop_back();
            m_lines.push_back(Line{std::move(text), cr ? "\r" : ""});
            break;
        }
        bool crlf = end > pos && content[end - 1] == '\r';
        m_lines.push_back(Line{content.substr(pos, end - pos - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        pos = end + 1;
    }
}

std::string Profile::Text() const
{
    std::string text = m_bByteOrderMark ? "\xEF\xBB\xBF" : "";
    for (const Line& line : m_lines)
        text += line.text + line.ending;
    return text;
}

std::string Profile::NewLineEnding() const
{
    if (m_lines.empty() || m_lines.front().ending.empty() || m_lines.front().ending == "\n") return "\n";
    return "\r\n";
}

long Profile::FindSection(const char* section) const
{
    std::string name;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (SectionName(m_lines[i].text, name) && SameName(name, section)) return static_cast<long>(i);
    return -1;
}

std::optional<std::string> Profile::Value(const char* section, const char* key) const
{
    if (!section || !key) return std::nullopt;
    long header = FindSection(section);
    if (header < 0) return std::nullopt;
    std::string name, value;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i].text, name)) break;
        if (KeyValue(m_lines[i].text, name, value) && SameName(name, key)) return value;
    }
    return std::nullopt;
}

bool Profile::SetValue(const char* section, const char* key, const char* value)
{
    if (!IsWritable(section, key, value)) {
        m_bRefusedEntry = true;
        return false;
    }
    const std::string entry = std::string(key) + "=" + value;
    const std::string ending = NewLineEnding();
    auto insertAt = [&](std::size_t index, std::string text) {
        // The line before may have been the file's last one, without a full
        // ending: a lone carriage return becomes CR LF, none becomes the file's.
        if (index > 0) {
            std::string& before = m_lines[index - 1].ending;
            if (before.empty()) before = ending;
            if (before == "\r") before = "\r\n";
        }
        m_lines.insert(m_lines.begin() + static_cast<long>(index), Line{std::move(text), ending});
    };
    long header = FindSection(section);
    if (header < 0) {
        insertAt(m_lines.size(), std::string("[") + section + "]");
        insertAt(m_lines.size(), entry);
        return true;
    }
    std::size_t lastKept = static_cast<std::size_t>(header);
    std::string name, current;
    for (std::size_t i = lastKept + 1; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i].text, name)) break;
        if (KeyValue(m_lines[i].text, name, current) && SameName(name, key)) {
            m_lines[i].text = entry;
            return true;
        }
        if (!Trim(m_lines[i].text).empty()) lastKept = i;  // comments stay inside the section
    }
    insertAt(lastKept + 1, entry);
    return true;
}

}  // namespace kernel
