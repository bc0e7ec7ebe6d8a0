// The one-shot converter as a second process, started the way its callers
// start it (the program, then one argument beginning with a comma): a
// private $KW_ROOT whose drive D: holds the scene store and the draw
// files, made with the engine; the lines of the converter's own log file;
// and the notices it sends, received by a notification endpoint of the
// test on loopback, named by its lock file in the store folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"
#include "system/net/CptTCPIP.h"
#include "system/tests/NetTestSupport.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

namespace {

namespace fs = std::filesystem;

// One log record in the form the tests compare: the level as a number, source and text as UTF-8
// without trailing blanks and line ends.
struct CLogLine {
    int level;
    std::string source;
    std::string text;
};

// A notification endpoint of another machine: it listens on a loopback
// port and names itself by its lock file in the store folder, where the
// converter looks for whom to tell.
class CNoticeEndpoint {
public:
    explicit CNoticeEndpoint(const std::string& strStoreFolder)
    {
        const auto ports = nettest::FreePorts(2);
        EXPECT_EQ(m_listener.TcpipInit(ports[0], 1031, m_target.m_hWnd), 1);
        char szName[32];
        std::snprintf(szName, sizeof szName, "%08X_%04d.LOC", 0x7F000001u, int(ports[0]));
        // The file stays empty, as its name carries the address and port. The temporary stream
        // closes at the end of the statement, so the file is there before a converter starts.
        std::ofstream(strStoreFolder + "/" + szName) << "";
        m_nFreePort = ports[1];
    }
    // A port nobody listens on, for the converter's own notifier.
    int FreePort() const { return m_nFreePort; }

    // Handles what arrives until n notices are in or the wait ends; each
    // notice with the milliseconds since the wait began.
    std::vector<std::pair<TCPIP_MAIL, long>> Receive(size_t n, DWORD dwMs)
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::pair<TCPIP_MAIL, long>> out;
        while (out.size() < n) {
            const long nSpent = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
            // Each round gets only the time that is left: with 10000 ms allowed and 4000 spent,
            // Pump waits at most 6000. The test on nSpent comes first, since the unsigned
            // subtraction would wrap once the time is used up.
            if (nSpent >= long(dwMs) || !m_target.Pump(dwMs - DWORD(nSpent), 1)) break;
            const long nAt = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
            // A message counts only when TcpipDataRecv answers 1, and its notice is copied out of
            // m_RecvMail before the next message is handled. All messages of one round share the
            // same arrival time.
            for (const MSG& msg : m_target.m_msgs)
                if (m_listener.TcpipDataRecv(msg.wParam, msg.lParam) == 1) out.push_back({m_listener.m_RecvMail, nAt});
            // Without this the next round would go through the same messages again.
            m_target.m_msgs.clear();
        }
        // Fewer than n after a timeout, and possibly more than n when one round brings several, so
        // callers check the size.
        return out;
    }

private:
    // Declared before the listener that is given its window handle, so that it is destroyed after
    // it.
    nettest::CTarget m_target;
    CCptTCPIP m_listener;
    int m_nFreePort = 0;
};

