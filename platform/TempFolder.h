#pragma once
// Temporary files of this user: a folder only this user writes to, and
// files in it with unique names.

#include <string>

namespace kw {

// Local path of the user's runtime folder, or of the cache folder (made
// when missing) when there is no runtime folder; "/tmp" as a last resort.
std::string TempFolder();

// Creates an empty file with a unique name that begins with pszPrefix in
// TempFolder() and returns its local path; empty when it cannot.
std::string CreateTempFile(const char* pszPrefix);

} // namespace kw
