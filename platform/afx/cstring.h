// CString: the framework's string, a thin value type over std::string.
#pragma once

#include <string>

#include "platform/win16.h"

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text ? text : "") {}  // NOLINT: converts like the framework's
    CString(const std::string& text) : m_text(text) {}  // NOLINT

    CString& operator=(LPCSTR text)
    {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.m_text == (b ? b : ""); }

    operator LPCSTR() const { return m_text.c_str(); }  // NOLINT: the framework's conversion
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    BOOL LoadString(UINT id);  // the program's string id; FALSE and empty when there is none

    // A writable buffer of at least minLength characters plus the terminator;
    // ReleaseBuffer takes the text up to the first terminator back.
    LPSTR GetBuffer(int minLength)
    {
        if (minLength < 0) minLength = 0;
        if (static_cast<int>(m_text.size()) < minLength) m_text.resize(static_cast<std::size_t>(minLength));
        return m_text.data();
    }
    void ReleaseBuffer(int newLength = -1)
    {
        if (newLength < 0) newLength = static_cast<int>(std::char_traits<char>::length(m_text.c_str()));
        if (newLength < static_cast<int>(m_text.size())) m_text.resize(static_cast<std::size_t>(newLength));
    }

    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};
