#include "windows3d/Lumora3DMotionEditorRUi/EditMotionDlg.h"

#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/ClipboardText.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/TakePropPage.h"
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditPane.h"
#include "windows3d/uikit/EditorCtlColor.h"

const EDIT_MOTION_KIND kEditMotionKinds[9] = {
    {u"motion_posture", 3, -1, 500.0f, 0.1f, 1.0f, u"px", 1.0f},
    {u"motion_size", 3, -1, 0.5f, 100.0f, 100.0f, u"％", 0.01f},
    {u"motion_rotate", 3, -1, 90.0f, 0.3f, 1.0f, u"°", 1.0f},
    {u"motion_color_diffuse", 4, 0, 0.5f, 100.0f, 100.0f, u"％", 0.01f},
    {u"motion_color_ambient", 3, 1, 0.5f, 100.0f, 100.0f, u"％", 0.01f},
    {u"motion_color_specular", 3, 2, 0.5f, 100.0f, 100.0f, u"％", 0.01f},
    {u"motion_color_shininess", 1, 3, 50.0f, 1.0f, 100.0f, u"％", 1.0f},
    {u"motion_color_emission", 3, 4, 0.5f, 100.0f, 100.0f, u"％", 0.01f},
    {u"motion_effect", 1, -1, 32.0f, 2.0f, 1.0f, u"px", 1.0f},
};

namespace {

constexpr UINT kWmHScroll = 0x0114;
constexpr UINT kWmVScroll = 0x0115;
constexpr const char16_t* kValueMag = u"ValueMag";
constexpr const char16_t* kTimeMag = u"TimeMag";
constexpr const char16_t* kLocked = u"このオブジェクトはロックされています。";
const char16_t* const kMagnifications[] = {u"1600%", u"800%", u"400%", u"200%", u"150%",
                                           u"100%",  u"75%",  u"50%",  u"25%"};
constexpr int kMagnificationDefault = 5;
constexpr int kSwHide = 0;
constexpr int kSwShow = 5;
// Keys of one paste. Every pasted key re-sorts its channel, so the cost
// grows with the square of the count; a clipboard text of another program
// may name up to a million keys a block.
constexpr size_t kMaxPastedKeys = 4096;

void Box(const char16_t* pszText, UINT nType = MB_OK) { KwMessageBox(CString(pszText), CString(), nType); }

LM3D_KEY_RECORD NewKey(int32_t nTime, float fValue)
{
    LM3D_KEY_RECORD key{};
    key.time = nTime;
    key.value = fValue;
    key.prevSpline[0] = key.prevSpline[1] = 0.2f;
    key.nextSpline[0] = key.nextSpline[1] = 0.2f;
    return key;
}

bool IsFiniteKey(const LM3D_KEY_RECORD& k)
{
    return std::isfinite(k.value) && std::isfinite(k.prevSpline[0]) && std::isfinite(k.prevSpline[1])
           && std::isfinite(k.nextSpline[0]) && std::isfinite(k.nextSpline[1]);
}

// A scroll bar's range and page in one call.
void SetBarRange(CScrollBar& bar, int nMin, int nMax, int nPage)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, nMin, nMax, static_cast<UINT>(std::max(nPage, 0)), 0, 0};
    bar.SetScrollInfo(&si, TRUE);
}

int ClampToInt(double d)
{
    if (!(d == d)) return 0;
    return static_cast<int>(std::clamp(d, double(std::numeric_limits<int>::min() / 2),
                                       double(std::numeric_limits<int>::max() / 2)));
}

// The motion block of a motion text read into a pack named after the
// motion's type: its four key-frame blocks' records by position. False
// when the text holds no such block.
bool ReadMotionKeys(const CString& strType, const CString& strText, std::array<std::vector<LM3D_KEY_RECORD>, 4>& keys,
                    bool* pBlock)
{
    *pBlock = false;
    CLumora3DMotionLoder* pLoder = CreateLumora3DMotionLoder();
    if (!pLoder) return false;
    bool bOk = true;
    FilePackBase* pPack = pLoder->CreatePack(strType.GetString());
    try {
        if (pPack && pPack->GetName() == std::u16string_view(strType.GetString())) {
            pPack->ReadFromText(strText.GetString());
            if (FilePackBase* pMotionBlock = pPack->GetItem(0)) {
                *pBlock = true;
                for (int i = 0; i < 4; ++i) {
                    auto* pArray = dynamic_cast<_MotKeyFrameArray*>(pMotionBlock->GetItem(i));
                    if (pArray && pArray->GetName() == u"KeyFrameArray") keys[i] = pArray->GetRecords();
                }
            }
        }
    } catch (const std::bad_alloc&) {
        bOk = false;
    }
    delete pPack;
    ReleaseLumora3DMotionLoder(pLoder);
    return bOk;
}

} // namespace

