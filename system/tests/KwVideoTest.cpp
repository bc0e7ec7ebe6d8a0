#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "system/base/VyrEventKind.h"

namespace {

VYR_EVENT_INFO_W EventNamed(const std::u16string& name)
{
    VYR_EVENT_INFO_W event{};
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 40), event.FileName);
    return event;
}

} // namespace

TEST(KwVideo, EventPathTypeByExtension)
{
    const struct { const char* what; std::u16string name; int scene; int playout; } cases[] = {
        {"roll", u"A001.SCD", 1, 1},
        {"zoom, lower case", u"a001.zoom", 2, 2},
        {"animation", u"A001.AnD", 3, 3},
        {"movie link", u"A001.LIK", 4, 4},
        {"3D scene, upper case", u"A001.LM3D", 5, 5},
        {"layers", u"CptEvLay.lay", 6, 6},
        {"recorder material plays as a still", u"A001.RCD", 7, 0},
        {"composite", u"A001.comp", 8, 8},
        {"still picture", u"A001.TGA", 0, 0},
        {"no extension", u"A001", 0, 0},
        {"folders before the name", u"D:\\Store\\A\\001\\A001.SCD", 1, 1},
        {"extension in the 40th character", std::u16string(36, u'x') + u".AND", 3, 3},
        {"extension past the 40th character", std::u16string(37, u'x') + u".AND", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VYR_EVENT_INFO_W event = EventNamed(c.name);
        EXPECT_EQ(VyrEventFileKind(event), c.scene);
        EXPECT_EQ(CKwVideo::GetEventPathType(&event), c.playout);
    }
}

TEST(KwVideo, SplitEventPathCutsToTheBuffers)
{
    const VYR_EVENT_INFO_W event = EventNamed(u"D:\\Store\\A\\001\\A001.SCD");
    char16_t szDrive[3], szDir[256], szName[256], szExt[256];
    CKwVideo::SplitEventPath(&event, szDrive, 3, szDir, 256, szName, 256, szExt, 256);
    EXPECT_EQ(std::u16string(szDrive), u"D:");
    EXPECT_EQ(std::u16string(szDir), u"\\Store\\A\\001\\");
    EXPECT_EQ(std::u16string(szName), u"A001");
    EXPECT_EQ(std::u16string(szExt), u".SCD");

    // Null buffers take scratch space; a part too long for its buffer
    // leaves every buffer empty.
    CKwVideo::SplitEventPath(&event, nullptr, 0, nullptr, 0, szName, 256, nullptr, 0);
    EXPECT_EQ(std::u16string(szName), u"A001");
    CKwVideo::SplitEventPath(&event, szDrive, 3, szDir, 4, szName, 256, szExt, 256);
    EXPECT_EQ(std::u16string(szName), u"");
    EXPECT_EQ(std::u16string(szExt), u"");
}
