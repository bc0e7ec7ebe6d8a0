// The cut-out record file as the draw control library reads it: short
// files, the name of the record beside a caption, and the bounded names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows3d/CptDrawCtrl/CroppingRecord.h"
#include "windows3d/tests/CroppingTestSupport.h"

namespace {

// The 256-byte header alone is no record: at least one byte of the first slot must have been read.
// The byte count is therefore what tells a usable read from an empty one.
TEST(CroppingRecord, AReadIsAValidRecordOnlyPastTheHeaderAndZeroFilledAfterTheFile)
{
    CCroppingFolder folder;
    const struct { const char* what; size_t nBytes; bool bValid; } cases[] = {
        {"empty file", 0, false},
        {"header only", 256, false},
        {"one byte past the header", 257, true},
        {"whole record", sizeof(VYR_EX3D_INFO), true},
        {"longer than a record", sizeof(VYR_EX3D_INFO) + 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes(c.nBytes, '\x5A');
        if (c.nBytes > 256) bytes[256] = 1;   // the first slot's used flag, low byte
        folder.Write("A001.ex3D", bytes);
        VYR_EX3D_INFO* pInfo = new VYR_EX3D_INFO;
        // Filled with a non-zero pattern so that bytes the reader leaves untouched show up. With
        // 257 bytes in the file, Use equals 1 only if its upper bytes were cleared, and the last
        // name of the last page checks the far end.
        std::memset(pInfo, 0xEE, sizeof(*pInfo));
        const size_t nRead = ReadEx3DFile(folder.Wide("A001.ex3D"), pInfo);
        // A file 10 bytes longer than the record still counts as one record, as the read stops at
        // the structure's size.
        EXPECT_EQ(nRead, std::min(c.nBytes, sizeof(VYR_EX3D_INFO)));
        EXPECT_EQ(IsValidEx3DRead(nRead), c.bValid);
        if (c.nBytes == 257) {
            EXPECT_EQ(pInfo->Track[0].Entry[0].Use, 1);   // the rest of the field reads as zeros
            EXPECT_EQ(pInfo->Track[5].Name[99][127], 0);
        }
        delete pInfo;
    }
    VYR_EX3D_INFO info;
    // A missing file gives the same 0 as an empty one, which the validity check above rejects.
    EXPECT_EQ(ReadEx3DFile(folder.Wide("none.ex3D"), &info), 0u);
}

// The comparison is exact, so the path must carry the extension as the file on disk spells it.
// C001 has no record, which leaves the default spelling.
TEST(CroppingRecord, TheRecordBesideACaptionIsFoundInAnyCaseAndNewOnesAreEx3D)
{
    CCroppingFolder folder;
    folder.Write("A001.ex3d", std::string(300, '\0'));   // as the engine writes it
    folder.Write("B001.EX3D", std::string(300, '\0'));
    const struct { const char* dat; const char* want; } cases[] = {
        {"A001.DAT", "A001.ex3d"},
        {"B001.DAT", "B001.EX3D"},
        {"C001.DAT", "C001.ex3D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dat);
        EXPECT_EQ(Ex3DPathOf(folder.Wide(c.dat)), folder.Wide(c.want));
    }
}

TEST(CroppingRecord, TheFilesOfACaptionAreNamedAfterItsBaseName)
{
    // Only the extension is dropped and the tail is joined on unchanged, so it must bring its own
    // dot: "2.lm3d" turns A001 into A0012.lm3d.
    const CString strEx3D(u"D:\\Caption\\A\\001\\A001.ex3d");
    const struct { const char16_t* tail; const char16_t* want; } cases[] = {
        {u".lm3d", u"D:\\Caption\\A\\001\\A001.lm3d"},
        {u"2.lm3d", u"D:\\Caption\\A\\001\\A0012.lm3d"},
        {u".DAT", u"D:\\Caption\\A\\001\\A001.DAT"},
        {u".iolock", u"D:\\Caption\\A\\001\\A001.iolock"},
        {u"-HD.TGA", u"D:\\Caption\\A\\001\\A001-HD.TGA"},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptionFilePath(strEx3D, c.tail), CString(c.want));
}

TEST(CroppingRecord, NamesAreReadWithinTheirSlotAndCut)
{
    char16_t slot[VYR_EX3D_NAME_CHARS];
    for (char16_t& ch : slot) ch = u'字';   // no terminator anywhere
    EXPECT_EQ(Ex3DSlotName(slot, 50).GetLength(), 50);
    // The slot size wins over a larger limit, so asking for 1000 does not read past the array.
    EXPECT_EQ(Ex3DSlotName(slot, 1000).GetLength(), VYR_EX3D_NAME_CHARS);
    slot[3] = 0;
    EXPECT_EQ(Ex3DSlotName(slot, 50), CString(u"字字字"));

    VYR_EX3D_INFO info;
    // Every 16-bit unit becomes 0x4141, never zero, so only the bound can end the name.
    std::memset(&info, 0x41, sizeof(info));   // a name of 100 units and no terminator
    EXPECT_EQ(Ex3DTargetName(info).GetLength(), 100);
}

} // namespace
