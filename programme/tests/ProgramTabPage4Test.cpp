// The line-settings page as a window offscreen, inside an owner, driven
// with real clicks and keys: the lock, a line and its NEXT box, the page
// count over a typed maximum, the preview picture's open dialog, keys that
// must not leave the page, its painted face, and where its captions,
// controls and frames lie for each owner and window variant.

#include "programme/editors/ProgramTabPage4.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platform/WinPath.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace {

using M = CProgramTabPage4Model;

// The owner: records the keys that reach it.
class COwner : public CWnd {
public:
    std::vector<int> m_keys;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override { m_keys.push_back(pEvent->key()); }
};

class ProgramTabPage4Test : public qvstest::CEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CEngineFolder::SetUp();
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n");
        m_engine.Initialize(u"TestLog");
        ASSERT_EQ(m_engine.IsInitFailed(), 0);
        m_engine.SetMode(1);
        m_engine.SetRights({static_cast<UINT>(-1)});
        m_owner.resize(800, 500);
    }
    void TearDown() override
    {
        CProgramTabPage4::SetOpenFileHook(nullptr);
        CEngineFolder::TearDown();
    }
    void Open(CProgramTabPage4& page, int nProgramLevel, int nCreate)
    {
        page.m_pEngine = &m_engine;
        page.m_nProgramLevel = nProgramLevel;
        page.m_nCreate = nCreate;
        ASSERT_TRUE(page.Create(&m_owner));
        EXPECT_FALSE(page.isVisible());   // the owner shows it with its tab
        page.show();
        m_owner.show();
    }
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
    EXPECT_FALSE(page.GetDlgItem(M::IDC_NEXT_A)->isVisible());
    Click(page.GetButton(M::IDC_LOCK));
    EXPECT_TRUE(pLine->isEnabled());
    EXPECT_EQ(pLine->m_nOverlay, 0);
    EXPECT_FALSE(page.GetDlgItem(M::IDC_LOCK_COVER)->isVisible());
    // Unlocked, the line boxes take clicks.
    Click(pLine);
    page.GetScrData();
    EXPECT_EQ(page.m_nLineA[2], 1);
    Click(page.GetButton(M::IDC_LOCK));
    EXPECT_FALSE(pLine->isEnabled());
    EXPECT_EQ(pLine->m_nOverlay, 1);
    EXPECT_FALSE(page.GetDlgItem(M::IDC_NEXT_A)->isVisible());
    Click(pLine);   // locked again: no effect
    page.GetScrData();
    EXPECT_EQ(page.m_nLineA[2], 1);
}

TEST_F(ProgramTabPage4Test, LineBoxCarriesItsNextBox)
{
    CProgramTabPage4 page;
    page.m_nLineA[1] = 1;
    Open(page, 1, 1);
    CKWButton* pNext = page.GetButton(M::IDC_NEXT_A + 1);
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
    pField->selectAll();
    QTest::keyClicks(pField, "120");
    EXPECT_EQ(page.GetItemMax(), 120);
    Click(page.GetButton(M::IDC_PAGE_200));
    EXPECT_EQ(page.GetEdit(M::IDC_ITEM_MAX)->GetWindowText(), u"300");
    EXPECT_FALSE(page.GetButton(M::IDC_PAGE_50)->m_bChecked);
    EXPECT_TRUE(page.GetButton(M::IDC_PAGE_200)->m_bChecked);
    Click(page.GetButton(M::IDC_PAGE_200));   // again: stays the choice
    EXPECT_TRUE(page.GetButton(M::IDC_PAGE_200)->m_bChecked);
    page.GetScrData();
    EXPECT_EQ(page.m_nPageMaxFlag, 2);
    EXPECT_EQ(page.m_nItemMax, 300);
    pField->clear();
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
        QTest::keyClick(pField, key);
        QTest::keyClick(page.GetButton(M::IDC_LOCK), key);
    }
    QTest::keyClick(page.GetButton(M::IDC_LOCK), Qt::Key_F2);   // other keys go their way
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
        EXPECT_EQ(PixelAt(image, pLines->x() - 1, pLines->y() + pLines->height() / 2), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(image, pNext->x() - 1, pNext->y() + pNext->height() / 2), c.nextFrame ? 0xFFFFFFu : 0x555555u);
        EXPECT_EQ(PixelAt(image, pLines->x() + pLines->width() + 8, pLines->y() + pLines->height() + 4), 0x555555u);
        page.DestroyWindow();
        EXPECT_EQ(page.GetDlgItem(M::IDC_NEXT_CAPTION), nullptr);   // the captions go with the window
    }
}

namespace {

class ProgramTabPage4Placement : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
};

CRect Geometry(const QWidget* p) { return CRect(p->x(), p->y(), p->x() + p->width(), p->y() + p->height()); }

// A caption lies on its frame's top line (4 pixels into the area) and
// within the frame's width.
bool OnTopLine(const CRect& rcCaption, const CRect& rcArea)
{
    return rcCaption.left >= rcArea.left && rcCaption.right <= rcArea.right && rcCaption.top <= rcArea.top + 4 &&
           rcCaption.bottom >= rcArea.top + 6;
}

