// A caption folder as the caption output object loads it: the caption's
// picture of its format and the entrance's and exit's slide records. The
// first byte picks the caption's extension, the second its format and
// whether either effect is a slide; then up to three pieces, each a 16-bit
// little-endian length and its bytes: the picture, the in-slides and the
// out-slides. No scene objects are connected.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "system/base/VyrFiles.h"
#include "system/output/OutputCapto.h"

namespace {

void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    kwfuzz::WriteInput(name, bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 2) return 0;
    static const char* const s_ext[] = {".tga", ".RCD", ".lm3d", ".SCD", ".COMP"};
    static const char* const s_suffix[] = {".tga", "-SD.tga", "-HD.tga", "-HD.tga", "-4K.tga", "-8K.tga"};
    const int nKind = pData[0] % 5, nFlags = pData[1], nFormat = (nFlags & 7) % 6;
    pData += 2, cb -= 2;

    static const std::string s_folder = kwfuzz::Folder();
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);

    std::vector<uint8_t> picture, slideIn, slideOut;
    kwfuzz::NextPiece(pData, cb, picture);
    kwfuzz::NextPiece(pData, cb, slideIn);
    kwfuzz::NextPiece(pData, cb, slideOut);
    Write(std::string("A001") + s_suffix[nFormat], picture);
    Write("CptEvIn.SLD", slideIn);
    Write("CptEvOut.SLD", slideOut);

    CVyrFiles::SetRetry(1, 0);
    // An HD line with a frame of 64 x 36: the readers and the conversions
    // between formats run as on any line, each picture scaled into the
    // line's own frame (the down-conversions into SD, whose rectangles are
    // fixed at the SD size, are left to the unit tests), so an input costs
    // its reading rather than the scaling of a whole frame.
    static COutputCapto* s_pCapto = [] {
        auto* p = new COutputCapto;
        p->m_nOutputFormat = 2;
        p->m_nOutputWidth = 64;
        p->m_nOutputHeight = 36;
        return p;
    }();
    VYR_EVENT_INFO event{};
    const std::string strName = std::string("A001") + s_ext[nKind];
    std::copy(strName.begin(), strName.end(), event.FileName);
    event.SizeCode = nFormat;
    event.InEffect.Type = (nFlags & 0x10) ? 6 : 1;
    event.OutEffect.Type = (nFlags & 0x20) ? 6 : 0;
    s_pCapto->m_b3DSupport = (nFlags & 0x40) == 0;
    const CString strPath(s_folder + "/" + strName);
    s_pCapto->Load(&event, strPath.GetString());
    return 0;
}
