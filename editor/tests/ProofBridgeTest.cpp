/*
 * Follows a proofreading run from end to end: the registry value that says where the program is,
 * the text and option files written for it, its start, and the XML result read back into a
 * CJustRight. The functions under test share the global ProofSettings, so the fixture gives each
 * test a fresh one with a work folder of its own and puts the saved one back afterwards. The
 * result tests write an XML file and then read it with ReadProofResult, which fills the list of
 * findings, the list of positions and the count. The tests that start a program use a fake one,
 * steered by environment variables that are set before the run and removed after it.
 */
#include "editor/proof/ProofBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/tests/FakeToolSupport.h"
#include "editor/tests/ProofTestSupport.h"
#include "engine/tests/LogLines.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/tests/BoundedChild.h"
#include "editor/tests/MemoryRootTest.h"

namespace {

// Binary mode keeps CR LF and the byte order mark as they are on disk. A file that cannot be
// opened gives an empty string, which then fails the comparison.
std::string ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Le(const std::u16string& s) { return kw::Utf16UnitsToLeBytes(s); }

class ProofBridgeTest : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        // The base goes first because m_strRoot, used on the next line, is its work.
        CMemoryRootTest::SetUp();
        m_strWork = m_strRoot + "/work";
        std::filesystem::create_directories(m_strWork);
        m_saved = ProofSettings();
        ProofSettings() = CProofSettings();
        ProofSettings().m_strWorkFolder = CString(kw::Utf8ToUtf16(m_strWork).c_str());
    }
    void TearDown() override
    {
        ProofSettings() = m_saved;
        CTempRootTest::TearDown();
    }
    CString Work(const char* pszName) const { return CString(kw::Utf8ToUtf16(m_strWork + "/" + pszName).c_str()); }
    std::string m_strWork;
    CProofSettings m_saved;
};

} // namespace

TEST_F(ProofBridgeTest, TextAndOptionFilesHaveTheProgramsBytes)
{
    // A lone LF becomes CR LF, while a CR LF already there is not doubled. This file starts with
    // the text itself, without a byte order mark.
    ASSERT_EQ(WriteTextFileUtf16(Work("t.txt"), u"a\nb\r\nc"), 1);
    EXPECT_EQ(ReadBytes(m_strWork + "/t.txt"), Le(u"a\r\nb\r\nc"));

    // Unlike the text file, the option file begins with the mark FF FE. Both paths are put in
    // quotes and each line ends in CR LF.
    ASSERT_EQ(WriteProofOptionFile(Work("o.ini"), u"C:\\w\\JSProof.txt", u"C:\\w\\JSProof.xml"), 1);
    EXPECT_EQ(ReadBytes(m_strWork + "/o.ini"),
              "\xFF\xFE" + Le(u"[校正実行設定]\r\n入力ファイル=\"C:\\w\\JSProof.txt\"\r\n"
                              u"出力ファイル=\"C:\\w\\JSProof.xml\"\r\n"));

    // A folder that does not exist: failure, nothing reported.
    EXPECT_EQ(WriteTextFileUtf16(Work("none/t.txt"), u"a"), 0);
    EXPECT_EQ(WriteProofOptionFile(Work("none/o.ini"), u"a", u"b"), 0);
}

