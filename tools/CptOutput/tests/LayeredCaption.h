#pragma once
// A layered caption of two planes for the output worker's measurements and
// its tests of written bytes: a translucent band fades in on plane 1, a
// striped title fades in over it on plane 2 after a wait, both stay, and
// the caption fades out. Written under a mapped drive path, as the editor
// writes one; the pictures are at the caption's own size.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CString.h"
#include "platform/WinPath.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"
#include "tools/CptOutput/CptOutputSettings.h"

namespace layeredcaption {

// The band and the title, drawn in pixels of an HD picture scaled to the
// picture's size, so that a 4K caption shows the same.
inline bool WritePictures(const std::u16string& strFolder, const char16_t* pszSuffix, int nWidth, int nHeight)
{
    CKWFrameBuffer band(nWidth, nHeight, 1), title(nWidth, nHeight, 1);
    DWORD* pBand = band.GetBufferDWord();
    DWORD* pTitle = title.GetBufferDWord();
    const int nTop = nHeight * 760 / 1080, nBottom = nHeight * 1000 / 1080;
    const int nLeft = nWidth * 120 / 1920, nRight = nWidth * 1800 / 1920;
    const int nCell = std::max(1, nHeight * 24 / 1080);
    for (int y = nTop; y < nBottom; ++y)
        for (int x = nLeft; x < nRight; ++x) {
            // A band whose colour runs along it, partly transparent.
            const DWORD dwShade = DWORD(0x20 + (x - nLeft) * 0x80 / (nRight - nLeft));
            pBand[size_t(y) * size_t(nWidth) + size_t(x)] = 0xC0000000u | (dwShade << 8) | 0x30;
            // Text-like strokes with soft edges over the band.
            const int u = (x - nLeft) / nCell, v = (y - nTop) / nCell;
            if (v >= 2 && v < 8 && (u * 7 + v * 3) % 5 < 2) {
                const DWORD dwEdge = DWORD(0xFF - ((x - nLeft) % nCell) * 0x60 / nCell);
                pTitle[size_t(y) * size_t(nWidth) + size_t(x)] = (dwEdge << 24) | 0xF0F0E0u;
            }
        }
    const std::u16string strBand = strFolder + u"Lay00" + pszSuffix + u".TGA";
    const std::u16string strTitle = strFolder + u"Lay01" + pszSuffix + u".TGA";
    const std::u16string strWhole = strFolder + u"X001" + pszSuffix + u".TGA";
    return CKWTargaImage().SaveImage(strBand.c_str(), &band, 0) == 0 &&
           CKWTargaImage().SaveImage(strTitle.c_str(), &title, 0) == 0 &&
           CKWTargaImage().SaveImage(strWhole.c_str(), &band, 0) == 0;
}

inline VYR_EVENT_INFO_W Event(const std::u16string& strFileName, int nSizeCode, int nInSpeed, int nOutSpeed)
{
    VYR_EVENT_INFO_W e;
    std::memset(&e, 0, sizeof e);
    std::copy_n(strFileName.begin(), std::min<size_t>(strFileName.size(), 39), e.FileName);
    e.Use = 1;
    e.SizeCode = nSizeCode;
    e.InEffect.Type = 8;       // 2D effect
    e.InEffect.Pattern = 70;   // fade
    e.InEffect.Speed = nInSpeed;
    if (nOutSpeed > 0) {
        e.OutEffect.Type = 8;
        e.OutEffect.Pattern = 70;
        e.OutEffect.Speed = nOutSpeed;
    }
    return e;
}

inline VYR_LAYER_STEP_INFO Step(int nWait, int nValue, int nLayer1, int nEnd1, int nLayer2, int nEnd2)
{
    VYR_LAYER_STEP_INFO s{};
    s.TakeType = int16_t(nWait);
    s.TakeWait = int16_t(nValue);
    s.Plane1LayerNo = int16_t(nLayer1);
    s.Plane2LayerNo = int16_t(nLayer2);
    s.Plane1EndState = int16_t(nEnd1);
    s.Plane2EndState = int16_t(nEnd2);
    return s;
}

// Writes the caption "<strFolder>X001.dat" (strFolder ends in a
// backslash); nSizeCode 2 for HD, 4 for 4K. nWait is the frames plane 2
// waits for, which sets the caption's length. false when a file could not
// be written.
inline bool Write(const std::u16string& strFolder, int nSizeCode, int nWait)
{
    std::filesystem::create_directories(kw::MapPath(CString(strFolder.c_str())));
    const bool b4K = nSizeCode == 4;
    const char16_t* pszSuffix = b4K ? u"-4K" : u"-HD";
    if (!WritePictures(strFolder, pszSuffix, b4K ? 3840 : 1920, b4K ? 2160 : 1080)) return false;
    constexpr int kInEnd = 1, kStay = 5;   // the planes' end states
    VYR_LAYER_INFO list;
    std::memset(&list, 0, sizeof list);
    std::memcpy(list.Tag, "Lumora Lay", 10);
    list.LayerCount = 2;
    list.LayerWaitType = 1;   // waits in frames
    list.LayerStepSize = 2;
    list.Step[0] = Step(0, 0, 1, kInEnd, 0, 0);
    list.Step[1] = Step(2, int16_t(nWait), 1, kStay, 2, kInEnd);
    {
        std::ofstream out(kw::MapPath(CString((strFolder + u"CptEvLay.lay").c_str())), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&list), sizeof list);
        if (!out) return false;
    }
    const VYR_EVENT_INFO_W band = Event(u"Lay00.TGA", nSizeCode, 8, 8);
    const VYR_EVENT_INFO_W title = Event(u"Lay01.TGA", nSizeCode, 12, 8);
    VYR_EVENT_INFO_W caption = Event(u"CptEvLay.lay", nSizeCode, 8, 8);
    caption.InEffect.Type = 12;   // played by its steps
    return CVyrFiles::SaveEventInfo((strFolder + u"Lay00.DAT").c_str(), &band) == 1 &&
           CVyrFiles::SaveEventInfo((strFolder + u"Lay01.DAT").c_str(), &title) == 1 &&
           CVyrFiles::SaveEventInfo((strFolder + u"X001.dat").c_str(), &caption) == 1;
}

// The worker's settings for the caption: an HQ movie by default, at the
// caption's size; formatMode 2 is 30i top field first, 1 is 30p.
inline CCptOutputSettings Settings(const std::u16string& strFolder, const char16_t* pszExt, int nWidth, int nHeight,
                                   int nFormatMode)
{
    CCptOutputSettings s;
    s.window = 3;
    s.src = CString((strFolder + u"X001.dat").c_str());
    s.outputFolder = u"D:\\out";
    s.outputFName = u"cap";
    s.outputDigit = 5;
    s.outputStart = 0;
    s.outputExt = pszExt;
    s.formatMode = nFormatMode;
    s.sizeMode = 1;
    s.widthScale = nWidth;
    s.heightScale = nHeight;
    return s;
}

} // namespace layeredcaption
