// The time edit dialog over real objects and motions (offscreen, real
// mouse and key events): the linear mapping of the key times on OK with
// the notice to the parent, the link option's span, the refusals, and the
// two options kept in the opener's record between openings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/TimeEditDlg.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// The main dialog: records the editor messages it is sent.
class CNoticeParent : public CWnd {
public:
    std::vector<std::pair<int, LPARAM>> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE) notices.emplace_back(static_cast<int>(wParam), lParam);
        return 0;
    }
};

class CRecordingBox : public IKwMessageBoxHost {
public:
    CRecordingBox() { KwSetMessageBoxHost(this); }
    ~CRecordingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT) override
    {
        texts.push_back(strText.str());
        captions.push_back(strCaption.str());
        return IDOK;
    }
    std::vector<std::u16string> texts;
    std::vector<std::u16string> captions;
};

LM3D_KEY_RECORD Key(int t, float v)
{
    LM3D_KEY_RECORD k{};
    k.time = t;
    k.value = v;
    return k;
}

// New objects come with keys at 0; the cases start from none, over the
// object's whole branch.
void ClearKeys(CVyr3DObject* pObject)
{
    for (int32_t i = 0; i < pObject->GetChildrenNum(); ++i) ClearKeys(pObject->GetChildObject(i));
    for (CMotion* pMotion : {static_cast<CMotion*>(&pObject->GetPostureMotion()),
                             static_cast<CMotion*>(&pObject->GetRotateMotion()),
                             static_cast<CMotion*>(&pObject->GetSizeMotion())})
        for (int32_t c = 0; c < CMotion::kChannels; ++c)
            while (pMotion->GetChannel(c)->GetKeyCount() > 0) pMotion->GetChannel(c)->DeleteKey(0);
}

std::vector<int> Times(CKeyFrameArray* pKeys)
{
    std::vector<int> out;
    for (int32_t i = 0; i < pKeys->GetKeyCount(); ++i) out.push_back(pKeys->GetKey(i, 0).time);
    return out;
}

class MotionEditorTimeEdit : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        m_scene.MakeNewScene();
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        ASSERT_NE(m_pBox, nullptr);
        ClearKeys(m_pBox);
        // 10 .. 30 frames.
        for (int t : {20, 40, 60}) m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(Key(t, 1.0f), 0, 0);
        m_pParent = std::make_unique<CNoticeParent>();
    }
    void TearDown() override
    {
        m_pParent.reset();
        CTempRootTest::TearDown();
    }
    // A dialog made and shown without its modal loop, as its handlers see it.
    std::unique_ptr<CTimeEdit_Dlg> Open(CEditorObject* pTarget)
    {
        auto p = std::make_unique<CTimeEdit_Dlg>(m_pParent.get());
        p->m_pTarget = pTarget;
        p->m_pOptions = m_options;
        EXPECT_TRUE(p->CreateDlg(nullptr));
        p->show();
        return p;
    }
    static void Click(QWidget& w, QPoint at = QPoint(-1, -1))
    {
        if (at.x() < 0) at = w.rect().center();
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Up-down arrows: the upper half adds one.
    static void Step(QWidget& spin, int nDelta) { Click(spin, QPoint(spin.width() / 2, nDelta > 0 ? 1 : spin.height() - 2)); }
    static void Type(CEdit& edit, const char* psz)
    {
        auto* pLine = qobject_cast<QLineEdit*>(edit.GetField());
        ASSERT_NE(pLine, nullptr);
        pLine->selectAll();
        QTest::keyClicks(pLine, QString::fromLatin1(psz));
    }

    CLumora3DScene m_scene{1};
    CVyr3DObject* m_pBox = nullptr;
    std::unique_ptr<CNoticeParent> m_pParent;
    int m_options[2] = {0, 0};
    CRecordingBox m_box;
};

TEST_F(MotionEditorTimeEdit, OkMapsTheOldRangeOntoTheNewFramesAndTellsTheParent)
{
    auto pDlg = Open(m_pBox);
    EXPECT_EQ(pDlg->m_stcTitle.GetWindowText().str(), u"オブジェクト【box】");
    EXPECT_EQ(pDlg->GetMinPos(), 10);
    EXPECT_EQ(pDlg->GetMaxPos(), 30);
    Type(pDlg->m_editMin, "0");
    Type(pDlg->m_editMax, "10");
    Click(pDlg->m_btnOK);
    EXPECT_EQ(Times(m_pBox->GetPostureMotion().GetChannel(0)), (std::vector<int>{0, 10, 20}));
    ASSERT_EQ(m_pParent->notices.size(), 1u);
    EXPECT_EQ(m_pParent->notices[0].first, CTimeEdit_Dlg::kObjectEdited);
    EXPECT_EQ(m_pParent->notices[0].second, reinterpret_cast<LPARAM>(pDlg.get()));
    EXPECT_TRUE(m_box.texts.empty());
}

