#include "editor/palettes/ObjectPaletteData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "raster/ImgFile.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kObjectColour = 0xFF204080;

std::string CellFileBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void PutFileBytes(const std::string& strPath, const std::string& bytes)
{
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << bytes;
}

// UTF-16LE with a byte-order mark, as the system writes its text files.
std::string Utf16Bytes(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t ch : text) {
        bytes.push_back(char(ch & 0xFF));
        bytes.push_back(char(ch >> 8));
    }
    return bytes;
}

// Moves a file's time away from now, so that a rewrite within the same
// second still counts as a change.
void AgeFile(const std::string& strPath)
{
    fs::last_write_time(strPath, fs::last_write_time(strPath) - std::chrono::hours(1));
}

// A private palette root with one page folder; no scratch file may be left.
class ObjectPaletteDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_strRoot = (fs::temp_directory_path() / ("objpal-" + std::to_string(::getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name()))
                        .string();
        fs::remove_all(m_strRoot);
        fs::create_directories(m_strRoot + "/000");
        m_page.m_strPath = CString(Page());
    }
    void TearDown() override
    {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(m_strRoot, ec))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        fs::remove_all(m_strRoot, ec);
    }
    std::string Page(int n = 0) const
    {
        char sz[8];
        std::snprintf(sz, sizeof sz, "/%03d", n);
        return m_strRoot + sz;
    }
    std::string File(int nCell, const char* pszExt, int nPage = 0) const
    {
        char sz[16];
        std::snprintf(sz, sizeof sz, "/%03d%s", nCell, pszExt);
        return Page(nPage) + sz;
    }
    // A rendered 100 x 40 rectangle in one colour.
    static std::unique_ptr<CCptDrawRect> Rectangle(const char16_t* pszTag, LONG w = 100, LONG h = 40)
    {
        auto pRect = std::make_unique<CCptDrawRect>();
        pRect->SetTagName(pszTag);
        pRect->SetWidth(w);
        pRect->SetHeight(h);
        EXPECT_EQ(pRect->GetFrameBuffer()->CreateFrameBuffer(w, h, 1), 0);
        pRect->GetFrameBuffer()->ClearCol(kObjectColour);
        return pRect;
    }
    void StoreCell(int nPos, const char16_t* pszTag)
    {
        auto pRect = Rectangle(pszTag);
        ASSERT_EQ(m_page.SetCell(nPos, pRect.get(), nullptr), 1);
    }

    std::string m_strRoot;
    CObjectPaletteData m_page;
};

