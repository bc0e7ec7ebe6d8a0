// The controller's records and refusals, and its start, use and end of the
// real command server as a second process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/tests/NetTestSupport.h"
#include "tools/QvoFontChanger/CptWebConv2Ctrl.h"

using namespace OVRIN::QvoFontChanger;

namespace {

int32_t IntAt(const std::vector<uint8_t>& r, size_t n)
{
    return int32_t(r[n] | r[n + 1] << 8 | r[n + 2] << 16 | uint32_t(r[n + 3]) << 24);
}

class CptWebConv2Ctrl : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        SaveEnv(kw::kObjectNamespaceVariable, "qvofontchanger-" + std::to_string(::getpid()));
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

} // namespace

TEST(CptWebConv2CtrlRecords, AddressSaveAndCaptionLayouts)
{
    std::vector<uint8_t> r(kAddressSaveRecordSize, 0xCC);
    const CString strLong = CString(u"/p/") + CString(std::string(300, 'x').c_str());
    CCptWebConv2Ctrl::FillAddressSave(r.data(), strLong, u"/line.T1A", 58, 999);
    EXPECT_EQ(r[0], '/');
    EXPECT_EQ(r[518], 'x');   // unit 259, the 260th copied
    EXPECT_EQ(r[520], 0);
    EXPECT_EQ(r[522], '/');
    EXPECT_EQ(IntAt(r, 1044), 58);
    EXPECT_EQ(IntAt(r, 1048), 999);
    EXPECT_EQ(IntAt(r, 1052), 0);
    for (size_t i = 1056; i < r.size(); ++i) ASSERT_EQ(r[i], 0) << i;

    std::vector<uint8_t> c(kCaptionRecordSize, 0xCC);
    CCptWebConv2Ctrl::FillCaption(c.data(), strLong, 1);
    EXPECT_EQ(c[518], 'x');
    EXPECT_EQ(c[520], 0);
    EXPECT_EQ(c[521], 0);
    EXPECT_EQ(IntAt(c, 522), 1);
}

TEST_F(CptWebConv2Ctrl, RefusedLocallyWithoutAServer)
{
    CCptWebConv2Ctrl ctrl;
    EXPECT_FALSE(ctrl.Terminate());   // never asked anything
    const struct {
        const char16_t* path;
        const char16_t* folder;
        int area, address;
    } cases[] = {
        {u"", u"/f", 40, 1}, {u"/a.qvo", u"", 40, 1}, {u"/a.qvo", u"/f", 31, 1},
        {u"/a.qvo", u"/f", 102, 1}, {u"/a.qvo", u"/f", 40, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(ctrl.SendAddressSave(c.path, c.folder, c.area, c.address), 1);
    EXPECT_FALSE(ctrl.HasProcess());   // nothing was started for them
    std::unique_ptr<CKwProcess> none;
    EXPECT_EQ(CCptWebConv2Ctrl::WaitProcessEnd(none), 6u);
}

#ifdef KW_CPTWEBCONV2_PATH
TEST_F(CptWebConv2Ctrl, StartsTheRealServerAndEndsIt)
{
    const std::string strFolder = m_strRoot + "/program";
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/CPtWebConv2.ini", std::ios::binary) << "[ZIV]\r\nPort=" << nettest::FreePort()
                                                                     << "\r\n";
    SaveEnv("KW_PROGRAM_DIR", strFolder + "/");

    const HWND hSender = KwCreateMessageTarget(u"QvoFontChangerTest", u"", [](HWND, UINT, WPARAM, LPARAM) {
        return LRESULT(0);
    });
    CCptWebConv2Ctrl ctrl;
    ASSERT_TRUE(ctrl.Init(CString(KW_CPTWEBCONV2_PATH), hSender));
    EXPECT_TRUE(ctrl.HasProcess());
    EXPECT_NE(CCptWebConv2Ctrl::FindServerWindow(), nullptr);
    // A running server is used again without another start.
    EXPECT_TRUE(ctrl.Init(CString(KW_CPTWEBCONV2_PATH), hSender));
    EXPECT_TRUE(ctrl.Terminate());
    EXPECT_FALSE(ctrl.HasProcess());   // seen to end
    EXPECT_EQ(CCptWebConv2Ctrl::FindServerWindow(), nullptr);
    DestroyWindow(hSender);
}
#endif
