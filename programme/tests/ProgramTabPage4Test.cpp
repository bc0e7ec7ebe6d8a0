// The line-settings page as a window offscreen, inside an owner, driven
// with real clicks and keys: the lock, a line and its NEXT box, the page
// count over a typed maximum, the preview picture's open dialog, keys that
// must not leave the page, and its painted face.

#include "programme/editors/ProgramTabPage4.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platform/WinPath.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"

namespace {

using M = CProgramTabPage4Model;

// The owner: records the keys that reach it.
class COwner : public CWnd {
public:
    // Keys in order of arrival. EnterAndEscapeStayOnThePage compares the whole vector, so one
    // extra key fails it as surely as a missing one.
    std::vector<int> m_keys;

protected:
    // Qt hands a key to the parent widget only when the child has ignored it, so an entry here
    // means that the page let the key through. The event is left accepted and goes no further.
    void keyPressEvent(QKeyEvent* pEvent) override { m_keys.push_back(pEvent->key()); }
};

class ProgramTabPage4Test : public qvstest::CEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CEngineFolder::SetUp();
        // The settings are on disk before Initialize runs, and the mode and rights follow once the
        // engine is up. All eight lines are marked as used, so no line box is missing for want of
        // a setting.
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n");
        m_engine.Initialize(u"TestLog");
        // A fatal failure here makes gtest skip the test body, so no page is opened on an engine
        // that did not start. TearDown still runs.
        ASSERT_EQ(m_engine.IsInitFailed(), 0);
        m_engine.SetMode(1);
        // Minus one as an unsigned value has all bits set, which grants each right the engine can
        // ask about.
        m_engine.SetRights({static_cast<UINT>(-1)});
        m_owner.resize(800, 500);
    }
    void TearDown() override
    {
        // The hook is static and outlives the test, while the lambdas installed below capture
        // locals of the test body by reference. Clearing it here keeps a later test from calling
        // into variables that are gone.
        CProgramTabPage4::SetOpenFileHook(nullptr);
        CEngineFolder::TearDown();
    }
    // Tests fill the page's value fields before calling this, because Create builds the controls
    // from them. The page is a local of the test body and is destroyed before the fixture's engine
    // and owner, so the raw engine pointer stays valid. A failed ASSERT leaves only this helper,
    // not the test.
    void Open(CProgramTabPage4& page, int nProgramLevel, int nCreate)
    {
        page.m_pEngine = &m_engine;
        page.m_nProgramLevel = nProgramLevel;
        page.m_nCreate = nCreate;
        ASSERT_TRUE(page.Create(&m_owner));
        EXPECT_FALSE(page.isVisible());   // the owner shows it with its tab
        // A Qt child counts as visible only when it and its ancestors are shown. Both calls are
        // needed before any isVisible check in the tests means something.
        page.show();
        m_owner.show();
    }
    // The click goes through Qt's normal event handling, so a disabled widget drops it. The tests
    // rely on this to show that a locked box does not react.
    static void Click(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center()); }

    CQvsScSelectInit m_engine;
    COwner m_owner;
};

} // namespace

