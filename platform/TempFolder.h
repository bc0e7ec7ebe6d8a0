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

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache) with strSub
// appended, made with its parents (mode 0700); empty when there is no such
// folder or it cannot be made. Never falls back to a shared folder.
std::string UserCacheFolder(const std::string& strSub);

// Creates an empty file named pszPrefix, six unique characters and
// pszSuffix in strFolder and returns its path; empty when it cannot.
std::string CreateTempFileIn(const std::string& strFolder, const char* pszPrefix, const char* pszSuffix);

} // namespace kw
