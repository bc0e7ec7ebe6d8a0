#include "platform/FontSetup.h"
#include "platform/GdiTextInternal.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kConfName = "fonts/kwfonts.conf";

std::vector<fs::path> CandidateDataDirs(const char* pszDataDir)
{
    std::vector<fs::path> dirs;
    if (pszDataDir && *pszDataDir) {
        // An explicit folder is the caller's decision: no fallback hides a
        // wrong one.
        dirs.emplace_back(pszDataDir);
        return dirs;
    }
    if (const char* pszEnv = std::getenv("KW_DATA_DIR"); pszEnv && *pszEnv) dirs.emplace_back(pszEnv);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back(exe.parent_path() / ".." / ".." / "data");
#ifdef KW_SOURCE_DATA_DIR
    dirs.emplace_back(KW_SOURCE_DATA_DIR);
#endif
    return dirs;
}

std::mutex s_mutex;
// The files programs added for themselves, in order: a font set made later
// (KwFontSetup again) takes them over, so they stay whenever they came.
std::vector<std::string> s_privateFiles;

} // namespace

bool KwFontSetup(const char* pszDataDir)
{
    fs::path conf;
    for (const fs::path& dir : CandidateDataDirs(pszDataDir)) {
        std::error_code ec;
        if (fs::is_regular_file(dir / kConfName, ec)) {
            // fontconfig reads a relative name against its own folders.
            conf = fs::absolute(dir / kConfName, ec);
            if (!ec) break;
            conf.clear();
        }
    }
    if (conf.empty()) return false;

    std::lock_guard lock(s_mutex);
    FcConfig* pConfig = FcConfigCreate();
    if (pConfig == nullptr) return false;
    bool bOk = FcConfigParseAndLoad(pConfig, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue)
               && FcConfigBuildFonts(pConfig);
    for (const std::string& strFile : s_privateFiles)
        if (bOk) FcConfigAppFontAddFile(pConfig, reinterpret_cast<const FcChar8*>(strFile.c_str()));
    bOk = bOk && FcConfigSetCurrent(pConfig);
    // The current configuration holds its own reference.
    FcConfigDestroy(pConfig);
    return bOk;
}

bool KwAddPrivateFontFile(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == 0) return false;
    // A font added before the font set is made would go into the system's
    // configuration, which the font set then replaces: the set comes first.
    kwgdi::EnsureFontSet();
    std::lock_guard lock(s_mutex);
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(pszPath)) != FcTrue) return false;
    s_privateFiles.emplace_back(pszPath);
    return true;
}