bool Inside(const CRect& rcInner, const CRect& rcOuter)
{
    return rcInner.left >= rcOuter.left && rcInner.right <= rcOuter.right && rcInner.top >= rcOuter.top &&
           rcInner.bottom <= rcOuter.bottom;
}

} // namespace

// Every owner of the page in every window variant: what is shown lies
// inside the settings frame, which ends above the part the owner cuts off;
// nothing shown covers another control; each caption sits above its boxes;
// a broadcast page lifts the NEXT boxes into the preview rows; the NEXT
// area is framed in variant 3 always, elsewhere only when creating.
TEST_F(ProgramTabPage4Placement, CaptionsControlsAndFramesPerOwnerAndVariant)
{
    const struct { const char* what; int level, create, layout; } owners[] = {
        {"new programme", 1, 1, 0},        {"programme edited", 1, 0, 0},
        {"new date broadcast", 0, 1, 1},   {"date broadcast edited", 0, 0, 1},
        {"new broadcast", 0, 1, 2},        {"broadcast edited", 0, 0, 2},
    };
    for (int nVariant : {3, 4, 5}) {
        for (const auto& o : owners) {
            SCOPED_TRACE(std::string(o.what) + " in variant " + std::to_string(nVariant));
            Engine("[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) +
                   "\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n");
            CWnd owner;
            owner.resize(900, 600);
            CProgramTabPage4 page;
            page.m_pEngine = m_pEngine.get();
            page.m_nProgramLevel = o.level;
            page.m_nCreate = o.create;
            page.m_nLayout = o.layout;
            page.m_nLineA[0] = page.m_nLineB[3] = 1;
            ASSERT_TRUE(page.Create(&owner));
            page.show();
            owner.show();

            const int nSeen = page.height() - (o.layout == 2 ? 88 : o.layout == 1 ? 56 : 0);
            const CRect rcSettings = page.SettingsArea();
            EXPECT_LE(rcSettings.bottom + 2, nSeen);
            std::vector<std::pair<int, CRect>> shown;
            for (const QObject* pChild : page.children()) {
                const auto* pWnd = dynamic_cast<const CWnd*>(pChild);
                if (pWnd == nullptr || !pWnd->isVisibleTo(&page)) continue;
                const int nID = pWnd->GetDlgCtrlID();
                const CRect rc = Geometry(pWnd);
                SCOPED_TRACE(nID);
                EXPECT_LE(rc.bottom, nSeen);
                if (nID == M::IDC_SETTINGS_CAPTION) EXPECT_TRUE(OnTopLine(rc, rcSettings));
                else EXPECT_TRUE(Inside(rc, rcSettings));
                shown.push_back({nID, rc});
            }
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    const auto [a, rcA] = shown[i];
                    const auto [b, rcB] = shown[j];
                    // The lock's cover lies under the line boxes by design.
                    const auto isLine = [](int n) { return n >= M::IDC_LINE_A && n <= M::IDC_LINE_B + 3; };
                    if ((a == M::IDC_LOCK_COVER && isLine(b)) || (b == M::IDC_LOCK_COVER && isLine(a))) continue;
                        EXPECT_TRUE((rcA & rcB).IsRectEmpty()) << a << " covers " << b;
                }

            const CRect rcLineCaption = Geometry(page.GetDlgItem(M::IDC_LINE_CAPTION));
            EXPECT_LE(rcLineCaption.bottom, Geometry(page.GetDlgItem(M::IDC_LINE_A)).top);
            EXPECT_TRUE(OnTopLine(rcLineCaption, page.LineArea()));
            const CRect rcNextCaption = Geometry(page.GetDlgItem(M::IDC_NEXT_CAPTION));
            const CRect rcNextFirst = Geometry(page.GetDlgItem(M::IDC_NEXT_A));
            EXPECT_LE(rcNextCaption.bottom, rcNextFirst.top);
            EXPECT_TRUE(OnTopLine(rcNextCaption, page.NextArea()));
            for (int i = 0; i < 8; ++i) EXPECT_TRUE(Inside(Geometry(page.GetDlgItem(M::IDC_NEXT_A + i)), page.NextArea()));
            if (o.level == 0) {
                EXPECT_EQ(rcNextFirst.top, Geometry(page.GetDlgItem(M::IDC_BACK_LABEL)).top);
                EXPECT_EQ(Geometry(page.GetDlgItem(M::IDC_NEXT_B)).top, rcNextFirst.top + 40);
            }

            const bool bNextFramed = nVariant == 3 || o.create == 1;
            const QImage image = RenderWidget(page);
            const CRect rcNext = page.NextArea();
            EXPECT_EQ(PixelAt(image, rcNext.left - 1, rcNext.CenterPoint().y), bNextFramed ? 0xFFFFFFu : 0x555555u);
            EXPECT_EQ(PixelAt(image, rcSettings.left - 1, rcSettings.CenterPoint().y), 0xFFFFFFu);
            EXPECT_EQ(PixelAt(image, rcSettings.left + 20, rcSettings.bottom + 1), 0xFFFFFFu);
            EXPECT_EQ(PixelAt(image, rcSettings.left + 20, rcSettings.bottom + 4), 0x555555u);
        }
    }
}