void CEditMotionToolTip::AddTool(CWnd* pWnd, const CString& strText)
{
    if (!pWnd) return;
    m_tools.emplace_back(pWnd, strText);
    pWnd->setToolTip(QString::fromUtf16(strText.GetString()));
}

void CEditMotionToolTip::DestroyWindow()
{
    for (const auto& t : m_tools) t.first->setToolTip(QString());
    m_tools.clear();
}

CString CEditMotionToolTip::GetText(CWnd* pWnd) const
{
    for (const auto& t : m_tools)
        if (t.first == pWnd) return t.second;
    return CString();
}

CEditMotion_Dlg::CEditMotion_Dlg(QWidget* pParent)
    : CDialogEx(IDD, CSize(400, 222), u"ＭＳ Ｐゴシック", 9, pParent), CWndMessengerIF(kRoleEditMotion),
      m_strRegistryName(u"CEditMotion_Dlg"), m_scrollV(this, SBS_VERT), m_scrollH(this, SBS_HORZ), m_graph(this),
      m_cmbTime(this, CBS_DROPDOWN), m_cmbValue(this, CBS_DROPDOWN), m_btnAdd(this), m_btnDelete(this),
      m_btnCopy(this), m_btnPaste(this), m_btnKF(this), m_btnTime(this), m_stcTime(this), m_stcValue(this),
      m_stcSeparatorHidden(this), m_stcSeparator1(this), m_stcSeparator2(this)
{
    const struct {
        CWnd* pWnd;
        UINT nID;
        const char16_t* pszText;
        RECT rc;
    } items[] = {
        {&m_graph, IDC_GRAPH, nullptr, {0, 0, 356, 193}},
        {&m_scrollV, IDC_SCROLL_V, nullptr, {356, 0, 366, 193}},
        {&m_scrollH, IDC_SCROLL_H, nullptr, {0, 193, 356, 203}},
        {&m_stcTime, IDC_TIME_LABEL, u"Time:", {2, 208, 24, 217}},
        {&m_cmbTime, IDC_TIME_MAG, nullptr, {26, 206, 76, 218}},
        {&m_stcValue, IDC_VALUE_LABEL, u"Value:", {82, 208, 106, 217}},
        {&m_cmbValue, IDC_VALUE_MAG, nullptr, {108, 206, 158, 218}},
        {&m_btnAdd, IDC_ADD, u"追加", {370, 2, 396, 16}},
        {&m_btnDelete, IDC_DELETE, u"削除", {370, 18, 396, 32}},
        {&m_stcSeparator1, IDC_SEPARATOR_1, nullptr, {368, 35, 398, 36}},
        {&m_btnCopy, IDC_COPY, u"複製", {370, 39, 396, 53}},
        {&m_btnPaste, IDC_PASTE, u"貼付", {370, 55, 396, 69}},
        {&m_stcSeparator2, IDC_SEPARATOR_2, nullptr, {368, 72, 398, 73}},
        {&m_btnKF, IDC_KF, u"KF", {370, 76, 396, 90}},
        {&m_btnTime, IDC_TIME, u"Time", {370, 92, 396, 106}},
        {&m_stcSeparatorHidden, IDC_SEPARATOR_HIDDEN, nullptr, {368, 109, 398, 110}},
    };
    for (const auto& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText) item.pWnd->SetWindowText(CString(item.pszText));
        PlaceItem(item.pWnd, item.rc);
    }
    const struct {
        CButtonImage* pButton;
        void (CEditMotion_Dlg::*pfn)();
    } buttons[] = {
        {&m_btnAdd, &CEditMotion_Dlg::OnAdd},   {&m_btnDelete, &CEditMotion_Dlg::OnDelete},
        {&m_btnCopy, &CEditMotion_Dlg::OnCopy}, {&m_btnPaste, &CEditMotion_Dlg::OnPaste},
        {&m_btnKF, &CEditMotion_Dlg::OnKF},     {&m_btnTime, &CEditMotion_Dlg::OnTime},
    };
    for (const auto& b : buttons) {
        const auto pfn = b.pfn;
        b.pButton->SetNotifyHandler([this, pfn](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) (this->*pfn)();
        });
    }
    for (CScrollBar* pBar : {&m_scrollH, &m_scrollV})
        pBar->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            OnScroll(static_cast<CScrollBar*>(pWnd), nCode, 0);
        });
    for (CComboBox* pCombo : {&m_cmbTime, &m_cmbValue}) {
        const UINT nID = static_cast<UINT>(pCombo->GetDlgCtrlID());
        pCombo->SetNotifyHandler([this, pCombo, nID](CWnd*, UINT nCode) {
            if (nCode != CBN_SELCHANGE) return;
            CString str;
            if (pCombo->GetLBText(pCombo->GetCurSel(), str) >= 0) OnMagnification(nID, str);
        });
        // CBN_EDITCHANGE: what the operator typed.
        if (QLineEdit* pEdit = pCombo->GetEditField())
            QObject::connect(pEdit, &QLineEdit::textEdited, this, [this, nID](const QString& s) {
                OnMagnification(nID, CString(s.toStdU16String().c_str()));
            });
    }
    m_stcSeparatorHidden.hide();
}

