#pragma once
// The motion selector: the operator browses the motion files under a root
// folder, sees each one played on the caller's objects in a private copy
// of the caller's scene, and confirms one. CMotionSelect_Dlg holds the
// settings and the result between runs; DoModal makes the window
// (CMotionSelectWnd, template 7000) from them, runs it and destroys it, so
// the object itself is no window and may run again. GUI thread only.

#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/document/MotionSelect.h"
#include "platform/CString.h"
#include "platform/qt/Wnd.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CButtonImage;
class CFileListBox;
class CFolderListBox;
class CKwRenderView;
class CLumora3DCommon;
class CLumora3DRender;
class CMemFile;
class CMotionSelectWnd;
class CPngImageCache;
class QImage;
struct CKwImageList;
struct RenderCreateInfo;

class CMotionSelect_Dlg : public CMotionSelect {
public:
    CMotionSelect_Dlg();
    ~CMotionSelect_Dlg() override;

    void SetCommonSceneObjects(CLumora3DCommon* pScene, const UINT* pIds, int nCount) override;
    void SetCommonSceneObject(CLumora3DCommon* pScene, UINT nId) override;
    void SetSceneImageObjects(CMemFile* pImage, const UINT* pIds, int nCount) override;
    void SetSceneImageObject(CMemFile* pImage, UINT nId) override;
    void SetInitialPath(const char16_t* pszRoot, const char16_t* pszMotion) override;
    void SetLineMotionOptions(int bLine, int bRandom, int nValue1, int nValue2) override;
    const char16_t* GetMotionPath() override { return m_strMotionPath.GetString(); }
    // 1 OK, 2 Cancel; -1 without a QApplication in the process.
    int DoModal() override;

    // The window while DoModal runs, else null.
    CMotionSelectWnd* GetWindow() const { return m_pWnd; }

    // At most one of the two sources; the caller keeps both.
    CLumora3DCommon* m_pScene = nullptr;
    CMemFile* m_pSceneImage = nullptr;
    std::vector<int> m_ids;
    CString m_strRootFolder;
    CString m_strInitialPath;
    CString m_strMotionPath;
    bool m_bLine = false;
    bool m_bRandom = false;
    int m_nValue1 = 0;
    int m_nValue2 = 0;

private:
    CMotionSelectWnd* m_pWnd = nullptr;
};

// The preview area 7006: a black frame whose inside is the render view
// the renderer draws into.
class CMotionSelectPreview : public CWnd {
public:
    explicit CMotionSelectPreview(QWidget* pParent);
    ~CMotionSelectPreview() override;
    CKwRenderView& View() { return *m_pView; }
    // The view made as large as the inside of the frame, and told so.
    void SyncView();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;

private:
    std::unique_ptr<CKwRenderView> m_pView;
};

class CMotionSelectWnd : public CKwTemplateDialog {
public:
    enum {
        IDD = 7000,
        IDC_TREE = 7000,
        IDC_PLAY = 7002,
        IDC_STOP = 7003,
        IDC_STEP = 7004,
        IDC_TAKE = 7005,
        IDC_PREVIEW = 7006,
        IDC_LIST = 7007,
        IDC_ROOT = 7008,
    };
    // The anchors, in the order the dialog re-places them on a size change.
    enum { kTree, kList, kPlay, kStop, kStep, kTake, kOK, kCancel, kPreview, kRoot, kAnchors };

    CMotionSelectWnd(CMotionSelect_Dlg& dlg, QWidget* pParent);
    ~CMotionSelectWnd() override;

    BOOL OnCommand(UINT nID) override;

    // An item of the file list became selected: the motion of the tree's
    // folder and that name is loaded and attached to the target objects.
    void SelectMotion(const CString& strName);
    void OnPlay();
    void OnStop();
    void OnStep();
    void OnTake();
    void OnChooseRoot();
    // The anchors re-placed after a size change; the preview fitted.
    void Reposition();
    // The preview cut to 16:9 inside its anchored rectangle.
    void FitPreview();

    // The anchors' side of the mouse; public for the tests' drags.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

    CButtonImage* Button(UINT nID) const;
    CFolderListBox& Tree() { return *m_pTree; }
    CFileListBox& List() { return *m_pList; }
    CMotionSelectPreview& Preview() { return *m_pPreview; }
    CLumora3DRender* Renderer() const { return m_pRender; }
    bool IsPlaying() const { return m_bPlaying; }
    CLayoutAnchor& Anchor(int n) { return m_anchors[n]; }
    CSize MinimumSize() const { return m_sizeMin; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    void PrepareHost(QWidget& host) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void OnTreeSelChanged();
    void OnListItemChanged();
    void CreateRenderer();
    // What the window's destruction lets go: the items, the image lists,
    // the renderer, the cached pictures.
    void DestroyState();
    void SetPlayText(const char16_t* pszText);

    CMotionSelect_Dlg& m_dlg;
    std::unique_ptr<CFolderListBox> m_pTree;
    std::unique_ptr<CFileListBox> m_pList;
    std::unique_ptr<CMotionSelectPreview> m_pPreview;
    std::vector<std::unique_ptr<CButtonImage>> m_buttons;
    std::unique_ptr<CKwImageList> m_pImages;
    CLayoutAnchor m_anchors[kAnchors];
    CLumora3DRender* m_pRender = nullptr;
    bool m_bPlaying = false;
    CSize m_sizeMin;
};

// The selector's own picture cache over its compiled-in pictures, and
// the cached picture of an id from it.
CPngImageCache& MotionSelectImageCache();
const QImage* LoadPngImage(UINT nID);

// Where the window gets its renderer; empty entries put the render
// library's own back. For tests with a renderer of their own.
struct CMotionSelectRenderer {
    CLumora3DRender* (*pfnCreate)(const RenderCreateInfo*) = nullptr;
    int (*pfnRelease)(CLumora3DRender*) = nullptr;
};
void SetMotionSelectRendererForTest(const CMotionSelectRenderer* pRenderer);
// The folder "…" picks in place of the folder dialog: a function that
// answers it (empty: cancelled); null puts the dialog back.
void SetMotionSelectFolderChooserForTest(CString (*pfnChoose)(QWidget* pOwner, const CString& strStart));