TEST_F(ObjectPaletteDataTest, SetCellWritesTheFourFilesThatReadBack)
{
    auto pRect = Rectangle(u"見出し");
    ASSERT_EQ(m_page.SetCell(3, pRect.get(), nullptr), 1);

    EXPECT_EQ(CellFileBytes(File(3, ".sta")), Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,見出し,4,100,40,0"));
    EXPECT_EQ(m_page.m_strCellTitle[3], u"見出し");
    EXPECT_EQ(m_page.m_nCellKind[3], 4);
    EXPECT_EQ(m_page.m_nCellWidth[3], 100);
    EXPECT_EQ(m_page.m_nCellHeight[3], 40);
    EXPECT_EQ(m_page.m_nCellProtect[3], 0);
    EXPECT_NE(m_page.m_timeCell[3], 0);

    CKWFrameBuffer tga;
    ASSERT_EQ(CImgFile::LoadImg(CString(File(3, ".tga")).GetString(), &tga, nullptr), 0);
    ASSERT_EQ(tga.GetWidth(), 110u);
    ASSERT_EQ(tga.GetHeight(), 44u);
    const DWORD* p = tga.GetBufferDWord();
    EXPECT_EQ(p[2 * 110 + 5], kObjectColour);
    EXPECT_EQ(p[41 * 110 + 104], kObjectColour);
    EXPECT_EQ(p[2 * 110 + 4], 0u);
    EXPECT_EQ(p[1 * 110 + 5], 0u);
    EXPECT_EQ(p[42 * 110 + 104], 0u);
    EXPECT_EQ(p[41 * 110 + 105], 0u);

    // The draw object in UTF-8 item lines, which the draw-file reader takes back.
    const std::string dat = CellFileBytes(File(3, ".dat"));
    EXPECT_NE(dat.find("見出し"), std::string::npos);
    CMemFile mem(reinterpret_cast<const BYTE*>(dat.data()), UINT(dat.size()));
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CString strLine;
    ASSERT_TRUE(qvo.ReadLine(strLine, &mem));
    CCptDrawObject* pLoaded = nullptr;
    qvo.LoadItem(strLine, &mem, &pLoaded);
    std::unique_ptr<CCptDrawObject> pOwned(pLoaded);
    ASSERT_NE(pOwned, nullptr);
    EXPECT_EQ(pOwned->GetType(), 4);
    EXPECT_EQ(pOwned->GetTagName(), u"見出し");

    CCashCollection cash;
    cash.Lock();
    EXPECT_EQ(cash.LoadOutputFile(CString(File(3, ".qvd")).GetString()), 1);
    cash.Unlock();

    CObjectPaletteData again;
    again.m_strPath = m_page.m_strPath;
    ASSERT_EQ(again.ReadCell(3), 1);
    EXPECT_EQ(again.m_strCellTitle[3], u"見出し");
    EXPECT_EQ(again.m_nCellKind[3], 4);
}

TEST_F(ObjectPaletteDataTest, CellImagePackHoldsThePicturesTheObjectUses)
{
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    const CString strOldFolder = pCash->GetCashFolder();
    ASSERT_EQ(pCash->SetCashFolder(CString(m_strRoot + "/cache")), 1);
    PutFileBytes(m_strRoot + "/photo.png", "picture bytes");
    pCash->Lock();
    const CString strId = pCash->AppendFileNL(CString(m_strRoot + "/photo.png"));
    pCash->Unlock();
    CCptDrawPicture picture;
    picture.SetFilePathID(strId);
    const int nStored = m_page.SetCell(0, &picture, nullptr);
    if (!strOldFolder.IsEmpty()) pCash->SetCashFolder(strOldFolder);
    ASSERT_EQ(nStored, 1);

    CCashCollection other;
    ASSERT_EQ(other.SetCashFolder(CString(m_strRoot + "/other")), 1);
    other.Lock();
    EXPECT_EQ(other.LoadOutputFile(CString(File(0, ".qvd")).GetString()), 1);
    other.Unlock();
    EXPECT_EQ(other.CashArrayGetSize(), 1);
}

TEST_F(ObjectPaletteDataTest, SetCellWithoutPixelsStoresATransparentSquare)
{
    CCptDrawRect rect;
    ASSERT_EQ(m_page.SetCell(0, &rect, nullptr), 1);
    EXPECT_EQ(m_page.m_nCellWidth[0], 0);
    CKWFrameBuffer tga;
    ASSERT_EQ(CImgFile::LoadImg(CString(File(0, ".tga")).GetString(), &tga, nullptr), 0);
    ASSERT_EQ(tga.GetWidth(), 64u);
    ASSERT_EQ(tga.GetHeight(), 64u);
    for (DWORD i = 0; i < 64 * 64; ++i) ASSERT_EQ(tga.GetBufferDWord()[i] >> 24, 0u) << i;
}

TEST_F(ObjectPaletteDataTest, PageFileFieldsAndOrder)
{
    const struct {
        const char* what;
        std::u16string text;
        const char16_t* title;
        int lock, type;
        int pos, cell;  // one order entry to check; the others stay identity
    } cases[] = {
        {"title only", u"TITLE=\r\n", u"", 0, 0, 0, 0},
        {"all fields", u"TITLE=ニュース\r\nLOCK=1\r\nTYPE=5\r\nSORT=2,7\r\n", u"ニュース", 1, 5, 1, 6},
        {"position beyond 100", u"TITLE=x\r\nSORT=101,5\r\n", u"x", 0, 0, 99, 99},
        {"cell 0", u"TITLE=x\r\nSORT=3,0\r\n", u"x", 0, 0, 2, 2},
        {"last cell first", u"TITLE=x\r\nSORT=1,100\r\n", u"x", 0, 0, 0, 99},
        {"names in any case", u"title=y\r\nsort=1,100\r\nLock=1\r\n", u"y", 1, 0, 0, 99},
        {"comments and strangers", u"/TITLE=no\r\nTITLE=z\r\nCOLOR=3\r\n", u"z", 0, 0, 5, 5},
        {"numbers that are none", u"TITLE=q\r\nLOCK=abc\r\nSORT=x,y\r\n", u"q", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutFileBytes(Page() + "/page.txt", Utf16Bytes(c.text));
        CObjectPaletteData page;
        page.m_strPath = m_page.m_strPath;
        ASSERT_EQ(page.LoadPageInfo(), 1);
        EXPECT_EQ(page.m_strTitle, c.title);
        EXPECT_EQ(page.m_nLock, c.lock);
        EXPECT_EQ(page.m_nType, c.type);
        EXPECT_EQ(page.PosToCell(c.pos), c.cell);
        for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
            if (i == c.pos) continue;
            EXPECT_EQ(page.m_nOrder[i], i) << i;
        }
        EXPECT_NE(page.m_timePage, 0);
    }
    fs::remove(Page() + "/page.txt");
    EXPECT_EQ(m_page.LoadPageInfo(), 0);
    m_page.m_strPath = CString(m_strRoot + "/missing");
    EXPECT_EQ(m_page.LoadPageInfo(), 0);
}

TEST_F(ObjectPaletteDataTest, SavedPageFileReadsBackWithCommaTitles)
{
    m_page.m_strTitle = u"朝";
    m_page.m_nLock = 1;
    m_page.m_nType = 2;
    m_page.m_nOrder[0] = 4;
    m_page.m_nOrder[4] = 0;
    ASSERT_EQ(m_page.SavePageInfo(), 1);
    std::u16string expected = u"TITLE=朝\r\nLOCK=1\r\nTYPE=2\r\n";
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
        const int nCell = i == 0 ? 4 : i == 4 ? 0 : i;
        expected += u"SORT=" + CString(std::to_string(i + 1)) + u"," + CString(std::to_string(nCell + 1)) + u"\r\n";
    }
    EXPECT_EQ(CellFileBytes(Page() + "/page.txt"), Utf16Bytes(expected));

    const char16_t* titles[] = {u"a,b", u"say \"hi\", then", u"plain"};
    for (const char16_t* pszTitle : titles) {
        SCOPED_TRACE(CString(pszTitle).ToUtf8());
        m_page.m_strTitle = pszTitle;
        ASSERT_EQ(m_page.SavePageInfo(), 1);
        CObjectPaletteData page;
        page.m_strPath = m_page.m_strPath;
        ASSERT_EQ(page.LoadPageInfo(), 1);
        EXPECT_EQ(page.m_strTitle, pszTitle);
        EXPECT_EQ(page.PosToCell(0), 4);

        const std::string strSta = File(9, ".sta");
        ASSERT_EQ(CObjectPaletteData::WriteCellLine(CString(strSta), pszTitle, 30, 20, 6, 1), 1);
        ASSERT_EQ(page.ReadCell(9), 1);
        EXPECT_EQ(page.m_strCellTitle[9], pszTitle);
        EXPECT_EQ(page.m_nCellKind[9], 6);
        EXPECT_EQ(page.m_nCellHeight[9], 20);
        EXPECT_EQ(page.m_nCellProtect[9], 1);
    }
    // The folder is made when missing.
    m_page.m_strPath = CString(Page(7));
    EXPECT_EQ(m_page.SavePageInfo(), 1);
    EXPECT_TRUE(fs::exists(Page(7) + "/page.txt"));
}