CEditMotion_Dlg::~CEditMotion_Dlg()
{
    if (m_bInitialised) OnDestroy();
}

void CEditMotion_Dlg::SetEditTarget(CVyr3DObject* pRoot, CVyr3DObject* pObject, CMotion* pMotion)
{
    m_pRoot = pRoot;
    m_pObject = pObject;
    m_pMotion = pMotion;
    m_graph.m_timeOwner = pRoot;
    m_graph.m_editObject = pObject;
    m_nColorPart = -1;
}

BOOL CEditMotion_Dlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // 1. The buttons' pictures: normal, hover, pressed, disabled.
    const struct {
        CButtonImage* pButton;
        UINT nFirst;
    } pictures[] = {
        {&m_btnCopy, 6211}, {&m_btnPaste, 6215}, {&m_btnAdd, 6203},
        {&m_btnDelete, 6207}, {&m_btnKF, 6219}, {&m_btnTime, 6223},
    };
    for (const auto& p : pictures) p.pButton->SetBitmaps(p.nFirst, p.nFirst + 1, p.nFirst + 2, p.nFirst + 3);
    // 2.
    m_scrollH.SetScrollPos(0, TRUE);
    m_scrollV.SetScrollPos(0, TRUE);
    // 3.
    for (CComboBox* pCombo : {&m_cmbValue, &m_cmbTime}) {
        for (const char16_t* psz : kMagnifications) pCombo->AddString(CString(psz));
        pCombo->SetCurSel(kMagnificationDefault);
        ApplyEditorPalette(pCombo, CTLCOLOR_EDIT);
    }
    // 4. The stored magnifications, applied as if typed.
    CString strMag;
    if (RegGetEditorText(m_strRegistryName.GetString(), kValueMag, strMag)) {
        m_cmbValue.SetWindowText(strMag);
        OnMagnification(IDC_VALUE_MAG, strMag);
    }
    if (RegGetEditorText(m_strRegistryName.GetString(), kTimeMag, strMag)) {
        m_cmbTime.SetWindowText(strMag);
        OnMagnification(IDC_TIME_MAG, strMag);
    }
    // 5. Anchors.
    const struct {
        CWnd* pWnd;
        bool l, r, t, b;
    } anchors[kAnchors] = {
        {&m_graph, true, true, true, true},       {&m_scrollV, false, true, true, true},
        {&m_scrollH, true, true, false, true},    {&m_btnAdd, false, true, true, false},
        {&m_btnDelete, false, true, true, false}, {&m_btnKF, false, true, true, false},
        {&m_btnTime, false, true, true, false},   {&m_btnCopy, false, true, true, false},
        {&m_btnPaste, false, true, true, false},  {&m_stcTime, false, false, false, true},
        {&m_cmbTime, false, false, false, true},  {&m_stcValue, false, false, false, true},
        {&m_cmbValue, false, false, false, true}, {&m_stcSeparator1, false, true, false, false},
        {&m_stcSeparator2, false, true, false, false}, {nullptr, false, false, false, false},
    };
    for (int i = 0; i < kAnchors; ++i) {
        CLayoutAnchor& a = m_anchors[i];
        a.anchorLeft = anchors[i].l;
        a.anchorRight = anchors[i].r;
        a.anchorTop = anchors[i].t;
        a.anchorBottom = anchors[i].b;
        if (anchors[i].pWnd) a.Init(anchors[i].pWnd);
    }
    m_stcSeparatorHidden.hide();
    // 6.
    m_nChannel = 0;
    SelectChannel(0);
    // 7.
    const struct {
        CWnd* pWnd;
        const char16_t* pszTip;
    } tips[] = {
        {&m_btnAdd, u"キーフレーム追加"},     {&m_btnDelete, u"キーフレーム削除"},
        {&m_btnCopy, u"キーフレームのコピー"}, {&m_btnPaste, u"キーフレームのペースト"},
        {&m_btnKF, u"キーフレーム編集"},      {&m_btnTime, u"タイム編集"},
    };
    for (const auto& t : tips) m_toolTip.AddTool(t.pWnd, CString(t.pszTip));
    m_bInitialised = true;
    return TRUE;
}

