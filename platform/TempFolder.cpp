#include "platform/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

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

} // namespace kw