TEST_F(ObjectPaletteDataTest, CellLineFiles)
{
    const struct {
        const char* what;
        std::string bytes;
        int result, kind, width, protect;
        const char16_t* title;
    } cases[] = {
        {"stored line", Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,t,4,100,40,1"), 1, 4, 100, 1, u"t"},
        {"UTF-8 with mark", "\xEF\xBB\xBFOBJECT_PALETTE_CELL,QVO4,OBJECT,\xE9\x9B\xA8,2,5,6,0", 1, 2, 5, 0, u"雨"},
        {"kind 0 is an empty cell", Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,t,0,1,1,0"), 1, 0, 1, 0, u"t"},
        {"numbers that are none", Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,t,x,,y"), 1, 0, 0, 0, u"t"},
        {"first word in lower case", Utf16Bytes(u"object_palette_cell,QVO4,OBJECT,t,4,1,1,0"), 0, -1, -1, -1, u"old"},
        {"other version", Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO3,OBJECT,t,4,1,1,0"), 0, -1, -1, -1, u"old"},
        {"empty file", "", 0, -1, -1, -1, u"old"},
        {"mark only", "\xFF\xFE", 0, -1, -1, -1, u"old"},
        {"too large", Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,") + std::string(70000, 'a'), 0, -1, -1, -1,
         u"old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutFileBytes(File(1, ".sta"), c.bytes);
        m_page.m_strCellTitle[1] = u"old";
        m_page.m_nCellKind[1] = m_page.m_nCellWidth[1] = m_page.m_nCellProtect[1] = -1;
        EXPECT_EQ(m_page.ReadCell(1), c.result);
        EXPECT_EQ(m_page.m_strCellTitle[1], c.title);
        EXPECT_EQ(m_page.m_nCellKind[1], c.kind);
        EXPECT_EQ(m_page.m_nCellWidth[1], c.width);
        EXPECT_EQ(m_page.m_nCellProtect[1], c.protect);
    }
    fs::remove(File(1, ".sta"));
    EXPECT_EQ(m_page.ReadCell(1), 0);
    EXPECT_EQ(m_page.ReadCell(100), 0);
    EXPECT_EQ(m_page.ReadCell(-1), 0);
}

TEST_F(ObjectPaletteDataTest, ThumbnailsFitOrScaleOnTheChecker)
{
    // Cell 1: a 20 x 20 picture; cell 2: 176 x 44; both opaque white.
    const struct { int cell; LONG w, h; } pictures[] = {{1, 20, 20}, {2, 176, 44}};
    for (const auto& p : pictures) {
        CKWFrameBuffer fb(p.w, p.h, 1);
        fb.ClearCol(0xFFFFFFFF);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, CString(File(p.cell, ".tga")).GetString()), 0);
        ASSERT_EQ(CObjectPaletteData::WriteCellLine(CString(File(p.cell, ".sta")), u"p", p.w, p.h, 4, 0), 1);
        ASSERT_EQ(m_page.ReadCell(p.cell), 1);
    }
    const auto at = [](CKWFrameBuffer* pFb, int x, int y) { return pFb->GetBufferDWord()[y * 88 + x]; };

    CKWFrameBuffer* pFit = m_page.GetThumbnail(1, 88, 44);
    ASSERT_NE(pFit, nullptr);
    ASSERT_EQ(pFit->GetWidth(), 88u);
    ASSERT_EQ(pFit->GetHeight(), 44u);
    EXPECT_EQ(at(pFit, 34, 12), 0xFFFFFFFFu);
    EXPECT_EQ(at(pFit, 53, 31), 0xFFFFFFFFu);
    EXPECT_EQ(at(pFit, 33, 12), 0xFF8C8C8Cu);   // square (3, 1)
    EXPECT_EQ(at(pFit, 54, 31), 0xFF8C8C8Cu);   // square (5, 3)
    EXPECT_EQ(at(pFit, 54, 29), 0xFF5A5A5Au);   // square (5, 2)
    EXPECT_EQ(at(pFit, 0, 0), 0xFF8C8C8Cu);
    EXPECT_EQ(at(pFit, 10, 0), 0xFF5A5A5Au);
    EXPECT_EQ(m_page.GetThumbnail(1, 88, 44), pFit);
    // The cache answers without the file.
    fs::remove(File(1, ".tga"));
    EXPECT_EQ(m_page.GetThumbnail(1, 88, 44), pFit);
    EXPECT_EQ(m_page.GetThumbnail(1, 40, 40), nullptr);

    CKWFrameBuffer* pScaled = m_page.GetThumbnail(2, 88, 44);
    ASSERT_NE(pScaled, nullptr);
    ASSERT_EQ(pScaled->GetWidth(), 88u);
    ASSERT_EQ(pScaled->GetHeight(), 44u);
    for (int x : {0, 43, 87}) {
        EXPECT_EQ(at(pScaled, x, 11), 0xFFFFFFFFu) << x;
        EXPECT_EQ(at(pScaled, x, 32), 0xFFFFFFFFu) << x;
        EXPECT_NE(at(pScaled, x, 9), 0xFFFFFFFFu) << x;
        EXPECT_NE(at(pScaled, x, 34), 0xFFFFFFFFu) << x;
    }
    EXPECT_EQ(m_page.GetThumbnail(5, 88, 44), nullptr);    // empty cell
}

TEST_F(ObjectPaletteDataTest, RefreshFollowsTheDisk)
{
    m_page.m_strTitle = u"p";
    ASSERT_EQ(m_page.SavePageInfo(), 1);
    m_page.m_bLoaded = 1;
    StoreCell(0, u"a");
    StoreCell(1, u"b");
    EXPECT_EQ(m_page.Refresh(), 0);     // its own writes are no news

    // Another editor's rewrite of a line is read.
    ASSERT_EQ(CObjectPaletteData::WriteCellLine(CString(File(1, ".sta")), u"c", 100, 40, 4, 0), 1);
    AgeFile(File(1, ".sta"));
    EXPECT_EQ(m_page.Refresh(), 1);
    EXPECT_EQ(m_page.m_strCellTitle[1], u"c");
    EXPECT_EQ(m_page.Refresh(), 0);

    fs::remove(File(1, ".tga"));
    EXPECT_EQ(m_page.Refresh(), 0);
    fs::remove(File(1, ".sta"));
    EXPECT_EQ(m_page.Refresh(), 1);
    EXPECT_EQ(m_page.m_nCellKind[1], 0);
    EXPECT_EQ(m_page.m_strCellTitle[1], u"");

    // A missing page.txt is one change, not one at every check.
    fs::remove(Page() + "/page.txt");
    EXPECT_EQ(m_page.Refresh(), 1);
    EXPECT_EQ(m_page.m_strTitle, u"");
    EXPECT_EQ(m_page.Refresh(), 0);
    PutFileBytes(Page() + "/page.txt", Utf16Bytes(u"TITLE=back\r\n"));
    EXPECT_EQ(m_page.Refresh(), 1);
    EXPECT_EQ(m_page.m_strTitle, u"back");

    fs::remove_all(Page());
    EXPECT_EQ(m_page.Refresh(), 1);
    EXPECT_TRUE(m_page.m_strPath.IsEmpty());
    EXPECT_EQ(m_page.m_nCellKind[0], 0);
    EXPECT_EQ(m_page.Refresh(), 0);

    // A page that was never loaded keeps its path when its folder goes.
    CObjectPaletteData unloaded;
    unloaded.m_strPath = CString(m_strRoot + "/gone");
    EXPECT_EQ(unloaded.Refresh(), 0);
    EXPECT_FALSE(unloaded.m_strPath.IsEmpty());
}

TEST_F(ObjectPaletteDataTest, FailedOverwriteKeepsTheOldCell)
{
    StoreCell(2, u"old");
    const char* exts[] = {".sta", ".dat", ".qvd", ".tga"};
    std::string before[4];
    for (int i = 0; i < 4; ++i) before[i] = CellFileBytes(File(2, exts[i]));
    fs::permissions(File(2, ".qvd"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    auto pNew = Rectangle(u"new", 30, 30);
    EXPECT_EQ(m_page.SetCell(2, pNew.get(), nullptr), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CellFileBytes(File(2, exts[i])), before[i]) << exts[i];
    EXPECT_EQ(m_page.m_strCellTitle[2], u"old");
    EXPECT_EQ(m_page.m_nCellKind[2], 4);
}

TEST_F(ObjectPaletteDataTest, CopyAndProtectRewriteTheCell)
{
    fs::create_directories(Page(1));
    CObjectPaletteData source;
    source.m_strPath = CString(Page(1));
    auto pRect = Rectangle(u"他のページ");
    ASSERT_EQ(source.SetCell(7, pRect.get(), nullptr), 1);

    m_page.m_nOrder[0] = 5;
    ASSERT_EQ(m_page.CopyCell(0, CString(Page(1)), 7), 1);
    for (const char* pszExt : {".sta", ".dat", ".qvd", ".tga"})
        EXPECT_EQ(CellFileBytes(File(5, pszExt)), CellFileBytes(File(7, pszExt, 1))) << pszExt;
    EXPECT_EQ(m_page.m_strCellTitle[5], u"他のページ");
    EXPECT_EQ(m_page.m_nCellKind[5], 4);

    // A missing source changes nothing.
    EXPECT_EQ(m_page.CopyCell(0, CString(Page(1)), 8), 0);
    EXPECT_EQ(m_page.m_strCellTitle[5], u"他のページ");
    EXPECT_EQ(m_page.CopyCell(0, CString(Page(1)), 100), 0);

    ASSERT_EQ(m_page.SetCellProtect(0, 1), 1);
    EXPECT_EQ(m_page.m_nCellProtect[5], 1);
    EXPECT_EQ(CellFileBytes(File(5, ".sta")), Utf16Bytes(u"OBJECT_PALETTE_CELL,QVO4,OBJECT,他のページ,4,100,40,1"));
}

} // namespace
