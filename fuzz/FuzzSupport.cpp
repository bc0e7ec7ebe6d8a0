/*
 * Turns fuzz input bytes into files or pieces that readers can take. Both writers go through
 * Folder(), so an input replaces any earlier one written under the same name. NextPiece and
 * IsPageDocument work on the bytes alone.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kwfuzz {

namespace {

struct CPrivateFolder {
    CPrivateFolder()
    {
        const char* pTmp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X's in place, hence a writable string.
        std::string strTemplate = std::string(pTmp && *pTmp ? pTmp : "/tmp") + "/kwfuzzXXXXXX";
        if (!mkdtemp(strTemplate.data())) throw std::runtime_error("cannot make the fuzz folder");
        strPath = strTemplate;
    }
    ~CPrivateFolder()
    {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(strPath, ec);
    }
    std::string strPath;
};

} // namespace

const std::string& Folder()
{
    static const CPrivateFolder s_folder;
    return s_folder.strPath;
}

std::string WriteInput(const std::string& name, const uint8_t* pData, size_t cb)
{
    const std::string strPath = Folder() + "/" + name;
    FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (!fp) std::abort();
    if (cb && std::fwrite(pData, 1, cb, fp) != cb) std::abort();
    std::fclose(fp);
    return strPath;
}

bool IsPageDocument(const uint8_t* pData, size_t cb)
{
    static const uint8_t s_dosEps[] = {0xC5, 0xD0, 0xD3, 0xC6};
    if (cb >= 4 && std::memcmp(pData, s_dosEps, 4) == 0) return true;
    if (cb >= 2 && std::memcmp(pData, "%!", 2) == 0) return true;
    const size_t nScan = std::min<size_t>(cb, 1024);
    // Adding to i rather than subtracting from nScan avoids unsigned wrap when cb is below 5.
    for (size_t i = 0; i + 5 <= nScan; ++i)
        if (std::memcmp(pData + i, "%PDF-", 5) == 0) return true;
    return false;
}

bool NextPiece(const uint8_t*& p, size_t& cb, std::vector<uint8_t>& out)
{
    if (cb < 2) return false;
    // Bytes 05 00 with three left give n = 3; 00 00 gives an empty piece, still true.
    const size_t n = std::min<size_t>(size_t(p[0]) | size_t(p[1]) << 8, cb - 2);
    out.assign(p + 2, p + 2 + n);
    p += 2 + n, cb -= 2 + n;
    return true;
}

CString WriteInputWide(const std::string& name, const uint8_t* pData, size_t cb)
{
    return CString(WriteInput(name, pData, cb));
}

} // namespace kwfuzz
