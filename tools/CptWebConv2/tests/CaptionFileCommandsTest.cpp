// Caption read and write, the information update, the history copy and the
// still image, through the engine into a temporary store.
#include "tools/CptWebConv2/CaptionFileCommands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "platform/ComputerName.h"
#include "platform/tests/RunProgramSupport.h"
#include "engine/scenestore/GVHQCtrl.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"
#include "tools/CptWebConv2/CopyDataRequests.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using filingtest::CFilingTest;
namespace fs = std::filesystem;

// Pauses of the test's thread without sleeping; the draw file of the
// caption read appears once 400 ms have passed on this clock.
class CArrivingFile : public filingtest::CLogAndPauses {
public:
    // Runs commands 7, 9, 10, 32, 39 and 51 against a temporary store and checks result codes,
    // journal lines, the captions held by the engines and the files left on disk. Helpers build
    // the requests as raw bytes at fixed offsets, and Run makes sure the caption handlers are
    // registered before a request is passed on. Draw files are made through engine 0, which leaves
    // the captions under test in other engines alone. Pauses go through a replaceable clock, so
    // retries can be counted from the log and a file can be made to appear in the middle of a
    // wait.
    CArrivingFile(std::string strFrom, std::string strTo)
        : CLogAndPauses(true), m_strFrom(std::move(strFrom)), m_strTo(std::move(strTo))
    {
    }
    void Sleep(DWORD dw) override
    {
        // The base class still has to see the pause, because the test counts its "Sleep(250)"
        // entries afterwards.
        CLogAndPauses::Sleep(dw);
        m_nElapsed += dw;
        // With pauses of 250 ms the total is 250 after the first and 500 after the second, so the
        // file appears during the second. Clearing m_strFrom makes the move happen once; a second
        // rename would throw, as the source is gone.
        if (m_nElapsed >= 400 && !m_strFrom.empty()) {
            fs::rename(m_strFrom, m_strTo);
            m_strFrom.clear();
        }
    }

private:
    // An empty m_strFrom means the file has already been moved.
    std::string m_strFrom, m_strTo;
    DWORD m_nElapsed = 0;
};

class CaptionFileCommands : public CFilingTest {
protected:
    // Builds the server on first use and registers the caption handlers with it. A test that
    // changes m_settings later has to call ResetServer so that the next use starts from the new
    // values.
    CCptWebConv2Channels& S()
    {
        if (!m_pServer) {
            m_pServer = std::make_unique<CCptWebConv2Channels>(m_journal, m_settings);
            RegisterCaptionFileHandlers(*m_pServer);
        }
        return *m_pServer;
    }
    // Hides the base method of the same name so that S() runs first; the request then meets a
    // server that has the caption handlers.
    int Run(int nChannel, int nCommand, const std::vector<uint8_t>& structure)
    {
        S();
        return CFilingTest::Run(nChannel, nCommand, structure);
    }
    // A caption of n boxes, its title t.
    void Draw(int nEngine, int n, const char16_t* pszTitle)
    {
        // Starts a new caption, so whatever the engine held is gone; n = 0 therefore serves to
        // empty an engine before a read.
        CCptDrawCommand& engine = S().Engine(nEngine);
        engine.OpenNew();
        for (int i = 0; i < n; ++i) {
            auto* p = new CCptDrawRect;
            p->SetLeft(0);
            p->SetTop(0);
            p->SetRight(60);
            p->SetBottom(60);
            engine.GetLayerCtrl()->GetLayer(0)->AddObject(p);
        }
        engine.GetLayerCtrl()->SetTitle(pszTitle);
    }
    // The caption of engine 0 written as a draw file (stored path).
    CString WriteDrawFile(const char* pszLocal, int nBoxes, const char16_t* pszTitle)
    {
        // Overwrites the caption of engine 0, so a test must not keep one there that it still
        // needs.
        Draw(0, nBoxes, pszTitle);
        fs::create_directories(fs::path(m_strRoot + "/" + pszLocal).parent_path());
        const CString strPath = Stored(pszLocal);
        CStringArray written;
        EXPECT_EQ(S().Engine(0).SaveQvo(strPath, 0, written), 1);
        return strPath;
    }
    CString Stored(const char* pszLocal) { return CString(m_strRoot + "/" + pszLocal); }
    int Objects(int nEngine)
    {
        // Sums over the layers, not just layer 0 where Draw puts its boxes, so objects that a read
        // places in another layer are counted too.
        CLayerCtrl* pCtrl = S().Engine(nEngine).GetLayerCtrl();
        int n = 0;
        for (UINT i = 0; i < UINT(pCtrl->GetLayerCount()); ++i) n += int(pCtrl->GetLayer(i)->GetObjectMax());
        return n;
    }
    // Serves commands 10 and 51 alike: 522 bytes of path, then the flag, 526 bytes in all.
    static std::vector<uint8_t> ReadRecord(const CString& strPath, int nFlag)
    {
        std::vector<uint8_t> st(526);
        PutText(st, 0, strPath);
        PutInt(st, 522, nFlag);
        return st;
    }
    // Three numbers follow the path, at 522, 526 and 530. The older form of the record ends before
    // the last one, at 530 bytes.
    static std::vector<uint8_t> InfoRecord(const CString& strPath, int nSkip, int nDaily, int nWipeType)
    {
        std::vector<uint8_t> st(534);
        PutText(st, 0, strPath);
        PutInt(st, 522, nSkip);
        PutInt(st, 526, nDaily);
        PutInt(st, 530, nWipeType);
        return st;
    }
    // Bytes between the store path and offset 2088 stay zero unless the path reaches that far; the
    // area and address take the last eight bytes.
    static std::vector<uint8_t> HistoryRecord(const CString& strDb, int nArea, int nAddress)
    {
        std::vector<uint8_t> st(2096);
        PutText(st, 0, strDb);
        PutInt(st, 2088, nArea);
        PutInt(st, 2092, nAddress);
        return st;
    }
    // Two paths of 522 bytes come first, then two numbers at 1044 and 1048. The remaining 32 bytes
    // stay zero, which asks for neither trimming nor scaling; the trim test fills them in itself.
    static std::vector<uint8_t> ImageRecord(const CString& strQvo, const CString& strPath, int nQual, int nOpt)
    {
        std::vector<uint8_t> st(1084);
        PutText(st, 0, strQvo);
        PutText(st, 522, strPath);
        PutInt(st, 1044, nQual);
        PutInt(st, 1048, nOpt);
        return st;
    }
};

