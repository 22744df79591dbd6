// Paths as the application writes them, mapped onto the Linux file system:
// '\' separators and drive prefixes, case-insensitive names, and the
// directories a bare name is searched in.
#pragma once

#include <string>
#include <vector>

namespace kernel {

// "C:\LOGOS\A.BMP" -> "/LOGOS/A.BMP", "pics\a.bmp" -> "pics/a.bmp".
std::string NativePath(const char* name);

// True when the name says where the file is (it holds a separator or a drive).
bool HasDirectoryPart(const char* name);

// The path itself when it exists, else the path whose components match it
// case-insensitively, else the path unchanged.
std::string MatchPathCase(const std::string& path);

// The folder a path names its last part in: "." for a bare name, "/" at the top.
std::string Parent(const std::string& path);

std::string ModulePath();        // the running executable
std::string ProgramDirectory();  // the folder that holds it
// The user's home: $HOME when it is an absolute path, else the password
// database's entry; empty when the user has none.
std::string HomeDirectory();
// ${XDG_CONFIG_HOME:-HOME/.config}/quirlo; empty when there is no home.
std::string WindowsDirectory();
// `relative` ("../../..", "share/quirlo") taken from `directory`, each
// leading ".." taking off one part.
std::string FollowRelativePath(std::string directory, const char* relative);
// <prefix>/share/quirlo, or the top of a build tree, where the launcher and
// the default pictures are.
std::string SystemDirectory();

// Where OpenFile looks for a bare name, in order.
std::vector<std::string> SearchDirectories();

// Creates the folder and its parents; false when that cannot be done.
bool MakeDirectories(const std::string& path);

}  // namespace kernel
