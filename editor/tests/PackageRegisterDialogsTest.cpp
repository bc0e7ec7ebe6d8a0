// The package registration dialog and the skip question, offscreen, over a
// small store made in the test.
#include "editor/package/PackageRegisterDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/scenestore/QvsListDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/ImmutableFile.h"
#include "platform/WinPath.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"

namespace {

// StoreAt puts the area letter straight after this, so the trailing backslash is needed.
constexpr const char16_t* kPackageStore = u"D:\\pkstore\\";

// Keeps each dialog as a member after its modal run ends, so a test can still read the fields it
// left behind. RunQvs and RunSkip replace the previous dialog on each call.
class PackageRegisterDialogs : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        m_pPump = std::make_unique<CKwQtMessagePump>();
    }
    void TearDown() override
    {
        // The hook is static and the browsing test's lambda holds a local counter by reference, so
        // it must not outlive the test.
        CQvsListDialog::SetDoModalHook(nullptr);
        // The dialogs are destroyed while the pump and the base fixture they ran under still
        // exist.
        m_qvs.reset();
        m_skip.reset();
        m_pPump.reset();
        CDocCommandTest::TearDown();
    }
    // An address of area A as a save leaves it: its record and picture.
    std::string StoreAt(int nAddress, const char16_t* pszFileName, int nSizeCode = 2)
    {
        CString strBase;
        // Address 12 gives "D:\pkstore\A\012\A012", the stem shared by the record and its picture.
        strBase.Format(u"%sA\\%03d\\A%03d", kPackageStore, nAddress, nAddress);
        CString strFolder;
        strFolder.Format(u"%sA\\%03d", kPackageStore, nAddress);
        std::filesystem::create_directories(kw::MapPath(strFolder));
        VYR_EVENT_INFO_W info;
        // The copy below brings no terminator. The zeroed record supplies it, so a name must stay
        // shorter than FileName.
        std::memset(&info, 0, sizeof(info));
        std::u16string name(pszFileName);
        std::copy(name.begin(), name.end(), info.FileName);
        info.Use = 1;
        info.SizeCode = nSizeCode;
        // The two savers report success in opposite ways: non-zero here, 0 for the picture.
        EXPECT_NE(CVyrFiles::SaveEventInfo((strBase + u".dat").GetString(), &info), 0);
        CKWFrameBuffer fb;
        fb.CreateFrameBuffer(32, 18, 1);
        EXPECT_EQ(CKWTargaImage().SaveImage((strBase + u".tga").GetString(), &fb, 0), 0);
        // The mapped host path lets a caller change the record's permissions through
        // std::filesystem.
        return kw::MapPath(strBase + u".dat");
    }
    // Presets the dialog's inputs, then runs it modally with act called on the open box. Returns
    // the modal result.
    int RunQvs(int nArea, int nAddress, int nOption, const std::function<void(CPackageQvsDialog&)>& act)
    {
        m_qvs = std::make_unique<CPackageQvsDialog>();
        m_qvs->m_strQvsFolder = kPackageStore;
        m_qvs->m_strDatabase = u"報道";
        m_qvs->m_nAreaIndex = nArea;
        m_qvs->m_nAddress = nAddress;
        // Five entries starting at n take n to n+4. That is why typing 12 shows 16 as the last
        // address, and why 995 is the highest start that stays within 999.
        m_qvs->m_nCount = 5;
        m_qvs->m_nOption = nOption;
        return RunBox(*m_qvs, [&] { act(*m_qvs); });
    }
    // The area is fixed at index 0, so the questions name "A" addresses. Protection is an input
    // given by the caller here, independent of the stored file's permissions.
    int RunSkip(int nAddress, int bProtected, const std::function<void(CPackageSkipDialog&)>& act)
    {
        m_skip = std::make_unique<CPackageSkipDialog>();
        m_skip->m_strQvsFolder = kPackageStore;
        m_skip->m_nAreaIndex = 0;
        m_skip->m_nAddress = nAddress;
        m_skip->m_bProtected = bProtected;
        return RunBox(*m_skip, [&] { act(*m_skip); });
    }

    std::unique_ptr<CPackageQvsDialog> m_qvs;
    std::unique_ptr<CPackageSkipDialog> m_skip;
    std::unique_ptr<CKwQtMessagePump> m_pPump;
};

} // namespace

