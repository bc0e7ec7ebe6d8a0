/*
 * Writes slide and anime sequence lines from objects and loads such lines back into new objects. A
 * loader is given a line that has already been read, plus the file for whatever follows, and must
 * leave the next unrelated line in the same string. The tests check that hand-over along with the
 * column values, and what changes when legacy support is off.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

CQvoFile Reader(int nLegacy = 1)
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    qvo.SetUTF8Flag(1);
    qvo.SetIsEnableLegacySupport(nLegacy);
    return qvo;
}

// The loader hands back a raw object that the caller owns, so it goes straight into a unique_ptr.
// The cast is unchecked and relies on the line being a slide line. The "NEXT," line proves that
// the loader read on by exactly one line.
std::unique_ptr<CCptDrawSlide> ReadSlide(CQvoFile& qvo, const std::string& strLine, int nOut)
{
    CLineFile lf({strLine, "NEXT,"});
    CCptDrawObject* p = nullptr;
    EXPECT_EQ(1, qvo.LoadSlide(lf.m_strLine, &lf.m_file, &p, nOut));
    EXPECT_EQ(CString(u"NEXT,"), lf.m_strLine);
    return std::unique_ptr<CCptDrawSlide>(static_cast<CCptDrawSlide*>(p));
}

} // namespace

TEST(QvoFileSlide, SlideLineWrittenAndReadBack)
{
    CQvoFile qvo = Reader();
    CCptDrawSlide slide;
    slide.SetSlideFlag(1);
    slide.SetDstX(100.75);
    slide.SetDstY(-2.5);
    slide.SetClearColorK(0xFF);
    slide.SetClearColorR(0x12);
    slide.SetClearColorG(0x34);
    slide.SetClearColorB(0x56);
    slide.SetDstBank(3);
    slide.SetVisible(0);
    slide.SetLock(1);
    slide.SetTagName(u"名前");
    CMemFile file;
    qvo.SaveSlide(&file, &slide, 1);
    const auto lines = Lines(file);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(u"\tOUT-SLIDE,0,0,0,3,1,0,0xFF123456,0,30,100.7500,-2.5000,0.0000,0.0000,0.0000,0.0000,0.0000,0,0,1,1,"
              u"\"名前\",\"\",",
              lines[0]);

    auto p = ReadSlide(qvo, kw::Utf16ToUtf8(lines[0]), 1);
    EXPECT_EQ(1, p->GetSlideFlag());
    // The line still holds 100.7500 and -2.5000, so the fraction is lost on loading. It is cut
    // toward zero: -2.5 gives -2, where rounding down would give -3.
    EXPECT_EQ(100.0, p->GetDstX());
    EXPECT_EQ(-2.0, p->GetDstY());
    EXPECT_EQ(0xFF, p->GetClearColorK());
    EXPECT_EQ(0x12, p->GetClearColorR());
    EXPECT_EQ(0x34, p->GetClearColorG());
    EXPECT_EQ(0x56, p->GetClearColorB());
    EXPECT_EQ(0, p->GetVisible());
    EXPECT_EQ(1, p->GetLock());
    EXPECT_EQ(CString(u"名前"), p->GetTagName());

    // Without legacy support the banks, colour, destination and size are forced.
    CQvoFile modern = Reader(0);
    // The values in this line differ from the forced ones, so a column that is wrongly honoured
    // shows: the banks are 5 and 6 but load as 0 and 1, and the colour loads as zero. The
    // destination is 50 and 60, although the columns that hold it in the written line above have
    // 10 and 20.
    auto q = ReadSlide(modern, "IN-SLIDE,1,2,3,5,6,7,0xFF123456,0,0,10,20,30,40,50,60,70,", 0);
    EXPECT_EQ(0, q->GetSlideFlag());
    EXPECT_EQ(0, q->GetDstBank());
    EXPECT_EQ(1, q->GetSrcBank());
    EXPECT_EQ(0, q->GetClearColorK() | q->GetClearColorR() | q->GetClearColorG() | q->GetClearColorB());
    EXPECT_EQ(50.0, q->GetDstX());
    EXPECT_EQ(60.0, q->GetDstY());
    EXPECT_EQ(0.0, q->GetSize());
}

TEST(QvoFileSlide, AnimeLineFieldsSceneAnd3DLines)
{
    CQvoFile qvo = Reader();
    CCptDrawAnime anime;
    anime.SetSceneCnt(30);
    anime.SetVisible(0);
    anime.SetLock(1);
    CMemFile file;
    qvo.SaveAnime(&file, &anime, u"", 0);
    auto lines = Lines(file);
    ASSERT_EQ(1u, lines.size()) << "no 3D lines without a 3D id";
    EXPECT_EQ(u"\tANIME,\"\",\"\",0,30,0.0000,0.0000,1,0,0.0000,0.0000,0,0,0,1,0,0,0,0,1,1,\"\",", lines[0]);

    struct Case {
        // With 30 scenes the valid numbers are 0 to 29. A scene of -1 selects the last one, 29,
        // while 30 is past the end and falls back to 0.
        const char* pszScene;
        LONG nExpected;
    } cases[] = {{"-1", 29}, {"30", 0}, {"12", 12}};
    for (const Case& c : cases) {
        const std::string strLine = std::string("ANIME,\"a\",\"\",0,30,0,0,0,0,0,0,0,0,0,0,0,") + c.pszScene +
                                    ",0,0,1,1,\"b\",";
        // The filter line stands between the sequence and "NEXT,". If the loader left it unread,
        // the caller would meet it as a record of its own.
        CLineFile lf({strLine, "ITEM_3D_FILTER,1,2,3,", "NEXT,"});
        CCptDrawObject* p = nullptr;
        EXPECT_EQ(1, qvo.LoadAnime(lf.m_strLine, &lf.m_file, &p));
        std::unique_ptr<CCptDrawAnime> pAnime(static_cast<CCptDrawAnime*>(p));
        EXPECT_EQ(c.nExpected, pAnime->GetDispScene()) << c.pszScene;
        EXPECT_EQ(0, pAnime->GetVisible());
        EXPECT_EQ(1, pAnime->GetLock());
        EXPECT_EQ(CString(u"b"), pAnime->GetTagName2());
        EXPECT_EQ(CString(u"NEXT,"), lf.m_strLine) << "the 3D filter line belongs to the sequence";
    }
}