void CEditMotion_Dlg::OnDestroy()
{
    if (!m_bInitialised) return;
    m_bInitialised = false;
    m_toolTip.DestroyWindow();
    RegSetEditorText(m_strRegistryName.GetString(), kValueMag, m_cmbValue.GetWindowText().GetString());
    RegSetEditorText(m_strRegistryName.GetString(), kTimeMag, m_cmbTime.GetWindowText().GetString());
}

void CEditMotion_Dlg::ApplyLayoutAnchors()
{
    for (CLayoutAnchor& a : m_anchors)
        if (a.wnd) a.Apply();
}

void CEditMotion_Dlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    if (m_bInitialised) ApplyLayoutAnchors();
}

void CEditMotion_Dlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, kEditorControlBack);
}

// ---------------------------------------------------------------- slots

void CEditMotion_Dlg::SetViewMode(int nMode)
{
    if (nMode == 1) OnTime();
    else if (nMode == 0) OnKF();
}

void CEditMotion_Dlg::SetRegistryName(const CString& strName) { m_strRegistryName = strName; }

void CEditMotion_Dlg::SelectChannelKey(int nChannel, int nKey)
{
    m_nChannel = nChannel;
    m_graph.BringChannelToFront(nChannel, nKey);
}

void CEditMotion_Dlg::NudgeKeys(UINT nVirtKey)
{
    if (g_graphViewMode == 0) m_graph.NudgeSelection(nVirtKey);
}

void CEditMotion_Dlg::CommitGraphEdit()
{
    if (g_graphViewMode != 0 || !m_graph.m_modified) return;
    SendEditorMessage(&m_graph, kRoleEditMotion, 6, reinterpret_cast<LPARAM>(&m_graph));
    m_graph.m_modified = 0;
}

void CEditMotion_Dlg::RefreshView(int bReread)
{
    m_graph.Invalidate();
    if (!bReread || !m_pMotion || !m_pObject || !m_pRoot) return;
    m_pRoot->UpdateObject();
    m_pObject->UpdateObject();
    m_pMotion->UpdateObject();
    RefreshPanel();
}

void CEditMotion_Dlg::SetKeyFramePanel(CKeyFrameProp_R_Dlg* pPanel) { m_pKeyFramePanel = pPanel; }

void CEditMotion_Dlg::PushUndoForTree(HTREEITEM hItem, COrgDesignTreeCtrl* pTree)
{
    if (!pTree)
        SendEditorMessage(this, kRoleMainDialog, kMEditorGetDesignTree, reinterpret_cast<LPARAM>(&pTree));
    if (!pTree) return;
    if (!hItem) {
        CTreeCtrl& tree = pTree->GetTree();
        const HTREEITEM hFirst = tree.GetRootItem();
        hItem = hFirst ? tree.GetNextSiblingItem(hFirst) : nullptr;
    }
    PushUndoWalk(*pTree, hItem);
}

void CEditMotion_Dlg::PushUndoWalk(COrgDesignTreeCtrl& tree, HTREEITEM hItem)
{
    CTreeCtrl& items = tree.GetTree();
    for (HTREEITEM h = hItem; h; h = items.GetNextSiblingItem(h)) {
        if (const HTREEITEM hChild = items.GetChildItem(h)) PushUndoWalk(tree, hChild);
        CEditorObject* pNode = tree.GetItemObject(h);
        if (pNode && pNode->IsTypeOf(u"motion")) PushMotionUndo(dynamic_cast<CMotion*>(pNode));
    }
}

// ---------------------------------------------------------------- show and hide

void CEditMotion_Dlg::showEvent(QShowEvent* pEvent)
{
    CDialogEx::showEvent(pEvent);
    if (pEvent->spontaneous() || !m_pMotion) return;
    for (int i = 0; i < CMotion::kChannels; ++i) m_pMotion->GetChannel(i)->SetEditMode(1);
    m_graph.m_motion = m_pMotion;
    // Entry 0 the active channel, then the others in ascending order.
    const int nActive = std::clamp(m_graph.m_activeChannel, 0, 3);
    int k = 0;
    m_graph.m_entries[k].channel = nActive;
    m_graph.m_entries[k++].keys = m_pMotion->GetChannel(nActive);
    for (int c = 0; c < 4; ++c) {
        if (c == nActive) continue;
        m_graph.m_entries[k].channel = c;
        m_graph.m_entries[k++].keys = m_pMotion->GetChannel(c);
    }
    ApplyMotionKind();
    SyncMeshParts(m_pObject, m_nColorPart);
    PostEditorMessage(this, kRoleMainDialog, kMEditorSceneChanged, reinterpret_cast<LPARAM>(this));
    UpdateScrollRanges(true);
    for (CKFChannelEntry& e : m_graph.m_entries)
        if (e.keys) e.keys->SetShown(1);
    if (m_pKeyFramePanel) {
        m_pKeyFramePanel->Show(kSwShow);
        m_pKeyFramePanel->SetObject(m_pObject);
    }
    ApplyLayoutAnchors();
    UpdateScrollRanges(true);
    UpdateScrollRanges(true);
}

