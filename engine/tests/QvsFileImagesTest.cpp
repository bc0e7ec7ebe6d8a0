/*
 * Tests how CQvsFile gathers the image files a caption refers to. CopyImageFiles copies pictures,
 * textures and anime frames into one folder and points the objects at the copies; a name clash, a
 * missing file or a failed copy leaves the stored paths as they were. The path helpers and the
 * copy that skips identical files are tested on their own. The last test swaps the folder of
 * continuous images and back again, where a failed swap does leave changed paths until it is
 * undone. Sources and targets are in separate temporary folders, so what was copied can be seen
 * from the target alone.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/DrawInfoRecords.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "engine/tests/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// The brush starts zeroed, and that is what ends the path, because copy_n brings no terminator.
// The path must therefore be shorter than szTextureFile.
_KWK_BRUSH TextureBrush(const CString& strPath)
{
    _KWK_BRUSH brush{};
    brush.nKind = 1;
    std::copy_n(strPath.GetString(), strPath.GetLength(), brush.szTextureFile);
    return brush;
}

class QvsFileImages : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first; the document is created on top of it.
        CptDrawTextFixture::SetUp();
        m_doc.Create(1920, 1080, nullptr, 1);
    }
    CLayer& Layer() { return *m_doc.GetLayer(0); }
    // Writes a real file and returns its path, since the copy refuses a caption whose files do not
    // exist.
    CString Src(const std::string& strRel, const std::string& strData = "x")
    {
        m_src.Write(strRel, strData);
        return CString(m_src.Local(strRel));
    }
    // The layer's array holds the raw pointer. A test that empties the array has to delete the
    // objects itself.
    CCptDrawPicture* Picture(const CString& strPath)
    {
        auto* p = new CCptDrawPicture;
        p->SetFilePathOnly(strPath);
        Layer().GetObjectsArray().push_back(p);
        return p;
    }
    CString Dst(const std::string& strName) const { return m_dst.Store() + CString(strName); }

    CQvsFolder m_src, m_dst;
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
};

TEST_F(QvsFileImages, PicturesAndTexturesMoveIntoTheFolderAndOneSourceIsOneJob)
{
    const CString strA = Src("one/a.png", "AAAA");
    const CString strTex = Src("one/tex.png", "T");
    const CString strLate = Src("one/late.png", "L");
    CCptDrawPicture* p1 = Picture(strA);
    CCptDrawPicture* p2 = Picture(strA);
    // A texture in the slot after an empty one does not count.
    _KWK_DECORATE deco{};
    deco.nKind = 1;
    deco.brush = TextureBrush(strTex);
    p2->SetDecorate(&deco, 0);
    // An empty slot ends the search through the decorations, so the texture in slot 2 is neither
    // copied nor given a new path.
    _KWK_DECORATE empty{};
    p2->SetDecorate(&empty, 1);
    deco.brush = TextureBrush(strLate);
    p2->SetDecorate(&deco, 2);

    ASSERT_EQ(m_qvs.CopyImageFiles(m_dst.Store(), &m_doc), 1);
    EXPECT_EQ(m_dst.Read("a.png"), "AAAA");
    EXPECT_TRUE(m_dst.Exists("tex.png"));
    EXPECT_FALSE(m_dst.Exists("late.png"));
    EXPECT_EQ(p1->GetFilePath(), Dst("a.png"));
    EXPECT_EQ(p2->GetFilePath(), Dst("a.png"));
    EXPECT_EQ(CString(p2->GetDecorate(0).brush.szTextureFile), Dst("tex.png"));
    EXPECT_EQ(CString(p2->GetDecorate(2).brush.szTextureFile), strLate);
    EXPECT_TRUE(m_qvs.m_arrCopyImageReport.empty());
}

TEST_F(QvsFileImages, RefusalsChangeNothing)
{
    // Everything lands in one folder, so names must differ there. The comparison ignores case and
    // extension: a.png and A.jpg clash. The report has one line, and it names the second file of a
    // clash.
    const struct { const char* what; const char* first; const char* second; bool bMissing; } cases[] = {
        {"same name in two folders", "one/a.png", "two/a.png", false},
        {"same title, other extension", "one/a.png", "two/A.jpg", false},
        {"a missing file", "one/a.png", "two/b.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsFolder dst;
        // The document is shared by the cases, so the pictures of the previous one are removed;
        // left in place, they would be checked again.
        for (CCptDrawObject* p : Layer().GetObjectsArray()) delete p;
        Layer().GetObjectsArray().clear();
        const CString strFirst = Src(c.first);
        CString strSecond = Src(c.second);
        // Written first and then removed, which gives a well-formed path to a file that is not
        // there.
        if (c.bMissing) fs::remove(m_src.Local(c.second));
        CCptDrawPicture* p1 = Picture(strFirst);
        CCptDrawPicture* p2 = Picture(strSecond);
        EXPECT_EQ(m_qvs.CopyImageFiles(dst.Store(), &m_doc), 0);
        EXPECT_EQ(p1->GetFilePath(), strFirst);
        EXPECT_EQ(p2->GetFilePath(), strSecond);
        EXPECT_TRUE(fs::is_empty(dst.m_strRoot));
        ASSERT_EQ(m_qvs.m_arrCopyImageReport.size(), 1u);
        const std::u16string strLine = m_qvs.m_arrCopyImageReport[0].str();
        EXPECT_EQ(strLine, (c.bMissing ? u"× ファイルが見つかりません " : u"× ファイル名の重複 ") + strSecond.str());
    }
}

TEST_F(QvsFileImages, OneMissingAnimeFrameRefusesTheWholeCaption)
{
    Src("anim/f001.png"), Src("anim/f002.png"), Src("anim/f003.png");
    auto* pAnime = new CCptDrawAnime;
    // The path is a pattern, and the frame numbers run from the start number for the scene count:
    // 1 and 3 give f001 to f003. After the copy the object keeps the pattern, now in the new
    // folder.
    const CString strFormat = CString(m_src.Local("anim/f%03d.png"));
    pAnime->SetFilePath(strFormat);
    pAnime->SetStartNo(1);
    pAnime->SetSceneCnt(3);
    Layer().GetAnimeArray().push_back(pAnime);
    EXPECT_EQ(m_qvs.CopyImageFiles(m_dst.Store(), &m_doc), 1);
    EXPECT_TRUE(m_dst.Exists("f001.png") && m_dst.Exists("f003.png"));

    // Moved already: the next copy into the same folder has nothing to do.
    EXPECT_EQ(pAnime->GetFilePath(), Dst("f%03d.png"));
    pAnime->SetFilePath(strFormat);
    // Four scenes ask for f004.png, which was never written, so not even the three existing frames
    // are copied.
    pAnime->SetSceneCnt(4);
    CQvsFolder other;
    EXPECT_EQ(m_qvs.CopyImageFiles(other.Store(), &m_doc), 0);
    EXPECT_EQ(pAnime->GetFilePath(), strFormat);
    EXPECT_TRUE(fs::is_empty(other.m_strRoot));
}

TEST_F(QvsFileImages, AFailedCopyRewritesNothing)
{
    const CString strA = Src("one/a.png");
    CCptDrawPicture* p = Picture(strA);
    // The target folder's place is taken by a file, so nothing can be made there.
    m_dst.Write("blocker");
    // The file's path is passed as the target folder, so the failure comes while copying, after
    // the sources have been found.
    EXPECT_EQ(m_qvs.CopyImageFiles(m_dst.Store("blocker"), &m_doc), 0);
    EXPECT_EQ(p->GetFilePath(), strA);
}

TEST_F(QvsFileImages, ReplacePathIgnoresCaseAndSeparators)
{
    // The prefix matches with or without a closing backslash, and the rest of the path is appended
    // with backslashes: d:/work/img/a.png becomes R:\Copy\img\a.png. Without a match the output
    // string is left alone, also when the path is shorter than the prefix.
    const struct { const char16_t* path; const char16_t* prefix; int result; const char16_t* out; } cases[] = {
        {u"d:/work/img/a.png", u"D:\\Work", 1, u"R:\\Copy\\img\\a.png"},
        {u"D:\\WORK\\img\\a.png", u"D:\\Work\\", 1, u"R:\\Copy\\img\\a.png"},
        {u"E:\\work\\a.png", u"D:\\Work", 0, u"untouched"},
        {u"D:\\Wo", u"D:\\Work", 0, u"untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).str().size());
        CString strOut = u"untouched";
        EXPECT_EQ(CQvsFile::ReplacePath(c.path, strOut, c.prefix, u"R:\\Copy"), c.result);
        EXPECT_EQ(strOut, CString(c.out));
    }
}

TEST_F(QvsFileImages, AnIdenticalTargetIsNotCopiedAgain)
{
    const CString strSrc = Src("seq/0001.png", "NEW!");
    m_dst.Write("0001.png", "old!");
    const auto t = fs::last_write_time(m_src.Local("seq/0001.png"));
    // Both files are four bytes long and now have the same time, which is enough to count as the
    // same file. The old text still being there proves that the copy was skipped, yet the answer
    // is 1.
    fs::last_write_time(m_dst.Local("0001.png"), t);
    EXPECT_EQ(CQvsFile::IsSameFile(strSrc, Dst("0001.png")), 1);
    EXPECT_EQ(m_qvs.CopyContImageFile(strSrc, Dst("0001.png")), 1);
    EXPECT_EQ(m_dst.Read("0001.png"), "old!");

    // A second apart is another file.
    fs::last_write_time(m_dst.Local("0001.png"), t + std::chrono::seconds(1));
    EXPECT_EQ(CQvsFile::IsSameFile(strSrc, Dst("0001.png")), 0);
    // The sub folder does not exist beforehand; the copy creates it.
    EXPECT_EQ(m_qvs.CopyContImageFile(strSrc, Dst("sub/0001.png")), 1);
    EXPECT_EQ(m_dst.Read("sub/0001.png"), "NEW!");
}

TEST_F(QvsFileImages, AFailedSwapIsPointedBack)
{
    // Stored prefixes are in the store's backslash form; rooted without a
    // drive they map under $KW_ROOT, the test's own here.
    const CScopedEnv root("KW_ROOT", m_dst.Local("root"));
    CString strFolder = m_src.Store("seq"), strCopy = m_dst.Store("local");
    strFolder.Replace(u"/", u"\\");
    strCopy.Replace(u"/", u"\\");
    m_qvs.m_pLayerCtrl = &m_doc;
    m_qvs.m_strContImageFolder = strFolder;
    m_qvs.m_strContImageCopyFolder = strCopy;
    EXPECT_EQ(m_qvs.IsReplaceContImagePath(), 1);
    auto* pGroup = new CCptDrawGroup;
    pGroup->SetType(10);
    auto* pImage = new CCptDrawContImage;
    pImage->SetType(18);
    // Two of the three listed files get created. 3.png stays missing, and that is what makes the
    // swap fail.
    Src("seq/1.png"), Src("seq/2.png");
    const CString paths[] = {strFolder + u"1.png", strFolder + u"2.png", strFolder + u"3.png"};
    for (const CString& s : paths) pImage->AddFileList(s);
    pGroup->GetGroupArray().push_back(pImage);
    Layer().GetObjectsArray().push_back(pGroup);

    CQvsLogLines log;
    EXPECT_EQ(m_qvs.ReplaceContImagePath(0), 0);
    // The failed swap has already moved the first path, so a caller that gets 0 must follow with
    // ReplaceContImagePath(1) to restore the list.
    EXPECT_EQ(pImage->GetFileListData(0), strCopy + u"1.png");
    ASSERT_FALSE(m_qvs.m_arrErrorMsg.empty());

    EXPECT_EQ(m_qvs.ReplaceContImagePath(1), 1);
    // All three entries are compared, so the way back must also leave the missing file with its
    // original path.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pImage->GetFileListData(i), paths[i]);
}

} // namespace
