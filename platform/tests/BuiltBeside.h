#pragma once
// The programs and libraries the build makes for the tests lie in one
// folder with the test programs: a test finds them beside itself, so its
// files carry no path of the checkout and compile like the others.

#include <filesystem>
#include <string>

namespace kwtest {

// The file of that name beside the running test program.
inline std::string BuiltBeside(const char* pszName)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / pszName).string();
}

} // namespace kwtest
