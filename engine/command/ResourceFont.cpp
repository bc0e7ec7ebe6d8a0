#include "engine/command/ResourceFont.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/FontSetup.h"

const char16_t* const CResourceFont::s_pszNames[6] = {
    u"IDF_NIS_M8", u"IDF_NIS_NPU", u"IDF_NIS_WKL0", u"IDF_MORI_FOLKB", u"IDF_MORI_GJSRGM", u"IDF_MORI_UDSGDB",
};

CResourceFont& CResourceFont::GetInstance()
{
    static CResourceFont s_instance;
    return s_instance;
}

int CResourceFont::RegisterFonts(const CString& strModuleFolder)
{
    namespace fs = std::filesystem;
    if (strModuleFolder.IsEmpty()) return 0;
    const fs::path folder = fs::path(kw::Utf16ToUtf8(strModuleFolder.GetString())) / "R_FONT";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    int nAdded = 0;
    for (const char16_t* pszName : s_pszNames) {
        for (const char* pszExt : {".ttf", ".otf", ".ttc"}) {
            const fs::path path = fs::absolute(folder / (kw::Utf16ToUtf8(pszName) + pszExt), ec);
            if (ec || !fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) continue;
            if (KwAddPrivateFontFile(path.c_str())) {
                ++nAdded;
                break;
            }
        }
    }
    return nAdded;
}