void CEditMotion_Dlg::hideEvent(QHideEvent* pEvent)
{
    CDialogEx::hideEvent(pEvent);
    if (pEvent->spontaneous()) return;
    if (m_pKeyFramePanel) {
        m_pKeyFramePanel->Show(kSwHide);
        m_pKeyFramePanel->SetObject(nullptr);
    }
    m_graph.m_spanDrag = nullptr;
    m_graph.m_spanPart = 0;
    m_graph.m_spanObject = nullptr;
    m_pObject = nullptr;
    m_pMotion = nullptr;
}

void CEditMotion_Dlg::ApplyMotionKind()
{
    m_graph.m_hUnit = 1.0f;
    m_graph.m_timeGridStep = 60.0f;
    m_nColorPart = -1;
    if (!m_pMotion) return;
    for (size_t i = 0; i < std::size(kEditMotionKinds); ++i) {
        const EDIT_MOTION_KIND& kind = kEditMotionKinds[i];
        if (!m_pMotion->IsTypeOf(kind.pszType)) continue;
        m_graph.m_channelCount = kind.nChannels;
        m_nColorPart = kind.nColorPart;
        m_graph.m_valueGridStep = kind.fValueGridStep;
        m_graph.m_vZoom = kind.fVZoom;
        m_graph.SetValueFactor(kind.fValueFactor);
        m_graph.SetUnitText(CString(kind.pszUnit));
        m_graph.m_nudgeStep = kind.fNudgeStep;
        // Posture, size and rotate have three channels.
        if (i < 3 && m_nChannel == 3) m_nChannel = 0;
        return;
    }
}

// ---------------------------------------------------------------- channels and ranges

void CEditMotion_Dlg::SelectChannel(int nChannel)
{
    if (!m_pMotion) return;
    CKeyFrameArray* pKeys = m_pMotion->GetChannel(nChannel);
    const int n = pKeys ? pKeys->GetKeyCount() : 0;
    m_nCurrentKey = n > 0 ? std::clamp(m_nCurrentKey, 0, n - 1) : -1;
    if (nChannel < 0) return;
    m_graph.BringChannelToFront(nChannel, m_nCurrentKey);
}

void CEditMotion_Dlg::UpdateScrollRanges(bool bReset)
{
    RECT g;
    m_graph.GetClientRect(&g);
    const int nWidth = g.right - g.left;
    const int nHeight = g.bottom - g.top;
    // 1. Horizontal.
    double T = 0.0;
    if (m_pRoot)
        T = std::max<double>(m_pRoot->GetTime(), m_pRoot->GetLastKeyTime(1, 0, 1)) + 300.0;
    const double fHZoom = m_graph.m_hZoom;
    const double fHUnit = m_graph.m_hUnit;
    const int nWidthRange =
        ClampToInt(std::max<double>(nWidth + 50, (T + m_graph.m_timeGridStep) * fHUnit) * fHZoom);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    m_scrollH.GetScrollInfo(&si, SIF_RANGE);
    const int nMax = bReset ? nWidthRange : std::max(nWidthRange, si.nMax);
    SetBarRange(m_scrollH, 0, nMax, nWidth);
    const int nPosH = std::clamp(m_scrollH.GetScrollPos(), 0, std::max(nMax, 0));
    m_scrollH.SetScrollPos(nPosH, TRUE);
    const double fH = fHZoom * fHUnit;
    m_graph.m_hScroll = fH != 0.0 ? static_cast<float>(-nPosH / fH) : 0.0f;
    // 2. Vertical.
    if (!m_pMotion) return;
    const double v = std::max(std::fabs(double(m_pMotion->GetMaxValue(1))), std::fabs(double(m_pMotion->GetMinValue(1))));
    const int c = (nHeight - 24) / 2;
    const double fVScale = m_graph.m_vScale;
    const double fVZoom = m_graph.m_vZoom;
    const int h = ClampToInt(((std::max<double>(c + 50, (v + m_graph.m_valueGridStep) * fVZoom) * fVScale) + c) / 2.0);
    int nMinV = c - h;
    int nMaxV = c + h;
    if (!bReset) {
        m_scrollV.GetScrollInfo(&si, SIF_RANGE);
        nMinV = std::min(nMinV, si.nMin);
        nMaxV = std::max(nMaxV, si.nMax);
    }
    SetBarRange(m_scrollV, nMinV, nMaxV, nHeight - 24);
    const int nPosV = std::clamp(m_scrollV.GetScrollPos(), std::min(nMinV, nMaxV), std::max(nMinV, nMaxV));
    m_scrollV.SetScrollPos(nPosV, TRUE);
    const double fV = fVScale * fVZoom;
    m_graph.m_vScroll = fV != 0.0 ? static_cast<float>(-nPosV / fV * 2.0) : 0.0f;
}

