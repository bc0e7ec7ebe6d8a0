/*
 * Runs the motion selection dialog and carries its choice back to the caller's scene. The settings
 * object outlives each run; DoModal builds a window on the stack that reads its inputs from that
 * object and writes the motion path and root folder back into it. A tree selection refills the
 * file list, a list selection loads that motion, and the motion is attached to the target objects
 * in the renderer's own scene. Only OnOK copies that scene back to the caller's. The order of
 * building and tearing down matters: the lists fill before the renderer exists, and the renderer
 * is released while the preview it draws on is still alive.
 */
#include "windows3d/Lumora3DMotionSelector/MotionSelectDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QIcon>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

#include "platform/MemFile.h"
#include "platform/Process.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "windows3d/Lumora3DMotionSelector/FileListBox.h"
#include "windows3d/Lumora3DMotionSelector/FolderListBox.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/EditorCtlColor.h"
#include "windows3d/uikit/PngImageCache.h"
#include "system/output/ui/KwRenderView.h"

namespace {

// SelectMotion looks for this text anywhere inside an object's type name, so a longer name that
// contains it matches too.
constexpr const char16_t* kTextLineType = u"Object_Plain_Group_GColor_MLine";
constexpr COLORREF kListBack = RGB(40, 40, 40);

// The one set of renderer entries for the process. A null entry means the render library's own
// function, and CreateRenderer and DestroyState each make that choice when they run.
CMotionSelectRenderer& RendererEntries()
{
    static CMotionSelectRenderer s_renderer;
    return s_renderer;
}

// Null means that OnChooseRoot opens Qt's folder dialog.
CString (*s_pfnChooseFolder)(QWidget*, const CString&) = nullptr;

// The control table of template 7000, in dialog units.
struct CItem {
    UINT nID;
    const char16_t* pszText;
    int x, y, cx, cy;
};
// Position and size in dialog units; OnInitDialog turns them into edges. IDC_PLAY, at x 136 with
// width 23, spans 136 to 159 and so ends 5 units before IDC_STOP at 164.
constexpr CItem s_buttons[] = {
    {CMotionSelectWnd::IDC_PLAY, u"▲", 136, 137, 23, 14},
    {CMotionSelectWnd::IDC_STOP, u"■", 164, 137, 23, 14},
    {CMotionSelectWnd::IDC_STEP, u"||>", 192, 137, 23, 14},
    {CMotionSelectWnd::IDC_TAKE, u"TAKE", 220, 137, 44, 14},
    {IDOK, u"Ｏ　Ｋ", 368, 137, 50, 14},
    {IDCANCEL, u"キャンセル", 314, 137, 50, 14},
    {CMotionSelectWnd::IDC_ROOT, u"…", 0, 264, 34, 14},
};
// Normal, hover, pressed and disabled pictures of the transport buttons.
constexpr struct {
    // nFirst is the first of four consecutive picture ids: 7022 stands for 7022 to 7025. A new
    // entry needs all four ids in the order normal, hover, pressed, disabled.
    UINT nID, nFirst;
} s_pictures[] = {
    {CMotionSelectWnd::IDC_PLAY, 7022},
    {CMotionSelectWnd::IDC_STOP, 7030},
    {CMotionSelectWnd::IDC_STEP, 7034},
    {CMotionSelectWnd::IDC_TAKE, 7038},
};

// Handles the dialog background itself and passes the other control kinds to the shared editor
// colours. pDC may be null when only the colour is wanted.
COLORREF MotionSelectCtlColor(CDC* pDC, UINT nCtlColor, COLORREF)
{
    if (nCtlColor == CTLCOLOR_DLG) {
        if (pDC) pDC->SetBkColor(kEditorControlBack);
        return kEditorControlBack;
    }
    return EditorCtlColor(pDC, nullptr, nCtlColor);
}

// A null icon still gives a 16x16 transparent image, so the image list keeps its three entries and
// their positions even if the platform has no icon.
QImage IconImage(const QIcon& icon)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!icon.isNull()) {
        QPainter painter(&image);
        icon.paint(&painter, QRect(0, 0, 16, 16));
    }
    return image;
}

