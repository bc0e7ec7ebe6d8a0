// The file, image and format commands of the facade, on documents made in
// the test and on the sample caption, with the journal lines they write.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/LogLines.h"
#include "platform/FontSetup.h"
#include "system/base/VyrRecords.h"

namespace {

// Both inputs of these tests, sample.qvo and logo.png, are read from here. SetUp also hands the
// folder to the commands as their relative path.
const std::string kSampleFolder = std::string(KW_SOURCE_DATA_DIR) + "/captions";

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error, so callers check for content before comparing: two missing files would
// otherwise count as equal.
std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own temporary folder as KW_ROOT. The default format and the relative path are
// static state shared by all commands, so TearDown puts them back for the next test.
class CFileCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so it needs a writable buffer. m_strRoot takes
        // the name only after the call has succeeded.
        std::string tmpl = ::testing::TempDir() + "kwfilecmdtest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strRoot = tmpl;
        // An empty string stands for a variable that was not set, and TearDown then unsets it. The
        // value has to be taken before setenv replaces it.
        m_strOldRoot = std::getenv("KW_ROOT") ? std::getenv("KW_ROOT") : "";
        ::setenv("KW_ROOT", m_strRoot.c_str(), 1);
        // Saved before the tests change it: they set 2, and a format change moves it to 3.
        m_nDefaultFormat = CCptDrawCommand::s_DefaultFormat;
        CCptDrawCommand::s_DefaultFormat = 2;
        CCptDrawCommand::SetRelativePath(1, CString(kSampleFolder.c_str()).GetString());
    }
    void TearDown() override
    {
        // Every command hands the engine's font-size convention to the
        // draw-file reader; the reader's own start value comes back.
        CQvoFile::SetConvFontSizeSelToHeight(0);
        CCptDrawCommand::s_DefaultFormat = m_nDefaultFormat;
        CCptDrawCommand::SetRelativePath(0, u"");
        if (m_strOldRoot.empty()) ::unsetenv("KW_ROOT");
        else ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        std::filesystem::remove_all(m_strRoot);
    }
    // Returns a temporary, so the pointer from Path(x).GetString() is good only until the end of
    // the statement that uses it.
    CString Path(const char* pszName) const { return CString((m_strRoot + "/" + pszName).c_str()); }

    std::string m_strRoot, m_strOldRoot;
    int m_nDefaultFormat = 2;
};

TEST_F(CFileCommandTest, OpenNewKeepsA1280CanvasAndOtherwiseTakesTheDefaultFormat)
{
    CCptDrawCommand::s_DefaultFormat = 2;
    const struct {
        double dWidth, dHeight;
        // 1280 by 720 is kept as it is. 1000 by 500 is replaced by the size of default format 2,
        // which is 1920 by 1080.
        UINT nWidth, nHeight;
    } cases[] = {{1280, 720, 1280, 720}, {1000, 500, 1920, 1080}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dWidth);
        CCptDrawCommand cmd;
        // Size and title are set before OpenNew, because the test is about what a new document
        // keeps from the old one: perhaps the size, never the title.
        cmd.GetLayerCtrl()->SetBaseWidth(c.dWidth);
        cmd.GetLayerCtrl()->SetBaseheight(c.dHeight);
        cmd.GetLayerCtrl()->SetTitle(u"old");
        ASSERT_NE(cmd.OpenNew(), 0);
        EXPECT_EQ(cmd.GetBaseWidth(), c.nWidth);
        EXPECT_EQ(cmd.GetBaseHeight(), c.nHeight);
        EXPECT_EQ(cmd.GetLayerCtrl()->GetTitle(), CString());
        ASSERT_EQ(cmd.GetLayerCtrl()->GetLayerCount(), 1);
        EXPECT_EQ(cmd.GetLayerCtrl()->GetLayer(0)->Get3DStandbyFrame(), CCptDrawCommand::s_3DStandbyFrame);
    }
}