TEST_F(CaptionFileCommands, CaptionReadChoosesSceneDrawFileOrAppendByNameAndFlag)
{
    // A scene: its draw file beside an event record whose title differs.
    const CString strScene = WriteDrawFile("D/S/A/001/A001.qvo", 1, u"FromQvo");
    // The record carries another title than the draw file, so the title found after the read tells
    // which of the two supplied it. The copy includes the terminating zero.
    VYR_EVENT_INFO_W event{};
    std::memcpy(event.Title, u"FromDat", sizeof u"FromDat");
    // The record is saved as a001.DAT while the draw file is A001.qvo, so finding it on a
    // case-sensitive file system takes a comparison that ignores case.
    ASSERT_EQ(CVyrFiles::SaveEventInfo(Stored("D/S/A/001/a001.DAT").GetString(), &event), 1);
    const CString strLone = WriteDrawFile("D/S/B/002/A002.qvo", 2, u"Lone");
    // This draw file gets a data file of the same name beside it, so its name alone can keep it
    // from being read as a scene.
    const CString strMemo = WriteDrawFile("D/S/A/001/memo.qvo", 3, u"Memo");
    WriteAll(m_strRoot + "/D/S/A/001/memo.dat", std::string(512, '\0'));
    const struct {
        const char* what;
        CString strPath;
        int nFlag;
        int nResult;
        int nObjects;        // afterwards, from a caption of 5
        const char16_t* pszTitle;
        const char* pszOutcome;
    } cases[] = {
        {"A001 beside a001.DAT: the scene with its record", strScene, 0, 0, 1, u"FromDat", "成功"},
        {"no data file beside it: the draw file", strLone, 0, 0, 2, nullptr, "成功"},
        {"not an address name: the draw file", strMemo, 0, 0, 3, nullptr, "成功"},
        {"flag 1 appends the draw file", strLone, 1, 0, 7, u"Before", "成功"},
        {"flag 3 fails and keeps the caption", strLone, 3, 1, 5, u"Before", "失敗(内部エラー)"},
        {"missing with flag 0: an empty caption", Stored("D/S/none.qvo"), 0, 2, 0, u"",
         "失敗(QVOファイルパス不正) ファイル名[ "},
        {"missing with flag 1: the caption stays", Stored("D/S/none.qvo"), 1, 2, 5, u"Before",
         "失敗(QVOファイルパス不正) ファイル名[ "},
        {"outside the roots: as a missing file", CString(u"/etc/passwd.qvo"), 0, 2, 0, u"",
         "失敗(QVOファイルパス不正) ファイル名[ /etc/passwd.qvo ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        filingtest::CLogAndPauses log(true);
        // Five boxes that none of the files contain make the outcomes distinct: replacing with two
        // gives 2, appending two gives 7, and an untouched caption stays at 5.
        Draw(1, 5, u"Before");
        // A nonzero mark is set beforehand because the read must reset it to 0 whatever its
        // result, failures included.
        S().Mark(1) = 3;
        Journal();
        EXPECT_EQ(Run(1, 10, ReadRecord(c.strPath, c.nFlag)), c.nResult);
        EXPECT_EQ(S().Mark(1), 0);
        EXPECT_EQ(Objects(1), c.nObjects);
        if (c.nResult != 2 && c.pszTitle) { EXPECT_EQ(S().Engine(1).GetLayerCtrl()->GetTitle(), c.pszTitle); }
        const auto lines = Journal();
        ASSERT_FALSE(lines.empty());
        // Compares the start of the line, so a row may stop before the path, which depends on the
        // temporary folder.
        EXPECT_EQ(lines.back().rfind(c.pszOutcome, 0), 0u) << lines.back();
        // A missing file under the roots costs two pauses, between three looks. A path outside the
        // roots is answered with the same result 2 but without waiting.
        EXPECT_EQ(log.Count("Sleep(250)"), c.nResult == 2 && c.strPath.Find(u"/etc") < 0 ? 2 : 0);
    }
}

TEST_F(CaptionFileCommands, CaptionReadFindsAFileThatArrivesWithinItsChecks)
{
    // The draw file is written in full first and then renamed away, so at the chosen moment it
    // appears complete and not half written.
    WriteDrawFile("D/S/late.qvo", 2, u"Late");
    fs::rename(m_strRoot + "/D/S/late.qvo", m_strRoot + "/D/S/late.tmp");
    CArrivingFile clock(m_strRoot + "/D/S/late.tmp", m_strRoot + "/D/S/late.qvo");
    EXPECT_EQ(Run(1, 10, ReadRecord(Stored("D/S/late.qvo"), 0)), 0);
    EXPECT_EQ(Objects(1), 2);
    // The looks fall at 0, 250 and 500 ms on the test's clock. The file arrives during the second
    // pause, so the third and last look finds it.
    EXPECT_EQ(clock.Count("Sleep(250)"), 2);
}

TEST_F(CaptionFileCommands, CaptionWriteSavesTheChannelsCaptionOnlyUnderTheRoots)
{
    Draw(2, 4, u"W");
    fs::create_directories(m_strRoot + "/D/out");
    EXPECT_EQ(Run(2, 51, ReadRecord(Stored("D/out/w.qvo"), 0)), 0);
    EXPECT_EQ(Journal().back(), "成功");
    // Engine 1 is emptied before reading back, so the four boxes counted below can only come from
    // the file that channel 2 wrote.
    Draw(1, 0, u"");
    EXPECT_EQ(Run(1, 10, ReadRecord(Stored("D/out/w.qvo"), 0)), 0);
    EXPECT_EQ(Objects(1), 4);
    // The result alone would not prove the refusal, so the test also makes sure that no file came
    // into being outside the roots.
    EXPECT_EQ(Run(2, 51, ReadRecord(u"/tmp/kw-outside-root.qvo", 0)), 1);
    EXPECT_FALSE(fs::exists("/tmp/kw-outside-root.qvo"));
    // The write does not create missing folders: it fails with 1, and the flag of 1 changes
    // nothing about that.
    EXPECT_EQ(Run(2, 51, ReadRecord(Stored("D/no/such/folder/w.qvo"), 1)), 1);
    EXPECT_EQ(Journal().back(), "失敗");
}

TEST_F(CaptionFileCommands, CopyDataReadAndWriteUseTheWindowThreadsEngineTen)
{
    filingtest::CLogAndPauses log(true);
    // The window's engine and engine 10 get different box counts, 3 and 1, so a request that
    // reached the wrong one would be noticed.
    Draw(CPTWEBCONV2_WINDOW_ENGINE10, 3, u"Window");
    Draw(10, 1, u"Channel");
    CCptWebConv2Requests requests(S());
    bool bEnd = false;
    fs::create_directories(m_strRoot + "/D/cd");
    const auto write = ReadRecord(Stored("D/cd/w.qvo"), 0);
    EXPECT_EQ(requests.OnCopyData(1, 51, write.data(), write.size(), bEnd), 1);
    // Emptied between write and read, so the three boxes expected afterwards must have come back
    // from the file.
    Draw(CPTWEBCONV2_WINDOW_ENGINE10, 0, u"");
    EXPECT_EQ(requests.OnCopyData(1, 10, write.data(), write.size(), bEnd), 1);
    EXPECT_EQ(Objects(CPTWEBCONV2_WINDOW_ENGINE10), 3);
    // Engine 10 still has its single box, although the journal names the request as channel 10.
    EXPECT_EQ(Objects(10), 1);
    EXPECT_EQ(Journal().front(), "テロップ書き込み[ch=10][qvo=" + m_strRoot + "/D/cd/w.qvo][flag=0]");
    // A missing file gives 2 here too, the same result that command 10 gives on a channel.
    const auto missing = ReadRecord(Stored("D/cd/none.qvo"), 1);
    EXPECT_EQ(requests.OnCopyData(1, 10, missing.data(), missing.size(), bEnd), 2);
}

TEST_F(CaptionFileCommands, InformationUpdateWritesOnlyTheGivenSixteenBitFields)
{
    std::string strRecord(512, '\0');
    // Fills the record with a pattern running from 0x40 to 0x59, free of zero bytes, so a write
    // that clears or shifts neighbouring fields shows up in the comparison of the whole file.
    for (size_t i = 0; i < strRecord.size(); ++i) strRecord[i] = char(0x40 + i % 26);
    const std::string strData = m_strRoot + "/D/S/A/001/A001.dat";
    // A value of -1 leaves its field alone. Larger values lose their upper half: 0x12345 becomes
    // 0x2345, stored as 0x45 at offset 184 and 0x23 at 185.
    const struct {
        const char* what;
        size_t cbForm;
        int nSkip, nDaily, nWipeType;
        std::vector<std::pair<size_t, uint16_t>> changed;
    } cases[] = {
        {"pskp only", 534, 5, -1, -1, {{184, 5}}},
        {"all three, cut to 16 bits", 534, 0x12345, 7, 9, {{184, 0x2345}, {146, 7}, {150, 9}}},
        {"the older form keeps wttype", 530, -1, 2, -1, {{146, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the full record before every case, so fields changed by the case before cannot
        // hide or fake a change.
        WriteAll(strData, strRecord);
        auto st = InfoRecord(Stored("D/S/A/001/A001.dat"), c.nSkip, c.nDaily, c.nWipeType);
        if (c.cbForm == 530) {
            // The packet check gives the older form its wttype of -1.
            std::vector<uint8_t> bytes(12);
            // The length counts the two numbers after it and the structure, 8 + 530 = 538, but not
            // its own four bytes. Next come channel 1 and command 9.
            PutInt(bytes, 0, 8 + 530);
            PutInt(bytes, 4, 1);
            PutInt(bytes, 8, 9);
            // Copies just the first 530 bytes, leaving out the last number, which the check then
            // has to supply.
            bytes.insert(bytes.end(), st.begin(), st.begin() + 530);
            CCheckedPacket packet;
            CheckCommandPacket(bytes.data(), bytes.size(), packet);
            ASSERT_EQ(packet.nResult, 0);
            st = packet.structure;
        }
        EXPECT_EQ(Run(1, 9, st), 0);
        std::string strExpected = strRecord;
        for (const auto& [at, v] : c.changed) {
            // The expected file is the original with two bytes replaced per changed field, low
            // byte first.
            strExpected[at] = char(v & 0xff);
            strExpected[at + 1] = char(v >> 8);
        }
        EXPECT_EQ(ReadAll(strData), strExpected);
    }
    // Read-only as the system sees it, whoever runs the test.
    ::chmod(strData.c_str(), 0444);
    // The file can still be read, so the failure comes at the save and gives 2. The missing file
    // below fails at the load and gives 1.
    EXPECT_EQ(Run(1, 9, InfoRecord(Stored("D/S/A/001/A001.dat"), 1, -1, -1)), 2);
    EXPECT_EQ(Journal().back().rfind("失敗(DATファイル保存失敗) ファイル名[ ", 0), 0u);
    EXPECT_EQ(Run(1, 9, InfoRecord(Stored("D/S/A/001/none.dat"), 1, -1, -1)), 1);
    EXPECT_EQ(Journal().back().rfind("失敗(DATファイル読込失敗) ファイル名[ ", 0), 0u);
}

TEST_F(CaptionFileCommands, HistorySaveCopiesTheStoredFilesUnderATimeStampedName)
{
    filingtest::CLogAndPauses log(false);
    // Area 0 and address 1 of the request lead to this name: area 0 is the letter A, address 1 the
    // number 001, giving A/001/A001 below the store.
    const std::string strSource = m_strRoot + "/D/Store/A/001/A001";
    WriteAll(strSource + ".qvo", "qvo");
    WriteAll(strSource + ".qvd", "qvd");
    // No history folder: nothing copied.
    EXPECT_EQ(Run(1, 32, HistoryRecord(Stored("D/Store"), 0, 1)), 1);
    EXPECT_EQ(Journal().back(), "失敗(バックアップパスが無効)");
    for (const auto& l : log.Lines())
        if (l.text.rfind("テロップの履歴保存[ch=1][db=", 0) == 0) { EXPECT_EQ(l.type, 1); }
    EXPECT_EQ(log.Count("テロップの履歴保存[ch=1][db="), 1);

    fs::create_directories(m_strRoot + "/H");
    // The folder setting is in place before the next Run builds a new server, so that server
    // starts with it.
    WriteProgramFile("CptDraw.Env", "SetCptDrawFolderQvsBackup=" + m_strRoot + "/H\r\n");
    ResetServer();
    EXPECT_EQ(Run(1, 32, HistoryRecord(Stored("D/Store"), 0, 1)), 0);
    std::vector<std::string> copied;
    for (const auto& e : fs::recursive_directory_iterator(m_strRoot + "/H"))
        if (e.is_regular_file()) copied.push_back(e.path().filename().string());
    // Directory iteration has no fixed order. After sorting, the .qvd copy stands before the .qvo
    // copy, which the checks below rely on.
    std::sort(copied.begin(), copied.end());
    ASSERT_EQ(copied.size(), 2u);   // no ".png": skipped
    // Cuts off the four characters of ".qvd"; both copies must share what is left, time stamp
    // included.
    const std::string strName = copied[0].substr(0, copied[0].size() - 4);
    EXPECT_EQ(copied[1], strName + ".qvo");
    EXPECT_EQ(strName.rfind("A001_", 0), 0u);
    // The name is "A001_" with 5 characters, a stamp of 14, one separator, and the computer name
    // cut to at most 15. A computer name of 20 characters thus gives 5 + 14 + 1 + 15 = 35.
    EXPECT_EQ(strName.size(), 5u + 14u + 1u + CString(KwGetComputerName()).Left(15).GetLength());

    // A target folder the copy cannot write into (a file of its name): a
    // failure naming each file.
    const fs::path target = fs::directory_iterator(m_strRoot + "/H")->path();
    fs::remove_all(target);
    WriteAll(target.string(), "in the way");
    EXPECT_EQ(Run(1, 32, HistoryRecord(Stored("D/Store"), 0, 1)), 1);
    const auto lines = Journal();
    // The command ends with one plain failure, while the .qvd and the .qvo each get a line of
    // their own, hence the count of two.
    EXPECT_EQ(lines.back(), "失敗");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& s) { return s.rfind("履歴ファイルのコピー失敗[", 0) == 0; }),
              2);
}

TEST_F(CaptionFileCommands, StillImageChoosesItsOptionAndRetriesAsSet)
{
    const CString strQvo = WriteDrawFile("D/S/still.qvo", 1, u"Still");
    // nTries is the number of failed saves expected. A retry count of n allows n + 1 tries, so 3
    // gives four failures on the unwritable folder, and a save that succeeds at once gives none.
    const struct {
        const char* what;
        int nRetry;
        const char* pszOut;
        int nResult;
        int nTries;
    } cases[] = {
        {"retry 0 on a good folder: one try", 0, "D/img/a.png", 0, 0},
        {"retry 0 on an unwritable folder: one failed try", 0, "D/ro/a.png", 3, 1},
        {"retry 3 on an unwritable folder: four", 3, "D/ro/a.png", 3, 4},
        {"x.JPEG", 3, "D/img/x.JPEG", 0, 0},
        {"a Targa file", 3, "D/img/x.tga", 0, 0},
    };
    // A folder nothing can be written into, whoever runs the test: a file of its name.
    WriteAll(m_strRoot + "/D/ro", "in the way");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are changed before ResetServer, so the server built by the next Run works
        // with this row's retry values.
        m_settings.nRetryCount = c.nRetry;
        m_settings.nRetryWait = 70;
        ResetServer();
        filingtest::CLogAndPauses log(true);
        EXPECT_EQ(Run(1, 7, ImageRecord(strQvo, Stored(c.pszOut), 40, 1)), c.nResult);
        EXPECT_EQ(log.Count("の保存失敗"), c.nTries);
        // Pauses equal failures: a pause follows the last failed try as well, not just those with
        // another try ahead.
        EXPECT_EQ(log.Count("Sleep(70)"), c.nTries);
        if (c.nResult == 0) {
            // Loading the file back proves that a readable picture was written for each extension.
            // It is the full 1920 wide because the record asks for no cut-out.
            CKWFrameBuffer fb;
            EXPECT_EQ(CImgFile::LoadImg(Stored(c.pszOut).GetString(), &fb, nullptr), 0);
            EXPECT_EQ(fb.GetWidth(), 1920u);
        }
    }
    // A count of -1 leaves no try at all. The result is 3, as after failed saves, and no file
    // appears although images were saved in that folder just before.
    m_settings.nRetryCount = -1;
    ResetServer();
    EXPECT_EQ(Run(1, 7, ImageRecord(strQvo, Stored("D/img/none.png"), 0, 0)), 3);
    EXPECT_FALSE(fs::exists(m_strRoot + "/D/img/none.png"));
    // A draw file that cannot be opened is told apart from a failed save: 2 instead of 3.
    EXPECT_EQ(Run(1, 7, ImageRecord(Stored("D/S/missing.qvo"), Stored("D/img/m.png"), 0, 0)), 2);
    EXPECT_EQ(Journal().back(), "失敗(DOSファイルオープンエラー");
}