TEST_F(MotionEditorTimeEdit, TakesMoveWithTheKeysOnlyWithTheirOption)
{
    for (int bTakes : {0, 1}) {
        SCOPED_TRACE(bTakes);
        ClearKeys(m_pBox);
        for (int t : {20, 40, 60}) m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(Key(t, 1.0f), 0, 0);
        CFrameGroupArray& takes = m_pBox->GetTakeList();
        while (takes.GetTakeCount() > 0) takes.DeleteTake(0);
        LM3D_TAKE_RECORD take{};
        take.inTime = 20;
        take.outTime = 60;
        takes.AddTake(take, 0);
        m_options[1] = bTakes;
        auto pDlg = Open(m_pBox);
        ASSERT_EQ(pDlg->m_chkTakes.GetCheck(), bTakes);
        Type(pDlg->m_editMin, "0");
        Type(pDlg->m_editMax, "10");
        Click(pDlg->m_btnOK);
        EXPECT_EQ(Times(m_pBox->GetPostureMotion().GetChannel(0)), (std::vector<int>{0, 10, 20}));
        ASSERT_EQ(takes.GetTakeCount(), 1);
        EXPECT_EQ(takes.GetTake(0, 0).inTime, bTakes ? 0 : 20);
        EXPECT_EQ(takes.GetTake(0, 0).outTime, bTakes ? 20 : 60);
    }
}

TEST_F(MotionEditorTimeEdit, AMotionIsMappedAloneWithoutTheTakesOption)
{
    CMotion& size = m_pBox->GetSizeMotion();
    for (int t : {100, 200}) size.GetChannel(0)->InsertKey(Key(t, 1.0f), 0, 0);
    auto pDlg = Open(&size);
    EXPECT_EQ(pDlg->m_stcTitle.GetWindowText().str(),
              (u"モーション【" + std::u16string(size.GetName() ? size.GetName() : u"") + u"】"));
    EXPECT_FALSE(pDlg->m_chkTakes.IsWindowEnabled());
    Type(pDlg->m_editMin, "0");
    Type(pDlg->m_editMax, "100");
    Click(pDlg->m_btnOK);
    EXPECT_EQ(Times(size.GetChannel(0)), (std::vector<int>{0, 200}));
    EXPECT_EQ(Times(m_pBox->GetPostureMotion().GetChannel(0)), (std::vector<int>{20, 40, 60}));
    ASSERT_EQ(m_pParent->notices.size(), 1u);
    EXPECT_EQ(m_pParent->notices[0].first, CTimeEdit_Dlg::kMotionEdited);
}

TEST_F(MotionEditorTimeEdit, TheSceneMapsEveryObjectOfTheTree)
{
    CVyr3DObject* pOther =
        m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"other"));
    ASSERT_NE(pOther, nullptr);
    ClearKeys(pOther);
    pOther->GetRotateMotion().GetChannel(1)->InsertKey(Key(100, 0.0f), 0, 0);
    ClearKeys(m_scene.GetRoot());
    for (int t : {20, 40, 60}) m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(Key(t, 1.0f), 0, 0);
    pOther->GetRotateMotion().GetChannel(1)->InsertKey(Key(100, 0.0f), 0, 0);
    auto pDlg = Open(m_scene.GetRoot());
    EXPECT_EQ(pDlg->m_stcTitle.GetWindowText().str(), u"シーン全体");
    EXPECT_EQ(pDlg->GetMinPos(), 10);
    EXPECT_EQ(pDlg->GetMaxPos(), 50);
    // Shifted by 10 frames, the span kept.
    Type(pDlg->m_editMin, "20");
    Type(pDlg->m_editMax, "60");
    Click(pDlg->m_btnOK);
    EXPECT_EQ(Times(m_pBox->GetPostureMotion().GetChannel(0)), (std::vector<int>{40, 60, 80}));
    EXPECT_EQ(Times(pOther->GetRotateMotion().GetChannel(1)), (std::vector<int>{120}));
}

TEST_F(MotionEditorTimeEdit, AMinimumNotBelowTheMaximumKeepsTheDialogAndTheKeys)
{
    auto pDlg = Open(m_pBox);
    Type(pDlg->m_editMin, "30");
    Click(pDlg->m_btnOK);
    ASSERT_EQ(m_box.texts.size(), 1u);
    EXPECT_EQ(m_box.texts[0], u"最小が最大以上なので編集できません。");
    EXPECT_EQ(m_box.captions[0], u"モーションエディット");
    EXPECT_EQ(Times(m_pBox->GetPostureMotion().GetChannel(0)), (std::vector<int>{20, 40, 60}));
    EXPECT_TRUE(m_pParent->notices.empty());
    EXPECT_TRUE(pDlg->isVisible());
}