// The library's own folder: the default root of the tree.
CString LibraryFolder() { return kw::ModuleFolderOf(reinterpret_cast<const void*>(&LibraryFolder)); }

} // namespace

// Built on first use and shared by every button of the dialog. The buttons keep pictures from it,
// so it must not be cleared while they live, except before they have loaded any.
CPngImageCache& MotionSelectImageCache()
{
    static CPngImageCache s_cache(u":/Lumora3DMotionSelector/PNG");
    return s_cache;
}

const QImage* LoadPngImage(UINT nID) { return MotionSelectImageCache().Get(nID); }

// Create and release are taken as a pair: if either is null, both go back to the library's own, so
// a renderer is not made by one side and released by the other. Change them only while no selector
// window is open, because the release entry is looked up again at destruction.
void SetMotionSelectRendererForTest(const CMotionSelectRenderer* pRenderer)
{
    RendererEntries() = (pRenderer && pRenderer->pfnCreate && pRenderer->pfnRelease) ? *pRenderer : CMotionSelectRenderer{};
}

void SetMotionSelectFolderChooserForTest(CString (*pfnChoose)(QWidget*, const CString&)) { s_pfnChooseFolder = pfnChoose; }

// ---- CMotionSelect_Dlg: the settings ----

CMotionSelect_Dlg::CMotionSelect_Dlg() : m_strRootFolder(LibraryFolder()) {}

CMotionSelect_Dlg::~CMotionSelect_Dlg() = default;

// Choosing a live scene drops any scene image, and the other way round in SetSceneImageObjects, so
// at most one source is set. The ids are copied and the array may go after the call; the scene is
// held by pointer and must last through DoModal. A null array or a count of zero or less leaves no
// targets.
void CMotionSelect_Dlg::SetCommonSceneObjects(CLumora3DCommon* pScene, const UINT* pIds, int nCount)
{
    m_pScene = pScene;
    m_pSceneImage = nullptr;
    m_ids.clear();
    if (pIds != nullptr && nCount > 0) m_ids.assign(pIds, pIds + nCount);
}

// Passing the address of the parameter works because the ids are copied before the call returns.
void CMotionSelect_Dlg::SetCommonSceneObject(CLumora3DCommon* pScene, UINT nId) { SetCommonSceneObjects(pScene, &nId, 1); }

void CMotionSelect_Dlg::SetSceneImageObjects(CMemFile* pImage, const UINT* pIds, int nCount)
{
    m_pSceneImage = pImage;
    m_pScene = nullptr;
    m_ids.clear();
    if (pIds != nullptr && nCount > 0) m_ids.assign(pIds, pIds + nCount);
}

void CMotionSelect_Dlg::SetSceneImageObject(CMemFile* pImage, UINT nId) { SetSceneImageObjects(pImage, &nId, 1); }

// A null argument leaves that setting as it was. The motion also becomes the current result, so
// GetMotionPath answers it until another file loads successfully.
void CMotionSelect_Dlg::SetInitialPath(const char16_t* pszRoot, const char16_t* pszMotion)
{
    if (pszRoot != nullptr) m_strRootFolder = pszRoot;
    if (pszMotion != nullptr) {
        m_strInitialPath = pszMotion;
        m_strMotionPath = pszMotion;
    }
}

// These take effect in SelectMotion, and only for text line objects while bLine is set; other
// objects get the plain attachment and ignore both values.
void CMotionSelect_Dlg::SetLineMotionOptions(int bLine, int bRandom, int nValue1, int nValue2)
{
    m_bLine = bLine != 0;
    m_bRandom = bRandom != 0;
    m_nValue1 = nValue1;
    m_nValue2 = nValue2;
}