// A test writes a draw file below Root()/D, which the converter sees as drive D:, starts the
// converter with Run and then looks at three results: the files in the store, the lines of the log
// and m_notices. The helpers that read the log or a folder go to the disk at each call, so they
// show the state after the latest run.
class CptWebConvProgram : public CTempRootTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the paths below hang on its root folder.
        CTempRootTest::SetUp();
        m_strProgram = m_strRoot + "/program/";
        fs::create_directories(m_strProgram);
        fs::create_directories(Root() + "/D/Store");
        fs::create_directories(Root() + "/D/G");
        // The settings of the converter's folder: none but its own.
        SaveEnv("KW_PROGRAM_DIR", m_strProgram);
    }
    void TearDown() override
    {
        // The fixture's folder goes whole, read-only files and all.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(m_strRoot, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        CTempRootTest::TearDown();
    }

    // A caption with one box, saved by the engine as a draw file.
    void MakeDrawFile(const std::string& strLocalQvo, bool b3D = false)
    {
        CCptDrawCommand engine;
        engine.OpenNew();
        CLayer* pLayer = engine.GetLayerCtrl()->GetLayer(0);
        pLayer->AddObject(new CCptDrawRect);
        // Layer mode 2 is what makes the caption a 3D one for the converter.
        if (b3D) pLayer->SetLayerMode(2);
        CStringArray errors;
        // ASSERT_TRUE needs a function without a return value, and when it fails it leaves this
        // helper only, not the test that called it.
        ASSERT_TRUE(engine.SaveQvo(CString(strLocalQvo), 0, errors));
    }

    // Starts the converter with one argument as its callers do and waits
    // for its end; with an endpoint, handles its notices meanwhile.
    DWORD Run(const CString& strArgument, CNoticeEndpoint* pEndpoint = nullptr, size_t nNotices = 0)
    {
        // Clearing the log and the notices lets a test call Run several times and still count from
        // one, as each result belongs to the latest run alone.
        fs::remove_all(LogFolder());
        m_notices.clear();
        CKwProcess process;
        const CString strPath(KW_CPTWEBCONV_PATH);
        // The program's path is passed as the first argument and the field line, with its leading
        // comma, as the second. Together they read as path,SRC,DST and so on, which is the form
        // the log shows.
        EXPECT_TRUE(process.CreateProcess(strPath, {strPath, strArgument}));
        // Notices that should not come are given the time the others take.
        if (pEndpoint) m_notices = pEndpoint->Receive(nNotices ? nNotices : 1, nNotices ? 10000 : 300);
        EXPECT_EQ(process.WaitForSingleObject(60000), WAIT_OBJECT_0);
        // A converter that ran longer than the first 300 ms could send a notice after them, so a
        // short second look follows its end.
        if (pEndpoint && !nNotices && m_notices.empty()) m_notices = pEndpoint->Receive(1, 200);
        DWORD dwExit = 0;
        process.GetExitCodeProcess(&dwExit);
        return dwExit;
    }

    std::string LogFolder() const { return Root() + "/AppData/Roaming/OVRIN/CptBoard"; }

    // The converter's log: a ring of 512-unit records behind a header
    // record; each line's level at column 24, its source from column 37
    // and its text from column 58.
    std::vector<CLogLine> Log() const
    {
        std::vector<CLogLine> lines;
        std::error_code ec;
        // With an error code a missing folder gives an empty loop instead of an exception, so a
        // run without a log yields no lines.
        for (const auto& e : fs::directory_iterator(LogFolder(), ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".log") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::u16string units = kw::Utf16LeBytesToUnits(bytes);
            // Going through c_str() also ends the text at its first null unit.
            auto trimmed = [](std::u16string s) {
                while (!s.empty() && (s.back() == u' ' || s.back() == u'\r' || s.back() == u'\n')) s.pop_back();
                return CString(s.c_str()).ToUtf8();
            };
            // Starting at 512 skips the header record, and the bound leaves out a last record that
            // is not complete.
            for (size_t at = 512; at + 512 <= units.size(); at += 512) {
                const std::u16string rec = units.substr(at, 512);
                // A record that begins with a null unit holds no line.
                if (rec[0] == 0) continue;
                // The level is a single digit, so '2' becomes 2. The source takes up to 20 units
                // from column 37, the text the remaining 454 of the record.
                lines.push_back({rec[24] - u'0', trimmed(rec.substr(37, 20)), trimmed(rec.substr(58))});
            }
        }
        return lines;
    }
    // Compares the whole text, so a line with anything added to it does not count.
    int Count(const std::string& strText) const
    {
        int n = 0;
        for (const CLogLine& l : Log()) n += l.text == strText ? 1 : 0;
        return n;
    }
    // For lines whose end varies or does not matter: only the beginning is compared, and a text
    // shorter than strPart does not match.
    int CountStarting(const std::string& strPart) const
    {
        int n = 0;
        for (const CLogLine& l : Log()) n += l.text.compare(0, strPart.size(), strPart) == 0 ? 1 : 0;
        return n;
    }
    // Gives the first match as a copy, because the vector that Log() returns is gone when the loop
    // ends.
    std::optional<CLogLine> Find(const std::string& strText) const
    {
        for (const CLogLine& l : Log())
            if (l.text == strText) return l;
        return std::nullopt;
    }

    // Plain names of the folder itself, without descending. A missing folder gives an empty set,
    // just as an empty one does.
    static std::set<std::string> Files(const std::string& strFolder)
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(strFolder, ec)) names.insert(e.path().filename().string());
        return names;
    }
    static VYR_EVENT_INFO_W Record(const std::string& strLocalDat)
    {
        VYR_EVENT_INFO_W info;
        // Cleared first so that a failed load hands back zeros rather than leftover memory; the
        // test goes on after the failed expectation.
        std::memset(&info, 0, sizeof info);
        EXPECT_TRUE(CVyrFiles::LoadEventInfo(CString(strLocalDat).GetString(), &info));
        return info;
    }

    std::string m_strProgram;
    // Filled by Run: each notice with its milliseconds since the wait began.
    std::vector<std::pair<TCPIP_MAIL, long>> m_notices;
};

} // namespace

