// The motion selector on the real renderer and real scenes (offscreen,
// Mesa): the preview shows the scene and its motion, previewing leaves the caller's scene alone until OK, OK writes
// the attached motion back into the caller's image or live scene, and the
// editor's binder reaches the library file and gets the chosen path.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "editor/document/MotionSelect.h"
#include "platform/Process.h"
#include "windows3d/Lumora3DMotionSelector/MotionSelectExports.h"
#include "platform/qt/QtMessagePump.h"
#include "windows3d/tests/CroppingPictureScene.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "windows3d/tests/MotionSelectTestSupport.h"
#include "system/output/ui/KwRenderView.h"

using namespace mselecttest;

namespace {

struct CSceneFree {
    void operator()(CLumora3DCommon* p) const { ReleaseLumora3DCommon(p); }
};
using CScenePtr = std::unique_ptr<CLumora3DCommon, CSceneFree>;

class MotionSelectScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        SetMotionSelectRendererForTest(nullptr);
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(WriteMotionFile(m_folder.Path() / ("m" + std::to_string(n) + ".txt"), 2.0f + float(n)));
        m_pCaller.reset(MakeRectScene(&m_nRect));
        ASSERT_NE(m_nRect, 0);
    }
    // The last key time of the object "r" of the scene the image holds:
    // none before a motion, the motion's 30 frames after.
    static int RectFrames(CMemFile& image)
    {
        CScenePtr pScene(CreateLumora3DCommon(1));
        image.SeekToBegin();
        if (!pScene->Load3DSceneFromMemFile(&image)) return -1;
        return pScene->GetMotionLength(pScene->GetObjectByName(u"r", 0), -1);
    }
    void PickAll(CMotionSelectWnd& wnd, int nCount)
    {
        for (int n = 0; n < nCount; ++n) PickRow(wnd, n);
    }

    lm3dtest::CTempFolder m_folder {"mselect-scene"};
    CScenePtr m_pCaller;
    int m_nRect = 0;
};

