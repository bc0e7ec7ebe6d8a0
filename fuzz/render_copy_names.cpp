// The names a caption's folder holds, as CopyQvoData meets them: pieces,
// each a 16-bit little-endian length and a file name in UTF-8 (names that
// no file can carry are passed over), made as files beside the caption
// "A001.qvo". The copy only ever writes names of its own table into the
// destination, each at most once, and only copies files the folder holds.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "render/VyrRenderCaptions.h"

namespace {

// Tells whether a name found in the target folder is one the copy may write for caption "A001".
// The set is built on the first call and kept for later inputs. The match is exact, case included:
// "A001.scd" passes and "A001.SCD" does not.
bool IsTableName(const std::string& strName)
{
    static const std::set<std::string> s_names = [] {
        std::set<std::string> names;
        for (const char* pszExt : {".qvo", ".qvd", ".dat", ".scd", ".zoom", ".and", ".lik", ".lm3d", ".tga", ".bmp",
                                   ".jpg"})
            names.insert(std::string("A001") + pszExt);
        for (const char* pszSuffix : {"-SD", "-HD", "-4K", "-8K", "-HR", "-SDHR", "-HDHR", "-4KHR", "-8KHR", "-VR",
                                      "-SDVR", "-HDVR", "-4KVR", "-8KVR"})
            names.insert(std::string("A001") + pszSuffix + ".tga");
        names.insert("A001-Anime.jpg");
        names.insert("A001-Anime.tga");
        // Only these ten suffixes also come numbered, 00 to 99, which gives 1000 names such as
        // "A001-VR07.tga"; "-SD", "-HD", "-4K" and "-8K" have just the plain form above.
        for (const char* pszSuffix : {"-HR", "-SDHR", "-HDHR", "-4KHR", "-8KHR", "-VR", "-SDVR", "-HDVR", "-4KVR",
                                      "-8KVR"})
            for (int n = 0; n < 100; ++n) {
                // Two digits and the closing zero fit, as n stays below 100.
                char szNumber[4];
                std::snprintf(szNumber, sizeof(szNumber), "%02d", n);
                names.insert(std::string("A001") + pszSuffix + szNumber + ".tga");
            }
        for (const char* pszName : {"CptEvIn.sld", "CptEvOut.sld", "CptEvIn.2dv", "CptEvOut.2dv", "CptEvIn.vfx",
                                    "CptEvOut.vfx"})
            names.insert(pszName);
        return names;
    }();
    return s_names.count(strName) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const std::string s_root = kwfuzz::Folder();
    const std::string strSource = s_root + "/source/";
    const std::string strTarget = s_root + "/target/";
    std::error_code ec;
    // Both folders start empty for each input, or a file left by an earlier one could trip the
    // name check below.
    std::filesystem::remove_all(strSource, ec);
    std::filesystem::remove_all(strTarget, ec);
    std::filesystem::create_directories(strSource);
    std::filesystem::create_directories(strTarget);
    std::ofstream(strSource + "A001.qvo") << "A001.qvo";

    std::vector<uint8_t> piece;
    // A name passed over still counts towards the 64.
    for (int nFiles = 0; nFiles < 64 && kwfuzz::NextPiece(pData, cb, piece); ++nFiles) {
        const std::string strName(piece.begin(), piece.end());
        bool bOk = false;
        kw::Utf8ToUtf16(strName, true, &bOk);
        // The size is in UTF-8 bytes, not characters. The explicit length 2 keeps the zero byte in
        // the searched set; a plain literal would end before it.
        if (!bOk || strName.empty() || strName.size() > 200 || strName == "." || strName == ".." ||
            strName.find_first_of(std::string("/\0", 2)) != std::string::npos)
            continue;
        // Each file holds its own name, so a piece that repeats "A001.qvo" rewrites the caption
        // with the same bytes.
        std::ofstream(strSource + strName, std::ios::binary) << strName;
    }

    const std::u16string strFrom = kw::Utf8ToUtf16(strSource + "A001.qvo");
    const std::u16string strTo = kw::Utf8ToUtf16(strTarget);
    std::vector<char16_t> result(4096, u'#');
    const int nResult = VyrCopyQvoData(strFrom.c_str(), strTo.c_str(), result.data(), 4096);
    if (nResult != 0 && nResult != 3) __builtin_trap();
    // Runs after either accepted result, so whatever a copy returning 3 left behind is checked
    // too.
    for (const auto& entry : std::filesystem::directory_iterator(strTarget)) {
        const std::string strName = entry.path().filename().string();
        if (!IsTableName(strName)) __builtin_trap();
    }
    return 0;
}