TEST_F(CFileCommandTest, SampleRoundTripsByteForByteAndAMissingFileLeavesItsText)
{
    CCptDrawCommand cmd;
    ASSERT_NE(cmd.OpenQvo(CString((kSampleFolder + "/sample.qvo").c_str()).GetString(), 0), 0);
    EXPECT_TRUE(cmd.GetErrorMessage().IsEmpty());
    // A marker entry: a save that cleared the list or added to it would show.
    CStringArray errors{u"stale"};
    ASSERT_EQ(cmd.SaveQvo(Path("first.qvo").GetString(), 0, errors), 1);
    EXPECT_EQ(errors, CStringArray{u"stale"});  // untouched on success

    // A second command loads what the first one wrote and saves it again. The comparison is
    // between these two saved files, not with the shipped sample.
    CCptDrawCommand again;
    ASSERT_NE(again.OpenQvo(Path("first.qvo").GetString(), 0), 0);
    ASSERT_EQ(again.SaveQvo(Path("second.qvo").GetString(), 0, errors), 1);
    const std::string first = ReadAll(m_strRoot + "/first.qvo");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ReadAll(m_strRoot + "/second.qvo"), first);

    // Created after the earlier opens, so the first line it holds belongs to the open of the
    // missing file. The flag 1 passed there is journalled as TRUE.
    CLogLines log;
    EXPECT_EQ(again.OpenQvo(Path("missing.qvo").GetString(), 1), 0);
    EXPECT_FALSE(again.GetErrorMessage().IsEmpty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], u"Command|OpenQvo( " + std::u16string(Path("missing.qvo").GetString()) + u", TRUE )|001");
}

TEST_F(CFileCommandTest, OpenQvoLoadsWhatItCanAndSaysWhatItRefused)
{
    // A caption of a text and a rectangle, the text's run grown past the
    // limit on characters: the caption opens with the rectangle, and the
    // command's error text names the refused text.
    CCptDrawCommand writer;
    ASSERT_NE(writer.OpenNew(), 0);
    CLayerCtrl* pDoc = writer.GetLayerCtrl();
    auto* pText = new CCptDrawText();
    pText->AddText(u"A");
    // The error text quotes this tag in corner brackets, which is how the test recognises the
    // refused object.
    pText->SetTagName(u"roll");
    pDoc->GetLayer(0)->AddObject2(pText);
    pDoc->GetLayer(0)->AddObject2(new CCptDrawRect());
    CStringArray errors;
    ASSERT_EQ(writer.SaveQvo(Path("big.qvo").GetString(), 0, errors), 1);
    std::string bytes = ReadAll(m_strRoot + "/big.qvo");
    // The pattern starts at nRun: nine characters of TEXT_DATA, a comma and a quote take offsets 0
    // to 10, so the letter A stands at nRun + 11 and is the one byte replaced below.
    const size_t nRun = bytes.find("TEXT_DATA,\"A\"");
    ASSERT_NE(nRun, std::string::npos);
    std::string strRun;
    // The loop includes the limit itself, so the run is kTextCharsMax + 1 characters long, just
    // one too many.
    for (int i = 0; i <= kw::limits::kTextCharsMax; ++i) strRun += "字";
    bytes.replace(nRun + 11, 1, strRun);
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before OpenQvo reads it.
    std::ofstream(m_strRoot + "/big.qvo", std::ios::binary | std::ios::trunc) << bytes;

    CCptDrawCommand cmd;
    // A partly refused caption still counts as opened; the refusal shows only in the object count
    // and the error message.
    ASSERT_NE(cmd.OpenQvo(Path("big.qvo").GetString(), 0), 0);
    const auto& objects = cmd.GetLayerCtrl()->GetLayer(0)->GetObjectsArray();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetType(), 4);
    EXPECT_NE(cmd.GetErrorMessage().Find(u"「roll」"), -1);
}