TEST_F(MotionSelectScene, CancelAfterThreeMotionsLeavesTheImageByteForByteAndOkRewritesItFromItsStart)
{
    CMemFile* pImage = m_pCaller->SaveToMemFile();
    ASSERT_NE(pImage, nullptr);
    const std::vector<uint8_t> before = Bytes(*pImage);
    ASSERT_LE(RectFrames(*pImage), 0);
    pImage->Seek(7, CFile::begin);   // OK writes from the start wherever the caller left it

    CMotionSelect_Dlg dlg;
    dlg.SetInitialPath(U16(m_folder.Path()).c_str(), nullptr);
    dlg.SetSceneImageObject(pImage, static_cast<UINT>(m_nRect));
    bool bRenderer = false;
    EXPECT_EQ(RunSelector(dlg, [&](CMotionSelectWnd& wnd) {
                  bRenderer = wnd.Renderer() != nullptr && wnd.Renderer()->Get3DCommon() != nullptr;
                  PickAll(wnd, 3);
                  wnd.OnCommand(IDCANCEL);
              }),
              IDCANCEL);
    ASSERT_TRUE(bRenderer);
    EXPECT_EQ(Bytes(*pImage), before);
    EXPECT_EQ(CString(dlg.GetMotionPath()).ToUtf8(), (m_folder.Path() / "m2.txt").string());

    EXPECT_EQ(RunSelector(dlg, [&](CMotionSelectWnd& wnd) {
                  PickAll(wnd, 1);
                  wnd.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_NE(Bytes(*pImage), before);
    EXPECT_EQ(RectFrames(*pImage), 30);
    m_pCaller->DeleteMemFile(pImage);
}

// The blue pixels of the render view's picture.
int BluePixels(QWidget& view)
{
    const QImage shot = view.grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += qBlue(shot.pixel(x, y)) > 150 && qRed(shot.pixel(x, y)) < 90;
    return n;
}

TEST_F(MotionSelectScene, ThePreviewShowsTheScenesPictureAndAMotionMovesIt)
{
    // The view's pictures arrive as posted messages.
    CKwQtMessagePump pump;
    CScenePtr pScene(CreateLumora3DCommon(1));
    ASSERT_TRUE(MakeCroppingPictureScene(*pScene));
    ASSERT_TRUE(WriteMotionFile(m_folder.Path() / "left.txt", -600.0f, -600.0f, 30, u"Object_Plain_Group"));
    CMotionSelect_Dlg dlg;
    dlg.SetInitialPath(U16(m_folder.Path()).c_str(), nullptr);
    dlg.SetCommonSceneObject(pScene.get(), static_cast<UINT>(pScene->GetObjectByName(u"Crop", 0)));
    RunSelector(dlg, [&](CMotionSelectWnd& wnd) {
        CKwRenderView& view = wnd.Preview().View();
        const auto CentreBlue = [&] { return qBlue(view.grab().toImage().pixel(view.width() / 2, view.height() / 2)); };
        // A drawn frame reaches the view as a posted message, later on a
        // busy machine: the events are handled until the picture the step
        // expects shows, or for five seconds.
        const auto Frame = [&](const auto& fnShown) {
            wnd.Renderer()->DoRequestDraw(1, 5000);
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            for (int i = 0; i < 250 && !fnShown(); ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        };
        Frame([&] { return CentreBlue() > 150; });
        EXPECT_EQ(view.size(), wnd.Preview().size() - QSize(2, 2));
        EXPECT_GT(BluePixels(view), view.width() * view.height() / 20);
        EXPECT_GT(CentreBlue(), 150);   // the picture in the middle
        PickRow(wnd, RowOf(wnd, u"left.txt"));
        Frame([&] { return CentreBlue() < 100; });
        EXPECT_GT(BluePixels(view), 0);
        EXPECT_LT(CentreBlue(), 100);   // moved to the left
    });
}

TEST_F(MotionSelectScene, TheLiveSceneStaysUntouchedUntilOkReplacesItsTreeWithTheAttachedMotion)
{
    CMotionSelect_Dlg dlg;
    dlg.SetInitialPath(U16(m_folder.Path()).c_str(), nullptr);
    dlg.SetCommonSceneObject(m_pCaller.get(), static_cast<UINT>(m_nRect));
    RunSelector(dlg, [&](CMotionSelectWnd& wnd) {
        PickAll(wnd, 3);
        wnd.OnCommand(IDCANCEL);
    });
    EXPECT_LE(m_pCaller->GetMotionLength(m_nRect, -1), 0);
    RunSelector(dlg, [&](CMotionSelectWnd& wnd) {
        PickAll(wnd, 2);
        wnd.OnCommand(IDOK);
    });
    EXPECT_EQ(m_pCaller->GetMotionLength(m_pCaller->GetObjectByName(u"r", 0), -1), 30);
}

TEST_F(MotionSelectScene, DoModalOfTheHandleExportWithNullPathsStartsEmptyAtTheLibrarysFolder)
{
    CMemFile* pImage = m_pCaller->SaveToMemFile();
    ASSERT_NE(pImage, nullptr);
    // The export's own dialog object: seen through the window it makes.
    std::string strRoot;
    QTimer::singleShot(0, [&] {
        for (QWidget* p : QApplication::topLevelWidgets()) {
            for (QWidget* pChild : p->findChildren<QWidget*>()) {
                auto* pWnd = dynamic_cast<CMotionSelectWnd*>(pChild);
                if (pWnd == nullptr) continue;
                strRoot = pWnd->Tree().m_strRootFolder.ToUtf8();
                pWnd->OnCommand(IDCANCEL);
            }
        }
    });
    EXPECT_EQ(DoModalMotionSelect_Handle(pImage, m_nRect, nullptr, nullptr), IDCANCEL);
    CMotionSelect_Dlg fresh;
    EXPECT_EQ(strRoot, fresh.m_strRootFolder.ToUtf8());
    EXPECT_EQ(CString(fresh.GetMotionPath()).ToUtf8(), "");
    m_pCaller->DeleteMemFile(pImage);
}

TEST_F(MotionSelectScene, TheEditorsBinderReachesTheLibraryAndGetsTheChosenPath)
{
    // The editor looks for the library beside its program.
    const CString strFolder = kw::ModuleFolderOf(reinterpret_cast<const void*>(&CreateMotionSelectDialog));
    ::setenv("KW_PROGRAM_DIR", strFolder.ToUtf8().c_str(), 1);
    const CMotionSelectEntries entries = MotionSelectEntries();
    ASSERT_NE(entries.pfnCreate, nullptr);
    ASSERT_NE(entries.pfnRelease, nullptr);
    EXPECT_EQ(entries.pfnCreate == &CreateMotionSelectDialog, true);
    CMotionSelect* pSelect = entries.pfnCreate();
    ASSERT_NE(pSelect, nullptr);
    pSelect->SetFolders(U16(m_folder.Path()).c_str(), u"");
    pSelect->SetCommonSceneObject(m_pCaller.get(), static_cast<UINT>(m_nRect));
    auto* pDlg = dynamic_cast<CMotionSelect_Dlg*>(pSelect);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(RunSelector(*pDlg, [&](CMotionSelectWnd& wnd) {
                  PickRow(wnd, 1);
                  wnd.OnCommand(IDOK);
              }),
              IDOK);
    const std::string strChosen = CString(pSelect->GetSelectedMotion()).ToUtf8();
    EXPECT_EQ(entries.pfnRelease(pSelect), 1);
    EXPECT_EQ(strChosen, (m_folder.Path() / "m1.txt").string());
}

} // namespace