// Each refused row has just one bad input, which ties each message to its own check.
TEST_F(PackageRegisterDialogs, OkChecksAreaAddressAndOptionInTurn)
{
    const struct {
        const char* what;
        int nArea, nAddress, nOption;
        const char* pszTyped;  // nullptr: the box is not touched
        int nResult, nAddressAfter;
        std::vector<std::u16string> boxes;
    } cases[] = {
        {"no area", -1, 10, 0, nullptr, IDCANCEL, 10, {u"エリアが選択されていません"}},
        {"last that fits", 0, 10, 1, "995", IDOK, 995, {}},
        {"one past", 0, 10, 0, "996", IDCANCEL, 996, {u"0から995までの整数を入力してください。"}},
        {"never typed", 0, -1, 0, nullptr, IDCANCEL, -1, {u"0から995までの整数を入力してください。"}},
        {"typed then emptied", 0, 10, 2, "", IDOK, 0, {}},
        {"no option", 0, 10, 3, nullptr, IDCANCEL, 10, {u"オプションを設定してください。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new answerer for each row, so m_texts holds only the boxes that row raised.
        CMsgBoxAnswerer answerer(IDOK);
        const int nResult = RunQvs(c.nArea, c.nAddress, c.nOption, [&](CPackageQvsDialog& d) {
            // nullptr and "" differ: an untouched box keeps the preset -1 and is refused, while a
            // box typed in and then emptied reads as 0 and is accepted.
            if (c.pszTyped != nullptr) TypeInEdit(d.Box(7606), c.pszTyped);
            d.OnCommand(IDOK);
        });
        EXPECT_EQ(nResult, c.nResult);
        // The typed number reaches the member even when it is refused: 996 is left there after the
        // cancel.
        EXPECT_EQ(m_qvs->m_nAddress, c.nAddressAfter);
        EXPECT_EQ(answerer.m_texts, c.boxes);
        if (c.nResult == IDOK) { EXPECT_EQ(m_qvs->m_nOption, c.nOption); }
    }
}

TEST_F(PackageRegisterDialogs, TypingShowsTheLastAddressAndWhatTheFirstHolds)
{
    StoreAt(12, u"A012.SCD");
    // Starts at address 3, where nothing is stored, so the last address is 3 + 4 = 7 and there is
    // no kind icon yet.
    RunQvs(0, 3, 0, [](CPackageQvsDialog& d) {
        EXPECT_EQ(d.Box(7602).GetWindowText().str(), u"報道");
        EXPECT_EQ(d.Box(7613).GetWindowText().str(), u"7");
        EXPECT_EQ(d.GetKindIcon(), 0u);
        TypeInEdit(d.Box(7606), "12");
        EXPECT_EQ(d.Box(7613).GetWindowText().str(), u"16");
        EXPECT_TRUE(d.Preview().GetLoadPath().str().ends_with(u"A\\012\\A012.tga"));
        // Size code 2 with an ".SCD" name gives option 1 and icon 21123. The animation test's size
        // code 0 with ".AND" gives 2 and 21122.
        EXPECT_EQ(d.Preview().GetDispOption(), 1);
        EXPECT_EQ(d.Preview().GetBackground(), RGB(128, 128, 128));
        EXPECT_EQ(d.GetKindIcon(), 21123u);
        EXPECT_FALSE(d.GetDlgItem(7611)->isVisible());
        // Another area has nothing at 12: no picture, icon or mark.
        d.AreaList().SetCurSel(1);
        // Called by hand because, by Win32 convention, setting the selection from code sends no
        // selection-change notice.
        d.OnSelchangeArea();
        EXPECT_TRUE(d.Preview().GetLoadPath().IsEmpty());
        EXPECT_EQ(d.GetKindIcon(), 0u);
        d.OnCommand(IDCANCEL);
    });
    // Lets any pending preview load finish before TearDown destroys the dialog.
    m_qvs->Preview().WaitLoad();
}

TEST_F(PackageRegisterDialogs, AReadOnlyAnimationShowsItsAnimePictureAndTheMark)
{
    const std::string strDat = StoreAt(40, u"A040.AND", 0);
    // Every permission bit is cleared before owner read is put back, leaving no write bit for
    // anyone.
    std::filesystem::permissions(strDat, std::filesystem::perms::all, std::filesystem::perm_options::remove);
    std::filesystem::permissions(strDat, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
    CImmutableFile immutable(strDat);
    // A privileged user can write despite the mode bits, so the real access is asked for. Without
    // a file that refuses writing, the mark could not be tested.
    if (::access(strDat.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write any file here";
    RunQvs(0, 40, 0, [](CPackageQvsDialog& d) {
        // StoreAt wrote only A040.tga, so this checks which path the dialog chose, not that a
        // picture was loaded from it.
        EXPECT_TRUE(d.Preview().GetLoadPath().str().ends_with(u"A\\040\\A040-Anime.tga"));
        EXPECT_EQ(d.Preview().GetDispOption(), 2);
        EXPECT_EQ(d.GetKindIcon(), 21122u);
        EXPECT_TRUE(d.GetDlgItem(7611)->isVisible());
        EXPECT_EQ(d.GetDlgItem(7611)->GetWindowText().str(), u"読み取り専用");
        d.OnCommand(IDCANCEL);
    });
}

TEST_F(PackageRegisterDialogs, BrowsingNeedsAnAreaAndTakesTheChosenAddress)
{
    int nOpened = 0;
    // Stands in for the modal list: it checks how the dialog prepared the list, then picks address
    // 140 as the operator would.
    CQvsListDialog::SetDoModalHook([&](CQvsListDialog& l) {
        ++nOpened;
        EXPECT_EQ(l.m_strPageLabel[0].str(), u"C000");
        EXPECT_EQ(l.m_strPageLabel[19].str(), u"C950");
        // Pages hold 50 addresses, so 103 is on page 103 / 50 = 2 at cell 103 - 100 = 3, and the
        // twentieth page starts at 950.
        EXPECT_EQ(l.m_nInitPage, 2);
        EXPECT_EQ(l.m_nInitCell, 3);
        l.m_nSelectAddress = 140;
        return IDOK;
    });
    RunQvs(-1, 103, 0, [](CPackageQvsDialog& d) {
        d.OnCommand(7608);
        d.OnCommand(IDCANCEL);
    });
    // With no area chosen the browse button must not reach the list at all.
    EXPECT_EQ(nOpened, 0);
    RunQvs(2, 103, 0, [](CPackageQvsDialog& d) {
        d.OnCommand(7608);
        // The chosen address goes through the edit box, so the last address follows it: 140 + 4 =
        // 144.
        EXPECT_EQ(d.Box(7606).GetWindowText().str(), u"140");
        EXPECT_EQ(d.Box(7613).GetWindowText().str(), u"144");
        d.OnCommand(IDOK);
    });
    EXPECT_EQ(nOpened, 1);
    EXPECT_EQ(m_qvs->m_nAddress, 140);
}

TEST_F(PackageRegisterDialogs, TheSkipQuestionAnswersByItsButtons)
{
    StoreAt(7, u"A007.qvo");
    // In a registration run answer 0 skips this address, 1 also skips later used ones without
    // asking, and 2 overwrites. Protected rows leave out button 7704 because it is hidden for
    // them.
    const struct {
        int bProtected;
        UINT nButton;  // 0: the close box
        int nResult, nAnswer;
    } cases[] = {
        {0, IDOK, IDOK, 0}, {0, 7703, IDOK, 1}, {0, 7704, IDOK, 2}, {0, 0, IDCANCEL, 0},
        {1, IDOK, IDOK, 0}, {1, 7703, IDOK, 1}, {1, 0, IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bProtected << " " << c.nButton);
        const int nResult = RunSkip(7, c.bProtected, [&](CPackageSkipDialog& d) {
            const std::u16string strAsked = d.GetDlgItem(7702)->GetWindowText().str();
            EXPECT_EQ(strAsked, c.bProtected ? u"A007\nこのアドレスにはプロテクトがかかっています。\nスキップしますか？"
                                             : u"A007\nこのアドレスには既に登録されています。\nスキップしますか？");
            EXPECT_EQ(d.GetDlgItem(7704)->isVisible(), !c.bProtected);
            EXPECT_TRUE(d.Preview().GetLoadPath().str().ends_with(u"A\\007\\A007.tga"));
            // Closing the top-level window takes the close-box route instead of a command, and
            // must count as Cancel.
            if (c.nButton == 0) d.window()->close();
            else d.OnCommand(c.nButton);
        });
        EXPECT_EQ(nResult, c.nResult);
        // The answer is compared only after IDOK; on Cancel the result alone matters.
        if (c.nResult == IDOK) { EXPECT_EQ(m_skip->m_nAnswer, c.nAnswer); }
        m_skip->Preview().WaitLoad();
    }
}

TEST_F(PackageRegisterDialogs, AnUnreadableRecordStillAsks)
{
    // Nothing is stored at address 8. The question is built from the area and address, so it
    // appears in full while the preview stays empty.
    RunSkip(8, 0, [](CPackageSkipDialog& d) {
        EXPECT_TRUE(d.Preview().GetLoadPath().IsEmpty());
        EXPECT_EQ(d.GetDlgItem(7702)->GetWindowText().str(),
                  u"A008\nこのアドレスには既に登録されています。\nスキップしますか？");
        d.OnCommand(IDCANCEL);
    });
}