// The only test here that lets the graph maker build the line and start the converter itself,
// rather than going through Run.
TEST_F(CptWebConvProgram, TheGraphMakersLineWritesThePicturesBesideTheDrawFile)
{
    MakeDrawFile(Root() + "/D/G/graph.qvo");
    // The link puts the built converter into the folder that KW_PROGRAM_DIR names, under its plain
    // program name.
    fs::create_symlink(KW_CPTWEBCONV_PATH, m_strProgram + "CptWebConv");
    CCptGraphCreateDoc doc;
    CCptGraphPaths paths = doc.GetPaths();
    paths.m_strOutputPath = u"D:\\G\\graph.qvo";
    doc.SetPaths(paths);
    // Run is not used here, so the log has to be cleared by hand.
    fs::remove_all(LogFolder());
    EXPECT_EQ(doc.StartConverter(), 1) << "started and ended with 0";

    const std::set<std::string> files = Files(Root() + "/D/G");
    EXPECT_TRUE(files.count("graph.qvo"));
    for (const char* ext : {".tga", ".bmp"}) {
        bool bFound = false;
        // Compares the last four characters; the size test keeps the subtraction from going below
        // zero and asks for a name before the extension.
        for (const std::string& f : files) bFound |= f.size() > 4 && f.compare(f.size() - 4, 4, ext) == 0;
        EXPECT_TRUE(bFound) << ext;
    }
    EXPECT_TRUE(Files(Root() + "/D/Store").empty()) << "nothing filed";
    EXPECT_EQ(Count("MODE =1"), 1);
    EXPECT_EQ(Count("MAIL =1"), 1);
    EXPECT_EQ(Count("CptWebConv終了=0"), 1);
    // A 2D caption makes no 3D engine, not even at start-up.
    EXPECT_EQ(CountStarting("Create3DEngine()"), 0);
}

TEST_F(CptWebConvProgram, LinesWithNothingToDoEndWithZero)
{
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    // The fields after the leading comma are SRC, DST, ADDR, DATE, PROG, TITLE, MODE, IP, PORT,
    // PATH, EDIT and MAIL. MODE is therefore the seventh, and the closing 1 is MAIL.
    const struct { const char* what; const char16_t* argument; } cases[] = {
        {"MODE 0 with ADDR A1", u",D:\\G\\cap,D:\\Store\\,A1,,,,0,,,,,1"},
        {"MODE 0 with ADDR A01X", u",D:\\G\\cap,D:\\Store\\,A01X,,,,0,,,,,1"},
        {"MODE 0 without DST", u",D:\\G\\cap,,A001,,,,0,,,,,1"},
        {"an empty SRC", u",,D:\\Store\\,A001,,,,0,,,,,1"},
        {"MODE 7", u",D:\\G\\cap,D:\\Store\\,A001,,,,7,,,,,1"},
    };
    // Taken once before the first run, so a picture left beside the draw file by any of the cases
    // shows as a difference.
    const std::set<std::string> before = Files(Root() + "/D/G");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.argument), 0u);
        EXPECT_TRUE(Files(Root() + "/D/Store").empty());
        EXPECT_EQ(Files(Root() + "/D/G"), before);
        // An attempt to open the empty SRC would leave its mark here.
        EXPECT_EQ(CountStarting("QVOファイルオープン失敗"), 0);
        EXPECT_EQ(Count("CptWebConv終了=0"), 1);
    }
}