int CMotionSelect_Dlg::DoModal()
{
    // Widgets cannot exist without the host's application object.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
    // A modal loop keeps handling events, so a caller could get here again during a run. The
    // second call is refused and the first window stays the one GetWindow answers.
    if (m_pWnd != nullptr) return -1;
    // The window holds a reference to this object and lives on the stack, so the settings object
    // must outlast the call. The window's destructor, which releases the renderer, runs as this
    // function returns.
    CMotionSelectWnd wnd(*this, QApplication::activeWindow());
    m_pWnd = &wnd;
    const int nResult = wnd.DoModal();
    m_pWnd = nullptr;
    return nResult;
}

// ---- the preview area ----

CMotionSelectPreview::CMotionSelectPreview(QWidget* pParent)
    : CWnd(pParent, SS_BLACKFRAME), m_pView(std::make_unique<CKwRenderView>(this))
{
    // A 1x1 size stands in until the first resize or FitPreview gives the real one; the view is
    // never given a zero size.
    m_pView->setGeometry(1, 1, 1, 1);
}

// Defined here, where CKwRenderView is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CMotionSelectPreview::~CMotionSelectPreview() = default;

void CMotionSelectPreview::resizeEvent(QResizeEvent* pEvent)
{
    CWnd::resizeEvent(pEvent);
    SyncView();
}

void CMotionSelectPreview::SyncView()
{
    // The old size is kept to tell whether the view really changed. One pixel is left for the
    // frame on each side: a preview 322 wide gives a view 320 wide, and anything under 3 is held
    // at 1.
    const QSize old = m_pView->size();
    m_pView->setGeometry(1, 1, std::max(1, width() - 2), std::max(1, height() - 2));
    // A hidden widget hears of its size only when it shows; the renderer
    // takes the view's surface at its start, before the dialog shows, so
    // the view is told now.
    if (!m_pView->isVisible() && m_pView->size() != old) {
        QResizeEvent e(m_pView->size(), old);
        QApplication::sendEvent(m_pView.get(), &e);
    }
}

void CMotionSelectPreview::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    // The view covers all but the outer pixel, so what stays visible of this fill is the black
    // frame.
    dc.FillSolidRect(rc, RGB(0, 0, 0));
}

// ---- the window ----

CMotionSelectWnd::CMotionSelectWnd(CMotionSelect_Dlg& dlg, QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(419, 278), u"MS Shell Dlg", 8, pParent), m_dlg(dlg)
{
    setWindowTitle(QString::fromUtf16(u"モーション選択"));
    SetCtlColorHandler(MotionSelectCtlColor);
    m_bResizableHost = true;
    setMouseTracking(true);
}

// The teardown runs in the destructor body, before the members go. m_pImages is declared after the
// tree and the list and is therefore destroyed before them, so they must have let go of it by
// then.
CMotionSelectWnd::~CMotionSelectWnd() { DestroyState(); }

// Null when no button has the id or the buttons are not made yet; callers that can run at such
// times check for it.
CButtonImage* CMotionSelectWnd::Button(UINT nID) const
{
    for (const auto& p : m_buttons)
        if (static_cast<UINT>(p->GetDlgCtrlID()) == nID) return p.get();
    return nullptr;
}