TEST_F(CaptionFileCommands, StillImageTrimsThenScalesTheCutOut)
{
    // A box over (0, 0)-(60, 60): the cut-out (10, 10, 100, 50) holds it
    // on its left half and nothing on its right.
    const CString strQvo = WriteDrawFile("D/S/trim.qvo", 1, u"Trim");
    auto st = ImageRecord(strQvo, Stored("D/img/cut.png"), 0, 0);
    // The pairs are offset and value: trimming on, left 10, top 10, width 100, height 50, then
    // scaling on to 1920 x 1080.
    for (auto [at, v] : {std::pair{1052, 1}, {1056, 10}, {1060, 10}, {1064, 100}, {1068, 50}, {1072, 1},
                         {1076, 1920}, {1080, 1080}})
        PutInt(st, size_t(at), v);
    ASSERT_EQ(Run(1, 7, st), 0);
    CKWFrameBuffer fb;
    ASSERT_EQ(CImgFile::LoadImg(Stored("D/img/cut.png").GetString(), &fb, nullptr), 0);
    ASSERT_EQ(fb.GetWidth(), 1920u);
    ASSERT_EQ(fb.GetHeight(), 1080u);
    // The box ends at x = 60, which is (60 - 10) / 100 of the cut-out, so column 960 after
    // scaling. Column 200 comes from about x = 20, inside the box, and column 1700 from about x =
    // 98, outside it. Row 540 comes from y = 35, within the box's height. The top byte of a pixel
    // is its alpha.
    const DWORD* p = fb.GetBufferDWord();
    EXPECT_NE(p[540 * 1920 + 200] >> 24, 0u);   // inside the box
    EXPECT_EQ(p[540 * 1920 + 1700] >> 24, 0u);  // beyond it
    // A cut-out larger than any picture is refused before it is made.
    PutInt(st, 1064, 1 << 30);
    // The refusal gives 1, distinct from the 3 of a save that failed.
    EXPECT_EQ(Run(1, 7, st), 1);
}

