/*
 * Sets up the motion edit dialog around its key frame graph and holds two lookups: a table with
 * one row per kind of motion, and a tool tip list that pairs windows with texts. SetEditTarget is
 * where root, object and motion enter; it keeps the pointers and passes root and object on to the
 * graph, which draws the time cursor and the readout from that object. Window messages, commands
 * and Qt events go on to CDialogEx.
 */
#include "scene3d/Lumora3DMotionEditorR/ui/EditMotionDlg.h"

#include <QShowEvent>

// The third column is -1 for the rows that are no colour and 0 to 4 for the five motion_color rows
// in order. The bound is fixed at 9: a tenth row does not compile until it is raised, and a
// removed row would leave a zeroed entry with a null name at the end.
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

void CEditMotionToolTip::AddTool(CWnd* pWnd, const CString& strText) { m_tools.emplace_back(pWnd, strText); }
void CEditMotionToolTip::DestroyWindow() { m_tools.clear(); }
CString CEditMotionToolTip::GetText(CWnd* pWnd) const
{
    // Windows are compared by address and not touched. A window added twice answers with the text
    // it was given first.
    for (const auto& t : m_tools)
        if (t.first == pWnd) return t.second;
    return CString();
}

// The role given to CWndMessengerIF is the one the graph's Notify addresses, so it must stay
// kRoleEditMotion for notices to arrive here. The registry name starts as the class name until
// SetRegistryName replaces it.
CEditMotion_Dlg::CEditMotion_Dlg(QWidget* pParent)
    : CDialogEx(IDD, CSize(400, 222), u"ＭＳ Ｐゴシック", 9, pParent), CWndMessengerIF(kRoleEditMotion),
      m_strRegistryName(u"CEditMotion_Dlg"), m_scrollV(this, SBS_VERT), m_scrollH(this, SBS_HORZ), m_graph(this),
      m_cmbTime(this, CBS_DROPDOWNLIST), m_cmbValue(this, CBS_DROPDOWN), m_btnAdd(this), m_btnDelete(this),
      m_btnCopy(this), m_btnPaste(this), m_btnKF(this), m_btnTime(this), m_stcTime(this), m_stcValue(this),
      m_stcSeparatorHidden(this), m_stcSeparator1(this), m_stcSeparator2(this)
{
}

CEditMotion_Dlg::~CEditMotion_Dlg() = default;

// Takes plain pointers that the destructor does not delete, so the scene must outlive their use
// here.
void CEditMotion_Dlg::SetEditTarget(CVyr3DObject* pRoot, CVyr3DObject* pObject, CMotion* pMotion)
{
    m_pRoot = pRoot;
    m_pObject = pObject;
    m_pMotion = pMotion;
    // With a null object the graph leaves out both its readout and its time cursor.
    m_graph.m_timeOwner = pRoot;
    m_graph.m_editObject = pObject;
    // Back to -1, the value the table gives to rows that are no colour, so that no part of the
    // former target stays chosen.
    m_nColorPart = -1;
}

void CEditMotion_Dlg::SetViewMode(int) {}
void CEditMotion_Dlg::SetRegistryName(const CString& strName) { m_strRegistryName = strName; }
void CEditMotion_Dlg::SelectChannelKey(int, int) {}
void CEditMotion_Dlg::NudgeKeys(UINT) {}
void CEditMotion_Dlg::CommitGraphEdit() {}
void CEditMotion_Dlg::RefreshView(int) {}
void CEditMotion_Dlg::SetKeyFramePanel(CKeyFrameProp_R_Dlg* pPanel) { m_pKeyFramePanel = pPanel; }
void CEditMotion_Dlg::PushUndoForTree(HTREEITEM, COrgDesignTreeCtrl*) {}
void CEditMotion_Dlg::ApplyLayoutAnchors() {}
void CEditMotion_Dlg::UpdateScrollRanges(bool) {}
void CEditMotion_Dlg::UndoMotion() {}
void CEditMotion_Dlg::RedoMotion() {}
void CEditMotion_Dlg::OnAdd() {}
void CEditMotion_Dlg::OnDelete() {}
void CEditMotion_Dlg::OnCopy() {}
void CEditMotion_Dlg::OnPaste() {}
void CEditMotion_Dlg::OnKF() {}
void CEditMotion_Dlg::OnTime() {}
void CEditMotion_Dlg::SelectChannel(int) {}
void CEditMotion_Dlg::PasteKeys(const std::array<std::vector<LM3D_KEY_RECORD>, 4>&) {}
void CEditMotion_Dlg::RestoreFromHistory(bool) {}
void CEditMotion_Dlg::OnMagnification(UINT, const CString&) {}
void CEditMotion_Dlg::OnScroll(CScrollBar*, UINT, int) {}
void CEditMotion_Dlg::OnDestroy() {}
BOOL CEditMotion_Dlg::OnInitDialog() { return CDialogEx::OnInitDialog(); }
LRESULT CEditMotion_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDialogEx::WindowProc(message, wParam, lParam);
}
BOOL CEditMotion_Dlg::OnCmdMsg(UINT nID, int nCode, void* pExtra) { return CDialogEx::OnCmdMsg(nID, nCode, pExtra); }
void CEditMotion_Dlg::showEvent(QShowEvent* pEvent) { CDialogEx::showEvent(pEvent); }
void CEditMotion_Dlg::hideEvent(QHideEvent* pEvent) { CDialogEx::hideEvent(pEvent); }
void CEditMotion_Dlg::resizeEvent(QResizeEvent* pEvent) { CDialogEx::resizeEvent(pEvent); }
void CEditMotion_Dlg::OnPaint() { CDialogEx::OnPaint(); }
LRESULT CEditMotion_Dlg::OnGraphNotice(int, LPARAM) { return 0; }
void CEditMotion_Dlg::ApplyMotionKind() {}
void CEditMotion_Dlg::SyncParts() {}
void CEditMotion_Dlg::UpdateTargets() {}
void CEditMotion_Dlg::PostChanged() {}
void CEditMotion_Dlg::RefreshPanel() {}
int CEditMotion_Dlg::IsMotionLocked() { return 0; }
void CEditMotion_Dlg::FocusMainDialog() {}
void CEditMotion_Dlg::PushUndoWalk(COrgDesignTreeCtrl&, HTREEITEM) {}