TEST_F(CptWebConvProgram, StoreSaveFilesTheSetAndAnnouncesIt)
{
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    CNoticeEndpoint endpoint(Root() + "/D/Store");
    CString strLine;
    // The sender in the line is not the loopback address the test runs on, so the check of
    // nSenderIP below proves that the notice carries the line's IP field.
    strLine.Format(u",D:\\G\\cap,D:\\Store\\,A001,20261228,prog,夜のニュース,0,192.168.0.10,%d,番組表,,0",
                   endpoint.FreePort());
    EXPECT_EQ(Run(strLine, &endpoint, 2), 0u);

    // Address A001 becomes folder A, then 001, and the files inside bear the full address again.
    const std::set<std::string> files = Files(Root() + "/D/Store/A/001");
    for (const char* name : {"A001.dat", "A001.qvo", "A001.qvd"}) EXPECT_TRUE(files.count(name)) << name;
    const VYR_EVENT_INFO_W info = Record(Root() + "/D/Store/A/001/A001.dat");
    EXPECT_EQ(std::u16string(info.Title), u"夜のニュース");
    EXPECT_EQ(info.Addr, 1);

    ASSERT_EQ(m_notices.size(), 2u);
    // The notice carries its text in code page 932, so the expected PATH is converted before the
    // bytes are compared.
    const std::string strText = kw::Utf16ToCp932(u"番組表");
    for (size_t i = 0; i < 2; ++i) {
        const TCPIP_MAIL& m = m_notices[i].first;
        // Order counts: 6020 comes first and 6070 second, and the rest of the two notices is
        // alike.
        EXPECT_EQ(m.nKind, i == 0 ? 6020 : 6070);
        EXPECT_EQ(m.nSenderIP, 0xC0A8000Au);
        EXPECT_EQ(m.nSenderPort, endpoint.FreePort());
        const int32_t params[6] = {0, 0, 1, 0, 0, 0};
        EXPECT_EQ(std::memcmp(m.nParam, params, sizeof params), 0);
        EXPECT_EQ(std::string(m.szText), strText);
    }
    // Both times are taken on arrival, and two notices of one pump round would differ by 0. The 50
    // ms are a lower bound, not the length of the pause.
    EXPECT_GE(m_notices[1].second - m_notices[0].second, 50) << "the second follows after a pause";
}

TEST_F(CptWebConvProgram, ReadOnlyTargetRefusedSilentlyAndMailOneSendsNothing)
{
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    CNoticeEndpoint endpoint(Root() + "/D/Store");
    // Upper case on disk: the address's data file is found all the same.
    const std::string strData = Root() + "/D/Store/A/001/A001.DAT";
    fs::create_directories(Root() + "/D/Store/A/001");
    // The content is mere filler: the refusal rests on the file's mode, which is set next.
    std::ofstream(strData, std::ios::binary) << std::string(512, 'k');
    ::chmod(strData.c_str(), 0444);
    CString strLine;
    strLine.Format(u",D:\\G\\cap,D:\\Store\\,A001,,,,0,127.0.0.1,%d,x,,0", endpoint.FreePort());
    // No count is given, so Run expects silence and listens only for its short spans.
    EXPECT_EQ(Run(strLine, &endpoint), 1u);
    const std::optional<CLogLine> pLine = Find("保存先が読み取り専用");
    ASSERT_TRUE(pLine.has_value());
    EXPECT_EQ(pLine->level, 2);
    EXPECT_EQ(Count("CptWebConv終了=1"), 1);
    EXPECT_TRUE(m_notices.empty());
    // The refusal comes before anything is written: neither a caption file nor a second data file
    // in lower case has appeared.
    EXPECT_EQ(Files(Root() + "/D/Store/A/001"), std::set<std::string>{"A001.DAT"});

    // The same line with a free address and MAIL 1: the caption is filed and the endpoint still
    // hears nothing.
    strLine.Format(u",D:\\G\\cap,D:\\Store\\,B002,,,,0,127.0.0.1,%d,x,,1", endpoint.FreePort());
    EXPECT_EQ(Run(strLine, &endpoint), 0u);
    EXPECT_TRUE(fs::exists(Root() + "/D/Store/B/002/B002.dat"));
    EXPECT_TRUE(m_notices.empty()) << "MAIL 1";
}

