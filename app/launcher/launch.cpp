// Finding the program beside the launcher and starting it, with nothing
// but the launcher's few system calls: no allocation, no C library.
#include "app/launcher/launch.h"

#include <errno.h>  // the error numbers alone

#include "app/launcher/system_calls.h"

namespace launcher {
namespace {

constexpr unsigned long kPathRoom = 4096;

// A path put together in a fixed buffer; one too long for it is marked so
// rather than cut.
class PathText {
public:
    void Append(const char* text)
    {
        while (*text)
            Put(*text++);
    }

    // "/a/b/c" -> "/a/b": the folder of what the path names.
    void DropLastPart()
    {
        while (m_length > 0 && m_text[m_length - 1] != '/')
            --m_length;
        if (m_length > 1) --m_length;
    }

    // `relative` ("../lib/x/quirlo", "lib/x/quirlo") taken from the folder
    // the text names, a leading ".." taking off one part each.
    void Follow(const char* relative)
    {
        while (relative[0] == '.' && relative[1] == '.' && relative[2] == '/') {
            DropLastPart();
            relative += 3;
        }
        if (m_length == 0 || m_text[m_length - 1] != '/') Put('/');
        Append(relative);
    }

    bool Fits() const { return !m_tooLong; }

    const char* Text()
    {
        m_text[m_length] = '\0';
        return m_text;
    }

    unsigned long Length() const { return m_length; }

    char* Room() { return m_text; }
    void Take(unsigned long length) { m_length = length; }

private:
    void Put(char c)
    {
        if (m_length + 1 < kPathRoom)
            m_text[m_length++] = c;
        else
            m_tooLong = true;
    }

    char m_text[kPathRoom];
    unsigned long m_length = 0;
    bool m_tooLong = false;
};

// The reason for an error number, in the words of this program.
const char* Reason(int error)
{
    switch (error) {
        case ENOENT:
            return "no such file";
        case ENOTDIR:
            return "a part of its path is not a folder";
        case EACCES:
            return "permission denied";
        case EPERM:
            return "not permitted";
        case ENOEXEC:
            return "not a program this system can run";
        case ENOMEM:
            return "out of memory";
        case E2BIG:
            return "the arguments and environment are too long";
        case ELOOP:
            return "too many links on its path";
        case ENAMETOOLONG:
            return "its path is too long";
        case ETXTBSY:
            return "the file is being written";
        case EISDIR:
            return "it is a folder";
        default:
            return "the system refused it";
    }
}

class Message {
public:
    Message& operator<<(const char* text)
    {
        m_line.Append(text);
        return *this;
    }
    [[noreturn]] void EndAndExit()
    {
        m_line.Append("\n");
        WriteError(m_line.Text(), m_line.Length());
        ExitWith(1);
    }

private:
    PathText m_line;
};

bool IsMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

}  // namespace

void RunProgram(char* const* argv, char* const* envp)
{
    PathText folder;
    const long length = ReadOwnPath(folder.Room(), kPathRoom);
    if (length < 0)
        (Message() << "quirlo: cannot start: the launcher's own path (/proc/self/exe) cannot be read: "
                   << Reason(static_cast<int>(-length)))
            .EndAndExit();
    folder.Take(static_cast<unsigned long>(length));
    folder.DropLastPart();

    // The installed layout first, where the launcher lies in the prefix's
    // bin; then the build tree's, where the launcher's folder is the prefix.
    // (Each built by appending: a copy of the whole buffer would be a call
    // to memcpy, which there is none of here.)
    PathText installed;
    installed.Append(folder.Text());
    installed.Follow(QUIRLO_PROGRAM_FROM_BIN);
    PathText built;
    built.Append(folder.Text());
    built.Follow(QUIRLO_PROGRAM_FROM_BUILD_TREE);
    if (!installed.Fits() || !built.Fits()) (Message() << "quirlo: cannot start: its path is too long").EndAndExit();

    const int installedError = Execute(installed.Text(), argv, envp);
    if (!IsMissing(installedError))
        (Message() << "quirlo: cannot start " << installed.Text() << ": " << Reason(installedError)).EndAndExit();
    const int builtError = Execute(built.Text(), argv, envp);
    if (!IsMissing(builtError))
        (Message() << "quirlo: cannot start " << built.Text() << ": " << Reason(builtError)).EndAndExit();
    (Message() << "quirlo: cannot start: the program is missing (neither " << installed.Text() << " nor "
               << built.Text() << " is there)")
        .EndAndExit();
}

}  // namespace launcher
