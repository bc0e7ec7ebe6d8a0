// A caption of the scene store opened from its files: the input's first
// 512 bytes as the event record, the next 310 as the roll record, the next
// 300 as the movie link and the rest as the caption, roll and tile
// pictures; asked how it would open, then opened with and without forcing
// the draw file (which is never there, so the picture, roll, movie and
// new-canvas openings are reached).

#include <algorithm>
#include <cstdint>

#include "engine/layers/LayerCtrl.h"
#include "engine/scenestore/QvsFile.h"
#include "fuzz/FuzzSupport.h"
#include "system/base/VyrRecords.h"

namespace {

void WritePart(const char* pszName, const uint8_t* pData, size_t cb, size_t& nAt, size_t nWant)
{
    const size_t n = std::min(nWant, cb - nAt);
    kwfuzz::WriteInput(pszName, pData + nAt, n);
    nAt += n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    size_t nAt = 0;
    WritePart("A001.dat", pData, cb, nAt, 512);
    WritePart("A001.SCD", pData, cb, nAt, 310);
    WritePart("A001.lik", pData, cb, nAt, 300);
    for (const char* pszName : {"A001.TGA", "A001-HD.TGA", "A001-HR.tga", "A001-VR00.tga", "A001-VR01.tga"})
        kwfuzz::WriteInput(pszName, pData + nAt, cb - nAt);
    const CString strPath = CString(kwfuzz::Folder() + "/A001.qvo");
    CLayerCtrl doc;
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    (void)qvs.CheckOpenDat(strPath);
    for (int bForce = 0; bForce < 2; ++bForce) {
        VYR_EVENT_INFO_W event{};
        CString strError;
        (void)qvs.OpenDat(strPath, &event, bForce, strError);
    }
    return 0;
}