TEST_F(CFileCommandTest, CommandsJournalTheirLineBeforeTheyAct)
{
    // One command serves all cases in turn. The title and tag that two of them set must survive
    // the later ones, since they are checked after the loop.
    CCptDrawCommand cmd;
    ASSERT_NE(cmd.OpenNew(), 0);
    // The journal gives the size of this record, 672 bytes, and not its contents.
    VYR_EVENT_INFO_W info{};
    CStringArray errors;
    int dx = 0, dy = 0;
    // An empty line marks a call that must write no journal entry. The file paths lead nowhere on
    // purpose: for most cases only the journal line counts, not the result.
    const struct {
        const char* what;
        std::function<void()> run;
        std::u16string line;
    } cases[] = {
        {"append data", [&] { EXPECT_EQ(cmd.AppendDat(u"D:\\a.dat", 3, 4), 0); }, u"AppendDat( D:\\a.dat, 3, 4 )"},
        {"open lay", [&] { cmd.OpenLay(u"/nowhere/x.lay"); }, u"OpenLay( /nowhere/x.lay )"},
        {"open data", [&] { cmd.OpenDat(u"/nowhere/x.dat", &info, 1); }, u"OpenDat( /nowhere/x.dat, 672byte, 1 )"},
        {"open autotext", [&] { cmd.OpenDatAutotext(u"/nowhere/x.dat", &info); },
         u"OpenDatAutotext(/nowhere/x.dat, 672byte)"},
        {"check open", [&] { cmd.CheckOpenDat(u"/nowhere/x.dat"); }, u"CheckOpenDat( /nowhere/x.dat )"},
        {"append qvo", [&] { cmd.AppendQvo(u"/nowhere/x.qvo", -1, 2); }, u"AppendQvo( /nowhere/x.qvo, -1, 2 )"},
        {"append layer", [&] { cmd.AppendLayerQvo(u"/nowhere/x.qvo"); }, u"AppendLayerQvo( /nowhere/x.qvo )"},
        {"save image", [&] { cmd.SaveImage(u"/nowhere/x", 1, errors); }, u"SaveImage( /nowhere/x, TRUE )"},
        {"save data", [&] { cmd.SaveDat(u"/nowhere/", 1, 2, &info, nullptr, errors); },
         u"SaveDat( /nowhere/, 1, 2, 672byte )"},
        {"save data two paths", [&] { cmd.SaveDat(u"/nowhere/", u"N", 1, 2, &info, &info, errors); },
         u"SaveDat( /nowhere/, N, 1, 2, 672byte )"},
        {"load file", [&] { cmd.LoadFile(nullptr); }, u"LoadFile( 0x00000000 )"},
        {"title", [&] { cmd.SetCaptoTitle(u"T\r\n1"); }, u"SetCaptoTitle( T  1 )"},
        {"tag 1", [&] { cmd.SetScreenTagName1(9, u"nine"); }, u"SetScreenTagName1( 9, nine )"},
        {"tag 2 out of range", [&] { cmd.SetScreenTagName2(10, u"ten"); }, u"SetScreenTagName2( 10, ten )"},
        {"embed", [&] { cmd.ChangePixEmbeded(0); }, u"ChangePixEmbeded( FALSE )"},
        {"format", [&] { cmd.ChangeCaptoFormat(cmd.GetVideoType(), 1); }, u"ChangeCaptoFormat( 2, 1 )"},
        {"no journal", [&] { cmd.GetViewImage(0, 0, dx, dy, 0); }, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLogLines log;
        c.run();
        // Only entries that start with the Command prefix are kept, because the log can carry
        // other lines too. The rfind call with position 0 is a test for that prefix.
        std::vector<std::u16string> journal;
        for (const auto& s : log.lines)
            if (s.rfind(u"Command|", 0) == 0) journal.push_back(s);
        if (c.line.empty()) {
            EXPECT_TRUE(journal.empty());
            continue;
        }
        // A command may write more than one entry, so just the first is compared.
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal[0], u"Command|" + c.line + u"|001");
    }
    // The journal shows the line break as two spaces, one each for CR and LF, while the stored
    // title keeps both characters.
    EXPECT_EQ(cmd.GetLayerCtrl()->GetTitle(), CString(u"T\r\n1"));
    EXPECT_EQ(cmd.GetLayerCtrl()->GetScreenTagName(9), CString(u"nine"));
}

TEST_F(CFileCommandTest, ChangeCaptoFormatToAnotherFormatReloadsAndMovesTheDefault)
{
    CCptDrawCommand cmd;
    CCptDrawCommand::s_DefaultFormat = 2;
    ASSERT_NE(cmd.OpenNew(), 0);
    // The document already has format 2, so nothing is done and the result is 0. Format 3 below
    // differs, gives a non-zero result and becomes the new static default.
    EXPECT_EQ(cmd.ChangeCaptoFormat(2, 1), 0);
    EXPECT_EQ(cmd.GetBaseWidth(), 1920u);
    EXPECT_NE(cmd.ChangeCaptoFormat(3, 1), 0);
    EXPECT_EQ(CCptDrawCommand::s_DefaultFormat, 3);
}