TEST_F(CptWebConvProgram, NoticesNeedASoundSenderAndPort)
{
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    CNoticeEndpoint endpoint(Root() + "/D/Store");
    // In the port column 0 stands for the endpoint's free port and -1 for an empty field; other
    // numbers go into the line as they are.
    const struct { const char* what; const char16_t* ip; int port; const char* line; } cases[] = {
        {"a part beyond 255", u"192.168.0.256", 0, "送信元アドレス不正[192.168.0.256]:更新通知なし"},
        {"no port", u"192.168.0.10", -1, "送信元ポート不正[0]:更新通知なし"},
        {"a port beyond 65535", u"192.168.0.10", 65536, "送信元ポート不正[65536]:更新通知なし"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString strPort;
        // For -1 the text stays empty, and the converter reads the empty field as port 0, hence
        // the [0] in the expected line.
        if (c.port != -1) strPort.Format(u"%d", c.port ? c.port : endpoint.FreePort());
        CString strLine;
        strLine.Format(u",D:\\G\\cap,D:\\Store\\,A001,,,,0,%s,%s,x,,0", c.ip, strPort.GetString());
        EXPECT_EQ(Run(strLine, &endpoint), 0u) << "the caption is filed all the same";
        EXPECT_EQ(Count(c.line), 1);
        EXPECT_TRUE(m_notices.empty());
    }
    EXPECT_TRUE(fs::exists(Root() + "/D/Store/A/001/A001.dat"));
}

TEST_F(CptWebConvProgram, EditFlagOfTheLineReachesTheRecord)
{
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    const std::string strData = Root() + "/D/Store/A/001/A001.dat";
    // An oldFlag of -1 means that no record exists beforehand. An empty EDIT turns a stored 2 into
    // 4 and gives 0 at a fresh address, while a given 3 is stored as it is, whatever was there.
    const struct { const char* what; int oldFlag; const char16_t* edit; int16_t stored; } cases[] = {
        // -1 leaves the engine's rule: an edited caption stays marked.
        {"empty, a fresh address", -1, u"", 0},
        {"empty, over an edited caption", 2, u"", 4},
        {"given", 2, u"3", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise the record saved by the case before would count as the old one.
        fs::remove_all(Root() + "/D/Store/A");
        if (c.oldFlag >= 0) {
            fs::create_directories(Root() + "/D/Store/A/001");
            VYR_EVENT_INFO_W old;
            std::memset(&old, 0, sizeof old);
            old.EditFlag = int16_t(c.oldFlag);
            ASSERT_TRUE(CVyrFiles::SaveEventInfo(CString(strData).GetString(), &old));
        }
        CString strLine;
        strLine.Format(u",D:\\G\\cap,D:\\Store\\,A001,,,,0,,,,%s,1", c.edit);
        EXPECT_EQ(Run(strLine), 0u);
        EXPECT_EQ(Record(strData).EditFlag, c.stored);
    }
}

TEST_F(CptWebConvProgram, FailuresExitWithOneAndAnnounceNothing)
{
    CNoticeEndpoint endpoint(Root() + "/D/Store");
    CString strLine;
    strLine.Format(u",D:\\G\\missing,D:\\Store\\,A001,,,,0,127.0.0.1,%d,x,,0", endpoint.FreePort());
    EXPECT_EQ(Run(strLine, &endpoint), 1u);
    // The line names the file without an extension; the log shows that .qvo was added before
    // opening.
    const std::optional<CLogLine> pLine = Find("QVOファイルオープン失敗[D:\\G\\missing.qvo]");
    ASSERT_TRUE(pLine.has_value());
    EXPECT_EQ(pLine->level, 2);
    EXPECT_EQ(Count("CptWebConv終了=1"), 1);
    EXPECT_TRUE(m_notices.empty());

    // A file where the area's folder must go: the save cannot make it.
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    // This works only because the first run ended at the missing draw file and had not yet made a
    // folder of that name.
    std::ofstream(Root() + "/D/Store/A") << "in the way";
    strLine.Format(u",D:\\G\\cap,D:\\Store\\,A001,,,,0,127.0.0.1,%d,x,,0", endpoint.FreePort());
    EXPECT_EQ(Run(strLine, &endpoint), 1u);
    // One again, not two, since Run cleared the log of the first half.
    EXPECT_EQ(Count("CptWebConv終了=1"), 1);
    EXPECT_TRUE(m_notices.empty()) << "no caption to announce";
}

TEST_F(CptWebConvProgram, LogShowsTheStartEachFieldAndTheEnd)
{
    MakeDrawFile(Root() + "/D/G/cap.qvo");
    // The quoted comma has to stay inside PROG, and the tab in PATH is logged as a question mark.
    // ADDR A01X is no address, so the run ends without work and the log stays short.
    const CString strArgument(u",D:\\G\\cap,D:\\Store\\,A01X,20261228,\"p,1\",T,0,1.2.3.4,5,P\tQ,,1");
    EXPECT_EQ(Run(strArgument), 0u);
    const std::vector<CLogLine> lines = Log();
    // Two lines for the start, twelve for the fields and one for the end make 15.
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[0].text, std::string("CptWebConv起動[ ") + KW_CPTWEBCONV_PATH + " ] Version 5.0.0.1");
    EXPECT_EQ(lines[1].text, std::string("Commandline = ") + KW_CPTWEBCONV_PATH +
                                 ",D:\\G\\cap,D:\\Store\\,A01X,20261228,\"p,1\",T,0,1.2.3.4,5,P?Q,,1");
    const char* expected[] = {"SRC  =D:\\G\\cap", "DST  =D:\\Store\\", "ADDR =A01X", "DATE =20261228",
                              "PROG =p,1",        "TITLE=T",           "MODE =0",    "IP   =1.2.3.4",
                              "PORT =5",          "PATH =P?Q",         "EDIT =",     "MAIL =1"};
    // The fields are looked up by their first line, as other lines may stand before them. If it is
    // missing, nAt ends at the size of the log and the assertion after the loop stops the test
    // before an index runs past the end.
    size_t nAt = 0;
    while (nAt < lines.size() && lines[nAt].text != expected[0]) ++nAt;
    ASSERT_LE(nAt + 12, lines.size());
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(lines[nAt + i].text, expected[i]);
        EXPECT_EQ(lines[nAt + i].source, "CommandLine");
        EXPECT_EQ(lines[nAt + i].level, 0);
    }
    EXPECT_EQ(lines.back().text, "CptWebConv終了=0");
}

TEST_F(CptWebConvProgram, ThreeDLayerMakesTheOne3DEngine)
{
    MakeDrawFile(Root() + "/D/G/cap3d.qvo", true);
    // MODE 2 needs neither DST nor ADDR, and the lack of a renderer does not change the exit code.
    EXPECT_EQ(Run(u",D:\\G\\cap3d,,,,,,2,,,,,1"), 0u);
    // No renderer lies in the test's program folder: the one attempt says so.
    EXPECT_EQ(Count("Create3DEngine(): no 3D renderer; 3D captions are not drawn"), 1);
    EXPECT_EQ(Count("CptWebConv終了=0"), 1);
}
