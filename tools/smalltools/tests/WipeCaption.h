#pragma once
// A scene-store caption for the movie maker's tests: the item record and
// a 64 x 36 still, wiped in over 60 sixtieths.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"
#include "raster/ImgFile.h"
#include "system/base/VyrFiles.h"

// Writes "<root>/Caption/A/001/W001.*"; the caption's path, empty when a
// file could not be written.
inline std::string WriteWipeCaption(const std::string& strRoot)
{
    const std::string strFolder = strRoot + "/Caption/A/001";
    std::filesystem::create_directories(strFolder);
    const std::string strBase = strFolder + "/W001";
    VYR_EVENT_INFO_W info{};
    const std::u16string strTitle = u"Wipe";
    std::copy(strTitle.begin(), strTitle.end(), info.Title);
    const std::u16string strStill = kw::Utf8ToUtf16(strBase + "-HD.tga");
    std::copy(strStill.begin(), strStill.end(), info.FileName);
    info.SizeCode = 2;
    info.AnimeStartWaitMode = 2;
    info.InEffect.Type = 2;
    info.InEffect.Speed = 60;
    if (CVyrFiles::SaveEventInfo(kw::Utf8ToUtf16(strBase + ".dat").c_str(), &info) != 1) return std::string();
    CKWFrameBuffer fb(64, 36, 1);
    fb.ClearCol(0xFF204060);
    CImgFile img;
    if (img.SaveImage(&fb, kw::Utf8ToUtf16(strBase + "-HD.tga").c_str()) != 0) return std::string();
    std::ofstream(strBase + ".qvo", std::ios::binary);
    return strBase + ".qvo";
}