TEST_F(ProgramTabPage4Test, LockButtonOpensAndClosesTheLines)
{
    CProgramTabPage4 page;
    page.m_nLineA[0] = 1;
    Open(page, 1, 0);
    CKWButton* pLine = page.GetButton(M::IDC_LINE_A + 2);
    ASSERT_NE(pLine, nullptr);
    EXPECT_FALSE(pLine->isEnabled());
    EXPECT_EQ(pLine->m_nOverlay, 1);
    EXPECT_TRUE(page.GetDlgItem(M::IDC_LOCK)->isVisible());
    EXPECT_TRUE(page.GetDlgItem(M::IDC_LOCK_COVER)->isVisible());
    // With m_nCreate at 0 the NEXT boxes are out of sight, both here and after the lines have been
    // locked again.
    EXPECT_FALSE(page.GetDlgItem(M::IDC_NEXT_A)->isVisible());
    Click(page.GetButton(M::IDC_LOCK));
    EXPECT_TRUE(pLine->isEnabled());
    EXPECT_EQ(pLine->m_nOverlay, 0);
    EXPECT_FALSE(page.GetDlgItem(M::IDC_LOCK_COVER)->isVisible());
    // Unlocked, the line boxes take clicks.
    Click(pLine);
    // The click changes the button only; GetScrData carries the state into m_nLineA, so it has to
    // come before the field is read.
    page.GetScrData();
    EXPECT_EQ(page.m_nLineA[2], 1);
    Click(page.GetButton(M::IDC_LOCK));
    EXPECT_FALSE(pLine->isEnabled());
    EXPECT_EQ(pLine->m_nOverlay, 1);
    EXPECT_FALSE(page.GetDlgItem(M::IDC_NEXT_A)->isVisible());
    Click(pLine);   // locked again: no effect
    page.GetScrData();
    // The value is 1 from the unlocked click. Had the locked click toggled the box, GetScrData
    // would have brought back 0.
    EXPECT_EQ(page.m_nLineA[2], 1);
}

TEST_F(ProgramTabPage4Test, LineBoxCarriesItsNextBox)
{
    CProgramTabPage4 page;
    page.m_nLineA[1] = 1;
    Open(page, 1, 1);
    CKWButton* pNext = page.GetButton(M::IDC_NEXT_A + 1);
    // Nothing set this box: a used line on a new programme starts with its NEXT box ticked.
    ASSERT_TRUE(pNext->m_bChecked);
    Click(pNext);   // the operator's choice, lost when the line comes back
    EXPECT_FALSE(pNext->m_bChecked);
    Click(page.GetButton(M::IDC_LINE_A + 1));
    EXPECT_FALSE(pNext->m_bChecked);
    EXPECT_FALSE(pNext->isEnabled());
    Click(page.GetButton(M::IDC_LINE_A + 1));
    EXPECT_TRUE(pNext->m_bChecked);
    EXPECT_TRUE(pNext->isEnabled());
    page.GetScrData();
    EXPECT_EQ(page.GetNextTitleFlag(), u"0,0,1,0,0,0,0,0");
}

TEST_F(ProgramTabPage4Test, PageCountReplacesTheTypedMaximum)
{
    CProgramTabPage4 page;
    page.m_nItemMax = 600;
    Open(page, 1, 1);
    auto* pField = qobject_cast<QLineEdit*>(page.GetEdit(M::IDC_ITEM_MAX)->GetField());
    ASSERT_NE(pField, nullptr);
    // Typed characters replace a selection. Without it the digits would be added to the 600
    // already in the field.
    pField->selectAll();
    QTest::keyClicks(pField, "120");
    EXPECT_EQ(page.GetItemMax(), 120);
    Click(page.GetButton(M::IDC_PAGE_200));
    // The choice of 200 writes 300 even over the smaller 120. The data-management page differs:
    // there a smaller maximum is left alone.
    EXPECT_EQ(page.GetEdit(M::IDC_ITEM_MAX)->GetWindowText(), u"300");
    EXPECT_FALSE(page.GetButton(M::IDC_PAGE_50)->m_bChecked);
    EXPECT_TRUE(page.GetButton(M::IDC_PAGE_200)->m_bChecked);
    Click(page.GetButton(M::IDC_PAGE_200));   // again: stays the choice
    EXPECT_TRUE(page.GetButton(M::IDC_PAGE_200)->m_bChecked);
    page.GetScrData();
    EXPECT_EQ(page.m_nPageMaxFlag, 2);
    EXPECT_EQ(page.m_nItemMax, 300);
    pField->clear();
    // An empty field is not read as zero; the answer is still the 300 that the 200 button gave.
    EXPECT_EQ(page.GetItemMax(), 300);
}