void CEditMotion_Dlg::OnScroll(CScrollBar* pBar, UINT nSBCode, int nPos)
{
    if (pBar == &m_scrollH) {
        const int n = ScrollBarStep(nSBCode, nPos, pBar, 30);
        const double f = double(m_graph.m_hZoom) * m_graph.m_hUnit;
        m_graph.m_hScroll = f != 0.0 ? static_cast<float>(-n / f) : 0.0f;
    } else if (pBar == &m_scrollV) {
        const int n = ScrollBarStep(nSBCode, nPos, pBar, 1);
        const double f = double(m_graph.m_vScale) * m_graph.m_vZoom;
        m_graph.m_vScroll = f != 0.0 ? static_cast<float>(-n / f * 2.0) : 0.0f;
    } else {
        return;
    }
    m_graph.Invalidate();
    UpdateScrollRanges(false);
}

void CEditMotion_Dlg::OnMagnification(UINT nComboID, const CString& strText)
{
    const float f = VisualEditZoomOfText(strText.GetString());
    if (nComboID == IDC_TIME_MAG) m_graph.m_hZoom = f;
    else if (nComboID == IDC_VALUE_MAG) m_graph.m_vScale = f;
    else return;
    UpdateScrollRanges(true);
    m_graph.Invalidate();
}

// ---------------------------------------------------------------- shared steps

int CEditMotion_Dlg::IsMotionLocked() { return MEditorIsLocked(m_pMotion); }

void CEditMotion_Dlg::FocusMainDialog()
{
    if (QWidget* pMain = FindEditorMessenger(this, kRoleMainDialog)) pMain->setFocus(Qt::OtherFocusReason);
}

void CEditMotion_Dlg::SyncParts()
{
    SyncMeshParts(m_pObject, m_nColorPart);
    if (m_pObject) m_pObject->SpreadLineMotion(1, 1);
}

void CEditMotion_Dlg::UpdateTargets()
{
    if (m_pRoot) m_pRoot->UpdateObject();
    if (m_pObject) m_pObject->UpdateObject();
    if (m_pMotion) m_pMotion->UpdateObject();
}

void CEditMotion_Dlg::PostChanged()
{
    PostEditorMessage(this, kRoleMainDialog, kMEditorSceneChanged, reinterpret_cast<LPARAM>(this));
}

void CEditMotion_Dlg::RefreshPanel()
{
    if (m_pKeyFramePanel) m_pKeyFramePanel->RefreshValues();
}

// ---------------------------------------------------------------- add and delete

void CEditMotion_Dlg::OnAdd()
{
    FocusMainDialog();
    if (!m_pMotion || !m_pObject) return;
    if (IsMotionLocked()) return;
    const float t = m_pObject->GetTime();
    const int nCount = std::clamp(m_graph.m_channelCount, 0, int(CMotion::kChannels));
    for (int i = 0; i < nCount; ++i) {
        CKeyFrameArray* pKeys = m_pMotion->GetChannel(i);
        const float v = m_pMotion->GetChannelValue(t, i, 1);
        int32_t nIndex = pKeys->FindKey(t, 1, 1, 1);
        if (nIndex >= 0) {
            pKeys->SetKeyValue(nIndex, v);
        } else {
            nIndex = pKeys->InsertKey(NewKey(static_cast<int32_t>(t), v), 1, 1);
            if (nIndex < 0) {
                Box(u"追加に失敗しました。", MB_OK | MB_ICONWARNING);
                return;
            }
        }
        pKeys->SetSelected(nIndex, 1);
        if (i == m_nChannel) m_nCurrentKey = nIndex;
    }
    SelectChannel(m_nChannel);
    UpdateScrollRanges(true);
    m_graph.Invalidate();
    UpdateTargets();
    SyncParts();
    RefreshPanel();
    PostChanged();
    PushMotionUndo(m_pMotion);
}

void CEditMotion_Dlg::OnDelete()
{
    FocusMainDialog();
    if (!m_pMotion) return;
    if (IsMotionLocked()) return;
    CKeyFrameArray* pCurrent = m_pMotion->GetChannel(m_nChannel);
    if (pCurrent && pCurrent->GetKeyCount() > 0)
        pCurrent->SetSelected(std::min(m_nCurrentKey, pCurrent->GetKeyCount() - 1), 1);
    const int nCount = std::clamp(m_graph.m_channelCount, 0, int(CMotion::kChannels));
    for (int i = 0; i < nCount; ++i)
        if (!m_pMotion->GetChannel(i)->DeleteSelected()) Box(u"削除に失敗しました。", MB_OK | MB_ICONWARNING);
    if (pCurrent && pCurrent->GetKeyCount() > 0) {
        --m_nCurrentKey;
        SelectChannel(m_nChannel);
    }
    m_graph.Invalidate();
    UpdateTargets();
    SyncParts();
    RefreshPanel();
    PostChanged();
    PushMotionUndo(m_pMotion);
}