// Frames of n images 32 x 16 in a folder, each of its own colour.
class HqxMovieCommand : public CaptionFileCommands {
protected:
    // The codec module is looked for in the program folder only.
    void SetUp() override
    {
        // The base set-up has to come first, since the link below goes into the program folder it
        // provides. The module itself is taken from beside the test's own executable.
        CaptionFileCommands::SetUp();
        const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
        fs::create_symlink(self / "libgvcodec2.so", m_strProgram + "libgvcodec2.so");
    }
    // Hands its argument back so that a call can be nested in Stored() while building a file list.
    std::string Image(const std::string& strLocal, DWORD dwColour)
    {
        CKWFrameBuffer fb(32, 16, 1);
        fb.ClearCol(dwColour);
        fs::create_directories(fs::path(m_strRoot + "/" + strLocal).parent_path());
        EXPECT_EQ(CImgFile().SaveImage(&fb, Stored(strLocal.c_str()).GetString()), 0);
        return strLocal;
    }
    // A header of 534 bytes is followed by 522 bytes per file, so three files give 534 + 1566 =
    // 2100. The number at 530 stays zero.
    static std::vector<uint8_t> Record(const CString& strOut, int nRate, int nTotal,
                                       const std::vector<CString>& files)
    {
        std::vector<uint8_t> st(534 + 522 * files.size());
        PutText(st, 0, strOut);
        PutInt(st, 522, nRate);
        PutInt(st, 526, nTotal);
        for (size_t i = 0; i < files.size(); ++i) PutText(st, 534 + 522 * i, files[i]);
        return st;
    }
    // Fills in the checked packet by hand and calls the handler directly, without the packet
    // check. For a list the count comes from the size, (2100 - 534) / 522 = 3; the numbered form
    // passes 0 and relies on the total in the record.
    int Run39(const std::vector<uint8_t>& st, bool bNumbered)
    {
        S();
        CCheckedPacket packet;
        packet.nChannel = 1;
        packet.nCommand = 39;
        packet.structure = st;
        packet.bFullForm39 = bNumbered;
        packet.nCount = bNumbered ? 0 : int64_t((st.size() - 534) / 522);
        return S().RunHandler(1, 1, 39, packet);
    }
    // codec tag, width x height, frame count and rate as ffprobe reads them.
    std::string Probe(const std::string& strLocal)
    {
        // With -count_frames the frames are really read, so the number does not rest on the file's
        // header. ffprobe prints the fields in its own order, the rate before the count, whatever
        // order was asked for.
        const auto r = kwtest::RunProgram("/usr/bin/ffprobe",
                                          {"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                           "stream=codec_tag_string,width,height,nb_read_frames,r_frame_rate", "-of",
                                           "csv=p=0", m_strRoot + "/" + strLocal},
                                          m_strRoot + "/probe.txt");
        EXPECT_TRUE(r.bEnded);
        std::string s = r.out;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
};

TEST_F(HqxMovieCommand, ListedImagesBecomeFramesAtTheGivenRate)
{
    std::vector<CString> files;
    // The product wraps at 32 bits, so the top byte differs too: the third image has 0xFD306090. A
    // frame that lost or altered its alpha would therefore be noticed.
    for (int i = 0; i < 3; ++i) files.push_back(Stored(Image("D/img/f" + std::to_string(i) + ".png", 0xFF102030u * DWORD(i + 1)).c_str()));
    // The rate is given in hundredths of a frame per second. 2997 and 5994 must become the exact
    // fractions 30000/1001 and 60000/1001, not 29.97 and 59.94.
    const struct {
        int nRate;
        const char* pszProbe;
    } cases[] = {{2997, "ULRA,32,16,30000/1001,3"}, {2500, "ULRA,32,16,25/1,3"}, {5994, "ULRA,32,16,60000/1001,3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nRate);
        filingtest::CLogAndPauses log(true);
        EXPECT_EQ(Run39(Record(Stored("D/out/m.avi"), c.nRate, 3, files), false), 0);
        EXPECT_EQ(Probe("D/out/m.avi"), c.pszProbe);
        EXPECT_EQ(log.Count("Sleep("), 0);
    }
    // The system's own reader opens it with its three frames; FFmpeg gives
    // the third frame's pixels back unchanged.
    CGVHQCtrl reader;
    ASSERT_EQ(reader.OpenReadVideoFile(0, Stored("D/out/m.avi").GetString()), 1);
    EXPECT_EQ(reader.GetReadVideoFreams(0), 3u);
    EXPECT_EQ(reader.GetReadVideoWidth(0), 32u);
    reader.CloseReadVideoFile(0);
    // The select filter counts frames from 0, so 2 is the third. The backslash keeps the filter
    // parser from taking the comma as the end of the filter.
    const auto decoded = kwtest::RunProgram(
        "/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-i", m_strRoot + "/D/out/m.avi", "-vf", "select=eq(n\\,2)", "-frames:v", "1", "-f",
         "rawvideo", "-pix_fmt", "bgra", "-"},
        m_strRoot + "/frame.raw");
    ASSERT_EQ(decoded.out.size(), 32u * 16u * 4u);
    DWORD dwFirst = 0;
    // The bytes B, G, R, A read as a little-endian number give the 0xAARRGGBB form the image was
    // filled with. One pixel is enough, as each image has a single colour.
    std::memcpy(&dwFirst, decoded.out.data(), 4);
    EXPECT_EQ(dwFirst, 0xFF102030u * 3);
    // The loop wrote the same path three times; the line looked for belongs to its last run, at
    // rate 5994.
    const auto lines = Journal();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "GVHQX動画の生成[ch=1][path=" + m_strRoot + "/D/out/m.avi][frameRate=5994][total=3][thumFrame=0]"
                        "[path=" + m_strRoot + "/D/img/f0.png][path=" + m_strRoot + "/D/img/f1.png][path=" + m_strRoot +
                        "/D/img/f2.png]"),
              lines.end());
}