BOOL CMotionSelectWnd::OnInitDialog()
{
    // 1. Pictures are decoded afresh for each run.
    MotionSelectImageCache().Clear();

    // The controls of the template.
    m_pTree = std::make_unique<CFolderListBox>(this);
    m_pTree->SetDlgCtrlID(IDC_TREE);
    PlaceItem(m_pTree.get(), RECT{0, 1, 133, 261});
    m_pPreview = std::make_unique<CMotionSelectPreview>(this);
    m_pPreview->SetDlgCtrlID(IDC_PREVIEW);
    PlaceItem(m_pPreview.get(), RECT{135, 3, 417, 134});
    m_pList = std::make_unique<CFileListBox>(this);
    m_pList->SetDlgCtrlID(IDC_LIST);
    PlaceItem(m_pList.get(), RECT{135, 154, 418, 278});
    for (const CItem& item : s_buttons) {
        auto pButton = std::make_unique<CButtonImage>(this);
        pButton->SetDlgCtrlID(static_cast<int>(item.nID));
        pButton->SetWindowText(CString(item.pszText));
        pButton->SetImageCache(&MotionSelectImageCache());
        pButton->m_nLooksAsImages = 1;
        pButton->setFont(font());
        PlaceItem(pButton.get(), RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
        const UINT nID = item.nID;
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            // Every click goes through OnCommand, so a button and a command sent with the same id
            // take the same path.
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
        m_buttons.push_back(std::move(pButton));
    }
    for (CWnd* p : std::initializer_list<CWnd*>{m_pTree.get(), m_pPreview.get(), m_pList.get()}) p->show();
    for (const auto& p : m_buttons) p->show();

    // 2. The file icons of the tree and the list: closed and open folder,
    // file.
    m_pImages = std::make_unique<CKwImageList>();
    m_pImages->nWidth = m_pImages->nHeight = 16;
    const QFileIconProvider icons;
    // The provider is asked for the same folder icon twice, so open and closed folders look alike
    // but still have an entry each.
    m_pImages->images = {IconImage(icons.icon(QFileIconProvider::Folder)), IconImage(icons.icon(QFileIconProvider::Folder)),
                         IconImage(icons.icon(QFileIconProvider::File))};
    m_pTree->SetImageList(m_pImages.get());
    m_pList->SetImageList(m_pImages.get(), LVSIL_SMALL);

    // 9 (before the lists fill). Text white on (40, 40, 40).
    m_pTree->SetBkColor(kListBack);
    m_pTree->SetTextColor(RGB(255, 255, 255));
    m_pList->SetBkColor(kListBack);

    // 3. The tree and the list; the initial motion is selected, not loaded,
    // as there is no preview yet.
    m_pTree->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == TVN_SELCHANGEDW) OnTreeSelChanged();
    });
    m_pList->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnListItemChanged();
    });
    m_pTree->m_strRootFolder = m_dlg.m_strRootFolder;
    m_pTree->SetRootFolder(m_dlg.m_strInitialPath);
    m_pList->SelectFile(m_dlg.m_strInitialPath);

    // 4. The anchors, their neighbours and the draggable edges.
    const auto Attach = [this](int n, CWnd* pWnd, bool l, bool r, bool t, bool b) {
        CLayoutAnchor& a = m_anchors[n];
        a.anchorLeft = l, a.anchorRight = r, a.anchorTop = t, a.anchorBottom = b;
        a.Init(pWnd);
    };
    Attach(kTree, m_pTree.get(), true, false, true, true);
    Attach(kPreview, m_pPreview.get(), true, true, true, true);
    Attach(kList, m_pList.get(), true, true, false, true);
    Attach(kPlay, Button(IDC_PLAY), true, false, false, true);
    Attach(kStop, Button(IDC_STOP), true, false, false, true);
    Attach(kStep, Button(IDC_STEP), true, false, false, true);
    Attach(kTake, Button(IDC_TAKE), true, false, false, true);
    Attach(kOK, Button(IDOK), false, true, false, true);
    Attach(kCancel, Button(IDCANCEL), false, true, false, true);
    Attach(kRoot, Button(IDC_ROOT), true, false, false, true);
    m_anchors[kTree].dragRight = true;
    m_anchors[kTree].minHorzMargin = 320;
    m_anchors[kList].dragTop = true;
    // The preview lies between the two draggable edges, the tree's right and the list's top, so it
    // has both controls as neighbours. The transport buttons have the same two; OK and Cancel have
    // just the list.
    m_anchors[kPreview].SetNeighbours(&m_anchors[kTree], nullptr, &m_anchors[kList]);
    m_anchors[kList].SetNeighbours(&m_anchors[kTree], nullptr, nullptr);
    for (int n : {kPlay, kStop, kStep, kTake}) m_anchors[n].SetNeighbours(&m_anchors[kTree], nullptr, &m_anchors[kList]);
    for (int n : {kOK, kCancel}) m_anchors[n].SetNeighbours(nullptr, nullptr, &m_anchors[kList]);
    // Taken once the controls are in place; PrepareHost makes it the smallest size of the host
    // window.
    m_sizeMin = CSize(width(), height());

    // The render view takes its surface's size when the renderer starts:
    // the preview gets its 16:9 shape first.
    FitPreview();
    // 5-7. The renderer on the preview, the private copy of the scene, and
    // drawing on request.
    CreateRenderer();

    // 8. The transport pictures; OK, Cancel and "…" keep their faces.
    for (const auto& p : s_pictures)
        if (CButtonImage* pButton = Button(p.nID)) pButton->SetBitmaps(p.nFirst, p.nFirst + 1, p.nFirst + 2, p.nFirst + 3);
    m_bPlaying = false;
    // The first call had no renderer to inform; this one gives it the viewport.
    FitPreview();
    return TRUE;
}