// ---------------------------------------------------------------- copy and paste

void CEditMotion_Dlg::OnCopy()
{
    if (!m_pMotion) return;
    if (CKeyFrameArray* pActive = m_pMotion->GetChannel(m_graph.m_activeChannel))
        pActive->SetSelected(m_graph.m_entries[0].currentKey, 1);
    MEditorCopyText([&](CString& strText) { m_pMotion->WriteText(strText, CString(), 1, 1); });
}

void CEditMotion_Dlg::OnPaste()
{
    if (!m_pMotion) return;
    if (IsMotionLocked()) return;
    CString strText;
    if (!MEditorPasteText(strText)) return;
    std::array<std::vector<LM3D_KEY_RECORD>, 4> keys;
    bool bBlock = false;
    if (!ReadMotionKeys(CString(m_pMotion->GetTypeName()), strText, keys, &bBlock)) return;
    PasteKeys(keys);
    UpdateScrollRanges(true);
    m_graph.Invalidate();
    SyncParts();
    UpdateTargets();
    PushMotionUndo(m_pMotion);
    RefreshPanel();
    PostChanged();
}

void CEditMotion_Dlg::PasteKeys(const std::array<std::vector<LM3D_KEY_RECORD>, 4>& keys)
{
    size_t nTotal = 0;
    for (const auto& v : keys) nTotal += v.size();
    if (nTotal < 1 || !m_pMotion || !m_pObject) return;
    if (IsMotionLocked()) return;
    // The text came from outside: a block of non-numbers, or of more keys
    // than a paste may cost, pastes nothing.
    if (nTotal > kMaxPastedKeys) return;
    for (const auto& v : keys)
        for (const LM3D_KEY_RECORD& k : v)
            if (!IsFiniteKey(k)) return;
    int64_t lo = m_pRoot ? m_pRoot->GetLastKeyTime(1, 0, 1) : 0;
    int64_t hi = 0;
    for (const auto& v : keys)
        for (const LM3D_KEY_RECORD& k : v) {
            lo = std::min<int64_t>(lo, k.time);
            hi = std::max<int64_t>(hi, k.time);
        }
    const int64_t span = hi - lo;
    const float t = m_pObject->GetTime();
    const int64_t nT = static_cast<int64_t>(t);
    // Every time written must stay a time of the editor's frames (times are
    // also handled as floats, which hold no odd numbers beyond 2^24):
    // nothing moves when one would leave them.
    constexpr int64_t kMaxTime = MEditorFrameToTime(kMEditorMaxFrame);
    for (int c = 0; c < 4; ++c) {
        if (keys[c].empty()) continue;
        CKeyFrameArray* pKeys = m_pMotion->GetChannel(c);
        const int32_t n = pKeys->GetKeyCount();
        if (n > 0 && pKeys->GetKey(n - 1, 1).time + span > kMaxTime) return;
        for (const LM3D_KEY_RECORD& k : keys[c])
            if (k.time + (nT - lo) > kMaxTime) return;
    }
    for (int c = 0; c < 4; ++c) {
        if (keys[c].empty()) continue;
        CKeyFrameArray* pKeys = m_pMotion->GetChannel(c);
        for (int32_t i = pKeys->GetKeyCount() - 1; i >= 0; --i) {
            LM3D_KEY_RECORD key = pKeys->GetKey(i, 1);
            if (static_cast<float>(key.time) < t) break;
            key.time = static_cast<int32_t>(key.time + span);
            pKeys->SetKey(i, key, 1, 1);
        }
        for (LM3D_KEY_RECORD key : keys[c]) {
            key.time = static_cast<int32_t>(key.time + (nT - lo));
            pKeys->InsertKey(key, 1, 1);
        }
    }
}

// ---------------------------------------------------------------- undo and redo

void CEditMotion_Dlg::UndoMotion()
{
    if (!m_pMotion) return;
    if (IsMotionLocked()) return;
    RestoreFromHistory(true);
    SelectChannel(0);
    m_graph.Invalidate();
    RefreshPanel();
    PostChanged();
}

void CEditMotion_Dlg::RedoMotion()
{
    if (!m_pMotion) return;
    if (IsMotionLocked()) return;
    RestoreFromHistory(false);
    SelectChannel(0);
    m_graph.Invalidate();
    RefreshPanel();
    PostChanged();
}

