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
    BOOL LoadString(UINT id);  // the program's string id; FALSE and empty when there is none

    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};