// Leaves m_pRender null when creation fails. The dialog then still opens and browses folders,
// since each method that uses the renderer checks it, but no motion is loaded or written back.
void CMotionSelectWnd::CreateRenderer()
{
    const CMotionSelectRenderer& r = RendererEntries();
    auto pfnCreate = r.pfnCreate ? r.pfnCreate : &CreateLumora3DRender;
    RenderCreateInfo info {};
    info.hMainWnd = m_pPreview->View().GetHandle();
    info.bg = {0.3f, 0.3f, 0.3f, 0.0f};
    info.aspect = 1.7777778f;
    info.hCaptureWnd = GetSafeHwnd();
    info.antiAliasing = 4;
    m_pRender = pfnCreate(&info);
    if (m_pRender == nullptr) return;
    m_pRender->Init();
    m_pRender->ChangeBGColor(0.3f, 0.3f, 0.3f, 1.0f);
    // An image is loaded straight into the renderer. A live scene is copied by way of a temporary
    // memory file, which the scene that made it must delete. Either way the motions tried out here
    // touch the renderer's scene, not the caller's.
    if (m_dlg.m_pSceneImage != nullptr) {
        m_pRender->Load3DScene(m_dlg.m_pSceneImage);
    } else if (m_dlg.m_pScene != nullptr) {
        if (CMemFile* pImage = m_dlg.m_pScene->SaveToMemFile()) {
            m_pRender->Load3DScene(pImage);
            m_dlg.m_pScene->DeleteMemFile(pImage);
        }
    }
    m_pRender->StartSceneRendering();
    // Both request modes on is the stopped state, matching m_bPlaying false: pictures come from
    // DoRequestDraw calls. OnPlay turns both off.
    m_pRender->SetMode_RequestDraw(1);
    m_pRender->SetMode_RequestStep(1);
    m_pRender->Play3DMotion(-1);
}

// The lists drop their items and image list first, then the renderer goes while the preview's
// view, whose handle it was given, still exists. Each part is checked, so this also works for a
// window that was never fully set up.
void CMotionSelectWnd::DestroyState()
{
    if (m_pTree) {
        m_pTree->DeleteFolderItems();
        m_pTree->SetImageList(nullptr);
    }
    if (m_pList) {
        m_pList->DeleteAllItems();
        m_pList->SetImageList(nullptr, LVSIL_SMALL);
    }
    if (m_pRender != nullptr) {
        const CMotionSelectRenderer& r = RendererEntries();
        (r.pfnRelease ? r.pfnRelease : &ReleaseLumora3DRender)(m_pRender);
        m_pRender = nullptr;
    }
    // The buttons hold pictures of the cache: they go first.
    m_buttons.clear();
    MotionSelectImageCache().Clear();
}