TEST_F(ProofBridgeTest, AvailableOnlyForAnEvenTerminatedStringValue)
{
    // The data is counted in bytes: ten UTF-16 units and a two-byte terminator make 22. One byte
    // more gives the odd row, and 600 units with their terminator make 1202, past the limit of
    // 1024.
    const std::string kValue = Le(u"D:\\JSProof") + std::string(2, '\0');
    const struct {
        const char* what;
        bool key;
        DWORD type;
        std::string data;
        int available;
    } cases[] = {
        {"string", true, REG_SZ, kValue, 1},
        {"expandable string, not expanded", true, REG_EXPAND_SZ, kValue, 1},
        {"no key", false, REG_SZ, kValue, 0},
        {"binary", true, REG_BINARY, kValue, 0},
        {"empty string", true, REG_SZ, std::string(2, '\0'), 0},
        {"odd byte count", true, REG_SZ, kValue + '\0', 0},
        {"no terminating zero", true, REG_SZ, Le(u"D:\\JSProof"), 0},
        {"over 1024 bytes", true, REG_SZ, Le(std::u16string(600, u'x')) + std::string(2, '\0'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The key of the row before is removed first; otherwise the "no key" row would still find
        // a value.
        RegDeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Justsystem");
        if (c.key) SetProofRegistryValue(c.type, c.data);
        EXPECT_EQ(InitProofSettings(u"W:\\work"), c.available);
        EXPECT_EQ(ProofSettings().m_bAvailable, c.available);
        // The program's path is the registry folder with "\JSProof.exe" added, and is empty when
        // the value is refused. The result path depends on the work folder alone, so it is set in
        // both cases.
        EXPECT_EQ(ProofSettings().m_strProgramPath, CString(c.available ? u"D:\\JSProof\\JSProof.exe" : u""));
        EXPECT_EQ(GetProofXmlPath(), CString(u"W:\\work\\JSProof.xml"));
    }
}

TEST_F(ProofBridgeTest, ReadsFindingsUntilTheFirstGapOrFailure)
{
    // Findings are looked up by id, counting from 1. With ids 1, 2 and 4 the lookup of 3 finds
    // nothing, which is the normal end: the result is 1 and finding 4 is not read. A finding that
    // is there but lacks a needed part gives 0, and those read before it are kept.
    const struct {
        const char* what;
        std::u16string xml;
        int result;
        std::vector<uint32_t> stored;
        int count;
    } cases[] = {
        {"ids 1, 2, 4", ProofXml(u"abcdef", ProofElement(1, 1, 1) + ProofElement(2, 2, 1) + ProofElement(4, 3, 1)), 1, {1, 2}, 2},
        {"level 4 neither counted nor stored",
         ProofXml(u"abcdef", ProofElement(1, 1, 1, 1, 4) + ProofElement(2, 2, 1)), 1, {2}, 1},
        {"excluded word counted, not stored", ProofXml(u"abcdef", ProofElement(1, 2, 2) + ProofElement(2, 4, 1)), 1, {2}, 2},
        {"missing lineno ends the read, earlier kept",
         ProofXml(u"abcdef", ProofElement(1, 1, 1) + u"<Proof id=\"2\"><Position start=\"2\" len=\"1\"/>"
                                                      u"<Reason ctg-id=\"1\" level=\"1\" funcname=\"f\">r</Reason></Proof>"),
         0, {1}, 1},
        {"missing Reason", ProofXml(u"abc", u"<Proof id=\"1\"><Position start=\"1\" len=\"1\" lineno=\"1\"/></Proof>"), 0, {}, 0},
        {"no BodyText", u"<JSProofResult><ProofList>" + ProofElement(1, 1, 1) + u"</ProofList></JSProofResult>", 0, {}, 0},
        {"not XML", u"<JSProofResult><BodyText>a</Body", 0, {}, 0},
        {"no findings", ProofXml(u"abc", u""), 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteXmlFile(m_strWork + "/r.xml", c.xml);
        CJustRight result;
        // "bc" is what start 2 and length 2 pick out of "abcdef", since positions count from 1.
        // That finding raises the count to 2 but is not stored, so m_nCount can be larger than
        // m_arrProof. The list itself must survive the read.
        result.m_arrExclusion = {u"bc"};
        EXPECT_EQ(ReadProofResult(result, Work("r.xml")), c.result);
        std::vector<uint32_t> ids, posIds;
        for (const auto& p : result.m_arrProof) ids.push_back(p.id);
        // The two lists must hold the same ids in the same order after a read.
        for (const auto& p : result.m_arrReplacePos) posIds.push_back(p.id);
        EXPECT_EQ(ids, c.stored);
        EXPECT_EQ(posIds, c.stored);
        EXPECT_EQ(result.m_nCount, c.count);
        EXPECT_EQ(result.m_arrExclusion, std::vector<CString>{u"bc"});
    }
}

TEST_F(ProofBridgeTest, ReadsTheFieldsOfOneFinding)
{
    std::u16string strItems;
    // Twenty-five alternatives go past index 19, the highest one looked at below, so the reader
    // has to cope with a list longer than that.
    for (int i = 0; i < 25; ++i)
        strItems += u"<CorrectionItem><Alt>a" + kw::Utf8ToUtf16(std::to_string(i)) + u"</Alt><Comment>c" +
                    kw::Utf8ToUtf16(std::to_string(i)) + u"</Comment></CorrectionItem>";
    // Numbers are read leniently: " +3x" gives 3, as the blank and the sign are passed over and
    // reading stops at the x. An empty lineno gives 0 and is no failure, unlike a lineno that is
    // not there at all.
    const std::u16string strProofs =
        u"<Proof id=\"1\"><Position start=\" +3x\" len=\"2\" lineno=\"7\"/>"
        u"<Reason ctg-id=\"5\" level=\"2\" funcname=\"fn\">理由</Reason><ReasonDetail>詳細</ReasonDetail>"
        u"<Comment>注</Comment>" + strItems + u"</Proof>"
        u"<Proof id=\"2\"><Position start=\"1\" len=\"1\" lineno=\"\"/><Reason ctg-id=\"1\" level=\"1\" funcname=\"\">r</Reason>"
        u"<CorrectionItem><Alt>x</Alt></CorrectionItem><CorrectionItem><Comment>no alt</Comment></CorrectionItem>"
        u"<CorrectionItem><Alt>y</Alt></CorrectionItem></Proof>";
    WriteXmlFile(m_strWork + "/r.xml", ProofXml(u"  前後 \r\n文", strProofs));
    CJustRight result;
    ASSERT_EQ(ReadProofResult(result, Work("r.xml")), 1);
    EXPECT_EQ(result.m_strBodyText, CString(u"  前後 \n文"));   // the parser folds CR LF
    ASSERT_EQ(result.m_arrProof.size(), 2u);
    const CJustRight::_PROOF& p = result.m_arrProof[0];
    EXPECT_EQ(p.start, 3);
    EXPECT_EQ(p.len, 2);
    EXPECT_EQ(p.lineno, 7);
    EXPECT_EQ(p.category, 5);
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.funcname, CString(u"fn"));
    EXPECT_EQ(p.reason, CString(u"理由"));
    EXPECT_EQ(p.reasonDetail, CString(u"詳細"));
    EXPECT_EQ(p.comment, CString(u"注"));
    EXPECT_EQ(p.alt[0], CString(u"a0"));
    EXPECT_EQ(p.altComment[19], CString(u"c19"));
    // The two leading blanks of the body count as positions 1 and 2, so start 3 with length 2 is
    // the word after them. Trimming the body would shift the word of each finding.
    EXPECT_EQ(result.GetWord(p), CString(u"前後"));
    const CJustRight::_PROOF& q = result.m_arrProof[1];
    EXPECT_EQ(q.lineno, 0);
    EXPECT_EQ(q.alt[0], CString(u"x"));
    EXPECT_TRUE(q.alt[1].IsEmpty());   // an item without Alt ends the list
    EXPECT_TRUE(q.alt[2].IsEmpty());
    EXPECT_EQ(result.m_arrReplacePos[0].pos, 3);
}

TEST_F(ProofBridgeTest, ExternalEntitiesReadNothing)
{
    const std::string strSecret = m_strRoot + "/secret.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the parser could reach it.
    std::ofstream(strSecret) << "SECRET";
    const std::u16string strSecretPath = kw::Utf8ToUtf16(strSecret);
    const std::u16string strXml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  u"<!DOCTYPE JSProofResult [<!ENTITY x SYSTEM \"file://" + strSecretPath + u"\">]>\n"
                                  u"<JSProofResult><BodyText>a&x;b</BodyText><ProofList/></JSProofResult>";
    WriteXmlFile(m_strWork + "/r.xml", strXml);
    CJustRight result;
    // The return value is left open here; what matters is that the file's content does not turn up
    // in the body.
    ReadProofResult(result, Work("r.xml"));
    EXPECT_EQ(result.m_strBodyText.Find(u"SECRET"), -1);
    // The second form names the file as the document's external DTD. Its content is no valid DTD,
    // so a parser that loaded it would be expected to fail, whereas the read must succeed with the
    // body intact.
    const std::u16string strDtd = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  u"<!DOCTYPE JSProofResult SYSTEM \"file://" + strSecretPath + u"\">\n"
                                  u"<JSProofResult><BodyText>ab</BodyText><ProofList/></JSProofResult>";
    WriteXmlFile(m_strWork + "/r.xml", strDtd);
    EXPECT_EQ(ReadProofResult(result, Work("r.xml")), 1);
    EXPECT_EQ(result.m_strBodyText, CString(u"ab"));
}

// Results under the size cap whose shape no program writes: millions of
// open elements, one element with a million attributes, millions of empty
// elements. Each is refused before a tree is built, within a memory cap
// the tree would pass many times over; a real result with a long list of
// findings still reads.
TEST_F(ProofBridgeTest, ShapesBeyondAnyResultAreRefusedBeforeTheTree)
{
    const std::string strHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JSProofResult><BodyText>ab</BodyText><ProofList>";
    std::string strAttributes = strHead + "<x";
    // Each attribute gets its own number because XML does not allow the same name twice in one
    // element, and the shape has to be refused for its size only.
    for (int i = 0; i < 1300000; ++i) strAttributes += " a" + std::to_string(i) + "=''";
    strAttributes += "/></ProofList></JSProofResult>";
    std::string strEmpty = strHead;
    for (int i = 0; i < 3000000; ++i) strEmpty += "<a/>";
    strEmpty += "</ProofList></JSProofResult>";
    std::string strOpen = strHead;
    for (int i = 0; i < 5000000; ++i) strOpen += "<a>";
    const struct { const char* what; const std::string& xml; } cases[] = {
        {"open elements", strOpen}, {"attributes of one element", strAttributes}, {"empty elements", strEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the inputs below 16 MiB, so that the refusal is owed to their shape and not to
        // their length. The largest, five million "<a>" after the head, is about 15 million bytes.
        ASSERT_LT(c.xml.size(), 16u << 20);
        std::ofstream(m_strWork + "/r.xml", std::ios::binary | std::ios::trunc) << c.xml;
        // The read gets 100 MiB. Its outcome comes back as a string, and "0 refused" needs both a
        // return value of 0 and the log line of the refusal, so a read that failed for another
        // reason does not pass.
        const std::string strReport = kwtest::RunInBoundedChild(100u << 20, [&] {
            CLogLines log;
            CJustRight result;
            const int nRead = ReadProofResult(result, Work("r.xml"));
            const bool bSaid = std::any_of(log.lines.begin(), log.lines.end(),
                                           [](const std::u16string& l) { return l.find(u"reader takes") != l.npos; });
            return std::to_string(nRead) + (bSaid ? " refused" : "");
        });
        EXPECT_EQ(strReport, "0 refused");
    }
    std::u16string strProofs;
    // The ids are written from 3000 down to 1, so the first one looked up stands last in the file.
    // A count of 3000 shows that file order does not matter and that a long list is not taken for
    // a refused shape.
    for (int id = 3000; id >= 1; --id) strProofs += ProofElement(id, 1, 1);
    WriteXmlFile(m_strWork + "/r.xml", ProofXml(u"abcdef", strProofs));
    CJustRight result;
    EXPECT_EQ(ReadProofResult(result, Work("r.xml")), 1);
    EXPECT_EQ(result.m_nCount, 3000);
}

TEST_F(ProofBridgeTest, ClearKeepsTheExclusionList)
{
    CJustRight result;
    result.m_bSkipped = 1;
    result.m_strBodyText = u"x";
    result.m_nCount = 3;
    result.m_arrProof.resize(2);
    result.m_arrReplacePos.resize(2);
    result.m_arrExclusion = {u"w"};
    ClearProofResult(result);
    EXPECT_EQ(result.m_bSkipped, 0);
    EXPECT_TRUE(result.m_strBodyText.IsEmpty());
    EXPECT_EQ(result.m_nCount, 0);
    // Capacity and not size is checked: the memory of both lists has to be given back, which a
    // plain clear() would not do.
    EXPECT_EQ(result.m_arrProof.capacity(), 0u);
    EXPECT_EQ(result.m_arrReplacePos.capacity(), 0u);
    EXPECT_EQ(result.m_arrExclusion.size(), 1u);
}

TEST_F(ProofBridgeTest, RunsTheProgramWithItsFourArguments)
{
    // Starts at 7 to show that the flag is set to 0 even when the program is not started.
    int bSkipped = 7;
    EXPECT_EQ(RunProofTool(Work("JSProof.ini"), bSkipped), 0);   // not available
    EXPECT_EQ(bSkipped, 0);

    CFakeProgramDir dir({"JSProof.exe"});
    UseFakeProofProgram(dir);
    // Makes the fake log its own path as well, which is why the log below has four entries. The
    // variable is removed right after the run so that later logs stay free of it.
    setenv("KW_FAKE_TOOL_LOG_ARGV0", "1", 1);
    EXPECT_EQ(RunProofTool(u"W:\\work\\JSProof.ini", bSkipped), 1);
    unsetenv("KW_FAKE_TOOL_LOG_ARGV0");
    EXPECT_EQ(bSkipped, 0);
    // The option file's path is joined straight to "/OptFile/" and passed on as it was given,
    // backslashes included.
    EXPECT_EQ(dir.LogLines(), (std::vector<std::string>{dir.PathOf("JSProof.exe"), "/HideExec", "/fu",
                                                        "/OptFile/W:\\work\\JSProof.ini"}));
}

TEST_F(ProofBridgeTest, SkippingTheWaitLeavesTheProgramRunning)
{
    CFakeProgramDir dir({"JSProof.exe"});
    UseFakeProofProgram(dir);
    // A step of 20 ms brings the question up quickly. Cancel waits another step and asks again, OK
    // then skips, which accounts for the two boxes expected below.
    ProofSettings().m_dwWaitStepMs = 20;
    const std::string strHold = dir.PathOf("release");
    setenv("KW_FAKE_TOOL_HOLD", strHold.c_str(), 1);
    // Cancel waits one step more, OK skips.
    CAnsweredBoxes boxes({IDCANCEL, IDOK});
    int bSkipped = 0;
    const int nResult = RunProofTool(Work("JSProof.ini"), bSkipped);
    unsetenv("KW_FAKE_TOOL_HOLD");
    // The log has to be read before the release file is made. If its last line tells of a timeout,
    // the fake ended its hold by itself and the test proved nothing about skipping.
    const bool bTimedOut = !dir.LogLines().empty() && dir.LogLines().back() == "KW_FAKE_TOOL_HOLD timed out";
    std::ofstream(strHold).put('\n');
    // A skipped wait still returns 1, so a caller has to look at bSkipped to tell it from a
    // finished run.
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(bSkipped, 1);
    EXPECT_FALSE(bTimedOut);
    EXPECT_EQ(boxes.m_texts, (std::vector<std::u16string>(2, u"校閲に時間がかかっています。スキップしますか？")));
}