// Each case on the old range 10 .. 30 (span 20): one control changed by a
// step of its arrows or by typing, then both positions.
struct LinkCase {
    const char* pszName;
    int bLink;
    bool bMaximum;   // which control is changed
    int nStep;       // 0: typed
    const char* pszTyped;
    int nMin;
    int nMax;
};

TEST_F(MotionEditorTimeEdit, TheLinkOptionHoldsTheSpan)
{
    const LinkCase cases[] = {
        {"typed minimum raises the maximum", 1, false, 0, "15", 15, 35},
        {"step up the minimum", 1, false, 1, nullptr, 11, 31},
        {"step down the minimum", 1, false, -1, nullptr, 9, 29},
        {"step up the maximum", 1, true, 1, nullptr, 11, 31},
        {"step down the maximum", 1, true, -1, nullptr, 9, 29},
        {"maximum below the span", 1, true, 0, "5", 0, 20},
        {"without the link the minimum is alone", 0, false, 0, "15", 15, 30},
        {"without the link the maximum is alone", 0, true, 1, nullptr, 10, 31},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_options[0] = c.bLink;
        auto pDlg = Open(m_pBox);
        ASSERT_EQ(pDlg->m_chkLink.GetCheck(), c.bLink);
        CEdit& edit = c.bMaximum ? pDlg->m_editMax : pDlg->m_editMin;
        QWidget& spin = c.bMaximum ? static_cast<QWidget&>(pDlg->m_spinMax) : pDlg->m_spinMin;
        if (c.nStep)
            Step(spin, c.nStep);
        else
            Type(edit, c.pszTyped);
        EXPECT_EQ(pDlg->GetMinPos(), c.nMin);
        EXPECT_EQ(pDlg->GetMaxPos(), c.nMax);
        EXPECT_EQ(pDlg->m_spinMin.GetPos32(), c.nMin);
        EXPECT_EQ(pDlg->m_spinMax.GetPos32(), c.nMax);
    }
}

TEST_F(MotionEditorTimeEdit, CheckingTheLinkPutsTheMaximumAtTheSpan)
{
    auto pDlg = Open(m_pBox);
    Type(pDlg->m_editMin, "4");
    EXPECT_EQ(pDlg->GetMaxPos(), 30);
    Click(pDlg->m_chkLink);
    EXPECT_EQ(pDlg->m_chkLink.GetCheck(), 1);
    EXPECT_EQ(pDlg->GetMaxPos(), 24);
}

TEST_F(MotionEditorTimeEdit, BothOptionsComeBackAtTheNextOpening)
{
    {
        auto pDlg = Open(m_pBox);
        Click(pDlg->m_chkLink);
        Click(pDlg->m_chkTakes);
    }
    EXPECT_EQ(m_options[0], 1);
    EXPECT_EQ(m_options[1], 1);
    auto pDlg = Open(&m_pBox->GetPostureMotion());
    EXPECT_EQ(pDlg->m_chkLink.GetCheck(), 1);
    EXPECT_EQ(pDlg->m_chkTakes.GetCheck(), 1);
    Click(pDlg->m_chkLink);
    pDlg->hide();
    EXPECT_EQ(m_options[0], 0);
}

TEST_F(MotionEditorTimeEdit, TargetsWithoutARangeAreRefusedAndCancelled)
{
    CVyr3DObject* pEmpty =
        m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"empty"));
    ASSERT_NE(pEmpty, nullptr);
    ClearKeys(pEmpty);
    CMotion& single = m_pBox->GetRotateMotion();
    single.GetChannel(0)->InsertKey(Key(40, 1.0f), 0, 0);
    struct Case {
        const char* pszName;
        CEditorObject* pTarget;
        const char16_t* pszText;
    };
    const Case cases[] = {
        {"no target", nullptr, u"キーフレームがありません"},
        {"an object without keys", pEmpty, u"最小と最大が同じなので編集できません。"},
        {"a motion of one key", &single, u"最小と最大が同じなので編集できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_box.texts.clear();
        CTimeEdit_Dlg dlg(m_pParent.get());
        dlg.m_pTarget = c.pTarget;
        dlg.m_pOptions = m_options;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(m_box.texts.size(), 1u);
        EXPECT_EQ(m_box.texts[0], c.pszText);
        EXPECT_EQ(m_box.captions[0], u"モーションエディット");
    }
    EXPECT_TRUE(m_pParent->notices.empty());
}

} // namespace