void CMotionSelectWnd::PrepareHost(QWidget& host)
{
    host.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                        Qt::WindowCloseButtonHint);
    // Never smaller than it opened.
    host.setMinimumSize(m_sizeMin.cx, m_sizeMin.cy);
}

void CMotionSelectWnd::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    // Size events can come before OnInitDialog has made the controls; the tree, made first, serves
    // as the sign that there is something to place.
    if (m_pTree) Reposition();
}

void CMotionSelectWnd::Reposition()
{
    bool bMoved = false;
    // Apply stands left of the || so that it runs for every anchor; the other way round, the first
    // one that moved would stop the rest from being placed. The preview comes after the tree and
    // the list, its neighbours.
    for (int n : {kTree, kList, kPlay, kStop, kStep, kTake, kOK, kCancel, kPreview, kRoot})
        bMoved = m_anchors[n].Apply() || bMoved;
    if (bMoved) FitPreview();
}

// Cuts whichever side is too long for 16:9. A 400x180 area is too wide: the width becomes 180 * 16
// / 9 = 320 and the left edge moves in by 40, so the picture is centred. A 320x200 area is too
// tall: the height becomes 320 * 9 / 16 = 180 and the spare 20 stay below, as the top does not
// move.
void CMotionSelectWnd::FitPreview()
{
    if (!m_pPreview) return;
    CRect rc;
    GetRectInParent(m_pPreview.get(), &rc);
    int w = rc.Width(), h = rc.Height();
    if (w > 1.7777778 * h) {
        const int nWide = h * 16 / 9;
        rc.left += (w - nWide) / 2;
        rc.right = rc.left + nWide;
        w = nWide;
    } else {
        h = w * 9 / 16;
        rc.bottom = rc.top + h;
    }
    m_pPreview->setGeometry(rc.left, rc.top, w, h);
    m_pPreview->SyncView();
    if (m_pRender) m_pRender->SetViewport(0, 0, w, h);
    for (QWidget* p : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) p->update();
}

void CMotionSelectWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    CLayoutAnchor* anchors[] = {&m_anchors[kTree], &m_anchors[kList]};
    // Just the tree and the list have draggable edges, so only they are offered the press. The
    // button flag is added in case the caller's flags lack it.
    AnchorsButtonDown(this, anchors, 2, nFlags | MK_LBUTTON, point);
}

void CMotionSelectWnd::OnLButtonUp(UINT, CPoint)
{
    CLayoutAnchor* anchors[kAnchors];
    for (int n = 0; n < kAnchors; ++n) anchors[n] = &m_anchors[n];
    AnchorsButtonUp(this, anchors, kAnchors);
}

// Moves the dragged edge and whatever depends on it. The preview is left out of the loop because
// it must follow its neighbours: it is first put back to its anchored rectangle, which FitPreview
// had cut, then dragged, then cut to shape again. Without that order it would be fitted from the
// already reduced size.
void CMotionSelectWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_pTree) return;
    if (nFlags == 0) unsetCursor();
    bool bMoved = false;
    for (int n : {kTree, kList, kPlay, kStop, kStep, kTake, kOK, kCancel, kRoot})
        bMoved = m_anchors[n].Drag(nFlags, point) || bMoved;
    if (!bMoved) return;
    m_anchors[kPreview].Apply();
    m_anchors[kPreview].Drag(nFlags, point);
    FitPreview();
}

void CMotionSelectWnd::OnPaint()
{
    CKwTemplateDialog::OnPaint();
    // Asks for a fresh picture after the dialog has painted itself, since in the stopped state the
    // renderer draws on request.
    if (m_pRender) m_pRender->DoRequestDraw(1, 0);
}

