#include "platform/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kw {

std::string TempFolder()
{
    if (const char* psz = std::getenv("XDG_RUNTIME_DIR"); psz && *psz == '/' && access(psz, W_OK) == 0) return psz;
    std::string strCache;
    if (const char* psz = std::getenv("XDG_CACHE_HOME"); psz && *psz == '/') strCache = psz;
    else if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome) strCache = std::string(pszHome) + "/.cache";
    else return "/tmp";
    mkdir(strCache.c_str(), 0700);
    return strCache;
}

std::string CreateTempFile(const char* pszPrefix)
{
    std::string strPath = TempFolder() + "/" + (pszPrefix ? pszPrefix : "kw") + "XXXXXX";
    const int fd = mkstemp(strPath.data());
    if (fd < 0) return {};
    close(fd);
    return strPath;
}

std::string UserCacheFolder(const std::string& strSub)
{
    std::string strPath;
    if (const char* psz = std::getenv("XDG_CACHE_HOME"); psz && *psz == '/') strPath = psz;
    else if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome == '/') strPath = std::string(pszHome) + "/.cache";
    else return {};
    if (!strSub.empty() && strSub.front() != '/') strPath += '/';
    strPath += strSub;
    // Each level in turn, so the parents are made too.
    for (size_t i = 1; i <= strPath.size(); ++i) {
        if (i < strPath.size() && strPath[i] != '/') continue;
        const std::string strLevel = strPath.substr(0, i);
        struct stat st;
        if (mkdir(strLevel.c_str(), 0700) != 0 && errno != EEXIST &&
            !(stat(strLevel.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            return {};
    }
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(strPath.c_str(), W_OK) != 0) return {};
    while (strPath.size() > 1 && strPath.back() == '/') strPath.pop_back();
    return strPath;
}

std::string CreateTempFileIn(const std::string& strFolder, const char* pszPrefix, const char* pszSuffix)
{
    if (strFolder.empty()) return {};
    const std::string strSuffix = pszSuffix ? pszSuffix : "";
    std::string strPath = strFolder + "/" + (pszPrefix ? pszPrefix : "kw") + "XXXXXX" + strSuffix;
    const int fd = mkstemps(strPath.data(), static_cast<int>(strSuffix.size()));
    if (fd < 0) return {};
    close(fd);
    return strPath;
}

} // namespace kw