TEST_F(HqxMovieCommand, AMissingImageLeavesNoMovie)
{
    filingtest::CLogAndPauses log(true);
    // The two good images come first, so the command meets the missing one after it has had frames
    // to write, and still must leave no file.
    const std::vector<CString> files = {Stored(Image("D/img/a.png", 0xFF0000FF).c_str()),
                                        Stored(Image("D/img/b.png", 0xFF00FF00).c_str()), Stored("D/img/none.png")};
    EXPECT_EQ(Run39(Record(Stored("D/out/gone.avi"), 3000, 3, files), false), 1);
    EXPECT_FALSE(fs::exists(m_strRoot + "/D/out/gone.avi"));
    EXPECT_EQ(Journal().back(), "失敗(動画生成失敗)");
    EXPECT_EQ(log.Count("Sleep(100)"), 2);   // three loads of the missing one
    // A listed file outside the roots is one that does not load.
    const std::vector<CString> outside = {Stored("D/img/a.png"), CString(u"/etc/passwd")};
    EXPECT_EQ(Run39(Record(Stored("D/out/gone.avi"), 3000, 2, outside), false), 1);
    EXPECT_FALSE(fs::exists(m_strRoot + "/D/out/gone.avi"));
}

TEST_F(HqxMovieCommand, NumberedFormFollowsThePatternOfItsFirstFile)
{
    // The folder's "%s" is a name, never a format.
    for (int i = 7; i < 11; ++i) {
        char sz[32];
        // The doubled percent sign puts a literal "50%s" into the folder name. The numbers run
        // from 0007 to 0010, so the pattern also has to keep its four digits when the count passes
        // from 9 to 10.
        std::snprintf(sz, sizeof sz, "D/50%%s/seq%04d.png", i);
        Image(sz, 0xFF000000u | DWORD(i));
    }
    filingtest::CLogAndPauses log(true);
    // Four frames from 0007 on are 0007, 0008, 0009 and 0010, all present. The request for five
    // needs 0011, which does not exist, so that run fails and leaves no file.
    EXPECT_EQ(Run39(Record(Stored("D/out/n.avi"), 3000, 4, {Stored("D/50%s/seq0007.png")}), true), 0);
    EXPECT_EQ(Probe("D/out/n.avi"), "ULRA,32,16,30/1,4");
    EXPECT_EQ(Run39(Record(Stored("D/out/n5.avi"), 3000, 5, {Stored("D/50%s/seq0007.png")}), true), 1);
    EXPECT_FALSE(fs::exists(m_strRoot + "/D/out/n5.avi"));
    // Above a million frames nothing is looked at.
    EXPECT_EQ(Run39(Record(Stored("D/out/big.avi"), 3000, 1000001, {Stored("D/50%s/seq0007.png")}), true), 1);
    // Three loads of the missing image have two pauses between them. The refused request for
    // 1000001 frames must add none.
    EXPECT_EQ(log.Count("Sleep("), 3 * 1 - 1);   // only the missing fifth frame's loads
}

} // namespace