void CMotionSelectWnd::OnTreeSelChanged()
{
    const CString strFolder = m_pTree->PathOf(m_pTree->GetSelectedItem());
    // A selection event for the folder already listed is ignored; refreshing would rebuild the
    // list for nothing.
    if (strFolder == m_pList->m_strFolder) return;
    m_pList->m_strFolder = strFolder;
    m_pList->Refresh();
}

void CMotionSelectWnd::OnListItemChanged()
{
    const NMLISTVIEW& change = m_pList->GetItemChange();
    // Goes on only for a row that changes from unselected to selected. The row losing its
    // selection and changes of other state bits also arrive here and must not load a motion.
    if (!(change.uNewState & LVIS_SELECTED) || (change.uOldState & LVIS_SELECTED)) return;
    if (m_pRender == nullptr || change.iItem < 0) return;
    SelectMotion(m_pList->GetItemText(change.iItem, 0));
}

// Loads the file and replaces the motion on each target object in the renderer's scene. If the
// file does not load, the result path, the scene and the picture stay as they were.
void CMotionSelectWnd::SelectMotion(const CString& strName)
{
    if (m_pRender == nullptr) return;
    CString strPath;
    strPath.Format(u"%s/%s", m_pTree->PathOf(m_pTree->GetSelectedItem()).GetString(), strName.GetString());
    CLumora3DMotionLoder* pLoder = CreateLumora3DMotionLoder();
    if (pLoder == nullptr) return;
    if (pLoder->LoadFile(strPath.GetString())) {
        m_dlg.m_strMotionPath = strPath;
        // The scene is fetched and changed between two SwapCurrentScene calls; OnOK keeps the same
        // bracket when it reads the scene. Keep the pair together if an early exit is ever added.
        m_pRender->SwapCurrentScene(0);
        CLumora3DMotionPack* pPack = pLoder->GetMotionPack();
        if (CLumora3DCommon* pScene = m_pRender->Get3DCommon()) {
            for (int nId : m_dlg.m_ids) {
                // The type name fills at most 64 units; it is read within them.
                char16_t szType[64] = {};
                // The type is asked for only when line motion is on. Otherwise, or when the call
                // fails, the object takes the plain branch, even if it is a text line.
                const bool bType = m_dlg.m_bLine && pScene->GetObjectType(nId, szType);
                const std::u16string_view type(szType, static_cast<size_t>(std::find(szType, szType + 64, u'\0') - szType));
                if (bType && type.find(kTextLineType) != std::u16string_view::npos) {
                    pScene->InitMotion_MLine(nId);
                    pScene->AttachMotion_MLine(nId, pPack, 0, m_dlg.m_nValue1, m_dlg.m_nValue2);
                    pScene->SetRandomMotion_MLine(nId, m_dlg.m_bRandom ? 1 : 0);
                } else {
                    pScene->InitMotion(nId, 0);
                    pScene->AttachMotion(nId, pPack, 0);
                }
            }
        }
        m_pRender->SwapCurrentScene(0);
        // Starts the new motion from its beginning, then draws once, because in the stopped state
        // nothing else would show the change.
        m_pRender->ReSet3DMotionAndTake();
        m_pRender->DoRequestDraw(1, 0);
    }
    // The motion pack belongs to the loader, so the loader is released only after every object has
    // been attached, and on a failed load as well.
    ReleaseLumora3DMotionLoder(pLoder);
}

void CMotionSelectWnd::SetPlayText(const char16_t* pszText)
{
    if (CButtonImage* p = Button(IDC_PLAY)) p->SetWindowText(CString(pszText));
}

// Toggles between free running, with both request modes off, and the stopped state. Unlike OnStop,
// pausing does not reset the motion, so the next press goes on from there.
void CMotionSelectWnd::OnPlay()
{
    if (m_pRender == nullptr) return;
    if (!m_bPlaying) {
        m_pRender->SetMode_RequestDraw(0);
        m_pRender->SetMode_RequestStep(0);
        SetPlayText(u"||");
    } else {
        SetPlayText(u"▲");
        m_pRender->SetMode_RequestDraw(1);
        m_pRender->SetMode_RequestStep(1);
    }
    m_bPlaying = !m_bPlaying;
}