TEST_F(CFileCommandTest, DraftLevelOfTheViewAndOfASave)
{
    CCptDrawCommand cmd;
    ASSERT_NE(cmd.OpenNew(), 0);
    cmd.SetDraftMode(1);
    // Starting at -1 proves that the zeros checked below were written by GetViewImage.
    int dx = -1, dy = -1;
    ASSERT_NE(cmd.GetViewImage(0, 0, dx, dy, 0), nullptr);
    // With draft mode on, drawing the view leaves level 2 in the layer control, and the save that
    // follows leaves 0.
    EXPECT_EQ(cmd.GetLayerCtrl()->GetDraftMode(), 2);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    CStringArray errors;
    ASSERT_EQ(cmd.SaveQvo(Path("draft.qvo").GetString(), 0, errors), 1);
    EXPECT_EQ(cmd.GetLayerCtrl()->GetDraftMode(), 0);
    cmd.SetDraftMode(0);
}

TEST_F(CFileCommandTest, QvoFileListFindsTheDrawFileAndItsPictures)
{
    std::ofstream(m_strRoot + "/cap.qvo") << "q";
    std::ofstream(m_strRoot + "/cap-HD.tga") << "t";
    std::ofstream(m_strRoot + "/other.qvo") << "o";
    // The old entry must vanish: the list is replaced, not extended. The later search for none.qvo
    // must likewise empty it of the two names found here.
    CStringArray files{u"stale"};
    EXPECT_EQ(CCptDrawCommand::GetQvoFileList(Path("cap.qvo").GetString(), files), 1);
    // cap-HD.tga belongs to cap.qvo through the shared start of its name, while other.qvo stays
    // out. The draw file itself comes first.
    EXPECT_EQ(files, (CStringArray{Path("cap.qvo"), Path("cap-HD.tga")}));
    EXPECT_EQ(CCptDrawCommand::GetQvoFileList(Path("none.qvo").GetString(), files), 0);
    EXPECT_TRUE(files.empty());
}

// A picture inside a group and a decoration brush, both linked to files,
// then embedded and linked back.
TEST_F(CFileCommandTest, PictureStatusAndEmbedding)
{
    const std::string strPicture = m_strRoot + "/pic.png";
    // The copy gives the link a target inside the test's own folder.
    std::filesystem::copy_file(kSampleFolder + "/logo.png", strPicture);
    CDrawInfo::GetCashCollection()->SetDefCashFolder(u"FileCommandTest");
    CCptDrawCommand cmd;
    ASSERT_NE(cmd.OpenNew(), 0);
    CLayer* pLayer = cmd.GetLayerCtrl()->GetLayer(0);
    auto* pGroup = new CCptDrawGroup;
    auto* pPicture = new CCptDrawPicture;
    pPicture->SetFilePathOnly(CString(strPicture.c_str()));
    pGroup->GetGroupArray().push_back(pPicture);
    // The decoration is fetched, changed in a local record and handed back with SetDecorate;
    // editing the local one alone would not change the group.
    _KWK_DECORATE decorate = pGroup->GetDecorate(0);
    decorate.nKind = 1;
    decorate.brush.nKind = 1;
    const std::u16string missing = CString((m_strRoot + "/gone.png").c_str()).GetString();
    // u16string::copy writes no closing zero, so the path ends at the zeros already in the field
    // of this fresh group.
    missing.copy(decorate.brush.szTextureFile, missing.size());
    pGroup->SetDecorate(&decorate, 0);
    pLayer->GetObjectsArray().push_back(pGroup);

    int counters[8] = {};
    CStringArray list;
    cmd.CheckPixEmbededStatus(counters, list);
    // Slot 0 counts the linked picture whose file exists, slot 1 the brush whose file is missing.
    // Only the missing one is named in the list.
    EXPECT_EQ(std::vector<int>(counters, counters + 8), std::vector<int>({1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(list, CStringArray{u"リンク：(ファイルなし) " + CString(missing.c_str())});

    cmd.ChangePixEmbeded(1);
    EXPECT_FALSE(pPicture->GetFilePathID().IsEmpty());
    EXPECT_EQ(pGroup->GetDecorate(0).brush.szCashName[0], u'\0');  // a missing file stays linked
    // A fresh array and an emptied list let the second count stand alone. The picture has moved
    // from slot 0 to slot 2, embedded, and the brush is still in slot 1.
    int after[8] = {};
    list.clear();
    cmd.CheckPixEmbededStatus(after, list);
    EXPECT_EQ(after[2], 1);
    EXPECT_EQ(after[1], 1);

    cmd.ChangePixEmbeded(0);
    EXPECT_TRUE(pPicture->GetFilePathID().IsEmpty());
}

} // namespace