TEST_F(ProgramTabPage4Test, PreviewPictureComesFromTheOpenDialog)
{
    CProgramTabPage4 page;
    page.m_strBackImagePath = u"D:\\PICT\\back.tga";
    Open(page, 1, 0);
    CString strFolder, strName, strFilter;
    CProgramTabPage4::SetOpenFileHook([&](const CString& f, const CString& n, const CString& filter, CString& chosen) {
        strFolder = f, strName = n, strFilter = filter;
        chosen = u"/pictures/new.bmp";
        return true;
    });
    Click(page.GetButton(M::IDC_BACK_OPEN));
    // The stored path is split after its last backslash: the folder goes through kw::LocalPath,
    // and the name "back.tga" is handed over separately.
    EXPECT_EQ(strFolder, CString(kw::LocalPath(u"D:\\PICT\\")));
    EXPECT_EQ(strName, u"back.tga");
    EXPECT_EQ(strFilter, CProgramTabPage4::s_pszImageFilter);
    EXPECT_EQ(page.GetEdit(M::IDC_BACK_IMAGE)->GetWindowText(), u"/pictures/new.bmp");
    // A cancelled dialog writes nothing; an empty edit asks with neither.
    CProgramTabPage4::SetOpenFileHook([&](const CString& f, const CString& n, const CString&, CString&) {
        strFolder = f, strName = n;
        return false;
    });
    Click(page.GetButton(M::IDC_FORWARD_OPEN));
    // Both strings still held the first dialog's values, so finding them empty also proves that
    // the second hook was called.
    EXPECT_EQ(strFolder, u"");
    EXPECT_EQ(strName, u"");
    page.GetScrData();
    EXPECT_EQ(page.m_strBackImagePath, u"/pictures/new.bmp");
    EXPECT_EQ(page.m_strForwardImagePath, u"");
}

TEST_F(ProgramTabPage4Test, EnterAndEscapeStayOnThePage)
{
    CProgramTabPage4 page;
    Open(page, 1, 1);
    QWidget* pField = page.GetEdit(M::IDC_ITEM_MAX)->GetField();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
        // Each key goes to a text field and to a button, since the two widget types treat Enter
        // and Escape differently by themselves.
        QTest::keyClick(pField, key);
        QTest::keyClick(page.GetButton(M::IDC_LOCK), key);
    }
    QTest::keyClick(page.GetButton(M::IDC_LOCK), Qt::Key_F2);   // other keys go their way
    // One F2 and nothing else: the six earlier key presses were stopped at the page, and the way
    // to the owner is shown to work.
    EXPECT_EQ(m_owner.m_keys, std::vector<int>{Qt::Key_F2});
}

TEST_F(ProgramTabPage4Test, FaceIsThePanelColourWithFrames)
{
    const struct { const char* what; int create; bool nextFrame; } cases[] = {
        {"new programme: the NEXT area framed", 1, true},
        {"programme edited: two frames", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProgramTabPage4 page;
        Open(page, 1, c.create);
        const QImage image = RenderWidget(page);
        const QWidget* pNext = page.GetDlgItem(M::IDC_NEXT_GROUP);
        const QWidget* pLines = page.GetDlgItem(M::IDC_LINE_GROUP);
        // One pixel left of the group at half its height lies on the frame line, if there is one:
        // white for a frame, 0x555555 for the bare panel. The lines group is framed in both cases,
        // the NEXT group only for a new programme.
        EXPECT_EQ(PixelAt(image, pLines->x() - 1, pLines->y() + pLines->height() / 2), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(image, pNext->x() - 1, pNext->y() + pNext->height() / 2), c.nextFrame ? 0xFFFFFFu : 0x555555u);
        EXPECT_EQ(PixelAt(image, pLines->x() + pLines->width() + 8, pLines->y() + pLines->height() + 4), 0x555555u);
        page.DestroyWindow();
        EXPECT_EQ(page.GetDlgItem(M::IDC_NEXT_CAPTION), nullptr);   // the captions go with the window
    }
}