// Works whether or not the motion is running: it restores the request modes, rewinds and draws
// once so that the start position is seen.
void CMotionSelectWnd::OnStop()
{
    if (m_pRender == nullptr) return;
    m_pRender->SetMode_RequestDraw(1);
    m_pRender->SetMode_RequestStep(1);
    m_pRender->ReSet3DMotionAndTake();
    m_pRender->DoRequestDraw(1, 0);
    m_bPlaying = false;
    SetPlayText(u"▲");
}

void CMotionSelectWnd::OnStep()
{
    // Stepping is for the stopped state; while the motion runs, the button does nothing.
    if (m_pRender == nullptr || m_bPlaying) return;
    m_pRender->StepMotionFrame(1);
    m_pRender->DoRequestDraw(2, 0);
}

void CMotionSelectWnd::OnTake()
{
    if (m_pRender) m_pRender->Take3DMotion(-1);
}

void CMotionSelectWnd::OnChooseRoot()
{
    CString strFolder;
    if (s_pfnChooseFolder != nullptr) {
        strFolder = s_pfnChooseFolder(this, m_dlg.m_strRootFolder);
    } else {
        const QString str = QFileDialog::getExistingDirectory(this, QString::fromUtf16(u"フォルダの選択"),
                                                              QString::fromUtf16(m_dlg.m_strRootFolder.GetString()),
                                                              QFileDialog::ShowDirsOnly);
        strFolder = CString(str.toStdString());
    }
    // An empty answer means the choice was cancelled; the old root, tree and list all stay.
    if (strFolder.IsEmpty()) return;
    m_dlg.m_strRootFolder = strFolder;
    m_pTree->m_strRootFolder = strFolder;
    // The new root is passed as the initial path too. Nothing lies below the root in it, so the
    // tree ends with the root itself selected. The settings object keeps the folder, so a later
    // run opens there as well.
    m_pTree->SetRootFolder(strFolder);
    m_pList->SelectFile(m_dlg.m_strInitialPath);
}

BOOL CMotionSelectWnd::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PLAY: OnPlay(); return TRUE;
    case IDC_STOP: OnStop(); return TRUE;
    case IDC_STEP: OnStep(); return TRUE;
    case IDC_TAKE: OnTake(); return TRUE;
    case IDC_ROOT: OnChooseRoot(); return TRUE;
    // IDOK and IDCANCEL are not handled here and go on to the base class.
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// Carries the edited scene back to whichever source the caller set. An image is written in place;
// a live scene is reloaded from a temporary memory file, deleted afterwards by the renderer's
// scene that made it. This must come before EndDialog, while the renderer still exists. Without a
// renderer, OK closes the dialog and changes no scene.
void CMotionSelectWnd::OnOK()
{
    if (m_pRender != nullptr) {
        m_pRender->SwapCurrentScene(0);
        if (CLumora3DCommon* pScene = m_pRender->Get3DCommon()) {
            if (m_dlg.m_pSceneImage != nullptr) {
                pScene->Save3DSceneToMemFile(m_dlg.m_pSceneImage);
            } else if (m_dlg.m_pScene != nullptr) {
                if (CMemFile* pImage = pScene->SaveToMemFile()) {
                    m_dlg.m_pScene->Load3DSceneFromMemFile(pImage);
                    pScene->DeleteMemFile(pImage);
                }
            }
        }
        m_pRender->SwapCurrentScene(0);
    }
    EndDialog(IDOK);
}

// Nothing is copied back, so the caller's scene keeps the motions it had.
void CMotionSelectWnd::OnCancel() { EndDialog(IDCANCEL); }