void CEditMotion_Dlg::RestoreFromHistory(bool bUndo)
{
    if (!m_pMotion) return;
    CString strText;
    if (bUndo) m_pMotion->HistoryBack(strText);
    else m_pMotion->HistoryForward(strText);
    if (!strText.IsEmpty()) {
        if (m_pMotion->IsTypeOf(u"motion_color") && m_pObject && m_pObject->IsTypeOf(u"Object_Plain_Mesh")) {
            const int bAbs = strText.Find(u"__abs_motion") >= 0 ? 1 : 0;
            if (auto* pMesh = dynamic_cast<CVyr3DMesh*>(m_pObject))
                for (int i = 0; i < pMesh->GetMeshCount(); ++i)
                    if (CMesh* pPart = pMesh->GetMeshPart(i)) pPart->SetAbs(bAbs, 1);
        }
        std::array<std::vector<LM3D_KEY_RECORD>, 4> keys;
        bool bBlock = false;
        if (ReadMotionKeys(CString(m_pMotion->GetTypeName()), strText, keys, &bBlock)) {
            for (int i = 0; i < CMotion::kChannels; ++i) {
                CKeyFrameArray* pKeys = m_pMotion->GetChannel(i);
                pKeys->SelectAll(1);
                if (!pKeys->DeleteSelected()) Box(u"削除に失敗しました。", MB_OK | MB_ICONWARNING);
                // Without the edit selection nothing is selected, and the
                // snapshot would be added to the keys it replaces.
                if (pKeys->GetKeyCount() > 0) pKeys->DeleteKey(-1);
                if (!keys[i].empty()) pKeys->AppendKeys(keys[i].data(), static_cast<int32_t>(keys[i].size()), 1);
            }
            // The arrays were rebuilt: the editing selection is theirs again.
            for (int i = 0; i < CMotion::kChannels; ++i) m_pMotion->GetChannel(i)->SetEditMode(1);
        }
    }
    SyncParts();
    UpdateTargets();
}

// ---------------------------------------------------------------- view modes

void CEditMotion_Dlg::OnKF()
{
    if (g_graphViewMode != 1) return;
    m_scrollV.show();
    g_graphViewMode = 0;
    SendEditorMessage(this, kRoleMainDialog, kMEditorNormalizeKeys, reinterpret_cast<LPARAM>(this));
    m_graph.Invalidate();
    PushUndoForTree(nullptr, nullptr);
}

void CEditMotion_Dlg::OnTime()
{
    if (g_graphViewMode == 1) return;
    m_scrollV.hide();
    g_graphViewMode = 1;
    SendEditorMessage(this, kRoleMainDialog, kMEditorShiftKeys, reinterpret_cast<LPARAM>(this));
    m_graph.Invalidate();
}

// ---------------------------------------------------------------- messages

LRESULT CEditMotion_Dlg::OnGraphNotice(int nCode, LPARAM lParam)
{
    switch (nCode) {
    case 0:
        m_nChannel = m_graph.m_activeChannel;
        m_nCurrentKey = m_graph.m_entries[0].currentKey;
        RefreshPanel();
        break;
    case 1:
        SyncParts();
        if (m_pObject) m_pObject->UpdateObject();
        PostChanged();
        RefreshPanel();
        break;
    case 2:
        if (m_pRoot) m_pRoot->UpdateObject();
        if (lParam == reinterpret_cast<LPARAM>(&m_graph)) {
            SyncParts();
            if (m_pObject) m_pObject->UpdateObject();
            if (m_pMotion) m_pMotion->UpdateObject();
        } else if (auto* pObject = reinterpret_cast<CVyr3DObject*>(lParam)) {
            SyncMeshParts(pObject, m_nColorPart);
            pObject->SpreadLineMotion(1, 1);
            pObject->UpdateObject();
        }
        PostChanged();
        break;
    case 3:
        SyncParts();
        PostChanged();
        RefreshPanel();
        break;
    case 5:
        UpdateScrollRanges(false);
        break;
    case 6:
        SyncMeshParts(m_pObject, m_nColorPart);
        PushMotionUndo(m_pMotion);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CEditMotion_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEDITOR_MESSAGE) return OnGraphNotice(static_cast<int>(wParam), lParam);
    if (message == kWmHScroll || message == kWmVScroll) {
        auto* pBar = dynamic_cast<CScrollBar*>(reinterpret_cast<CWnd*>(lParam));
        if (pBar) OnScroll(pBar, static_cast<UINT>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
        return 0;
    }
    if (message == WM_DESTROY) {
        OnDestroy();
        return 0;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CEditMotion_Dlg::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (nCode == CN_COMMAND && nID == ID_UNDO) {
        UndoMotion();
        return TRUE;
    }
    if (nCode == CN_COMMAND && nID == ID_REDO) {
        RedoMotion();
        return TRUE;
    }
    return CDialogEx::OnCmdMsg(nID, nCode, pExtra);
}
