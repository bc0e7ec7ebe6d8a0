/*
 * Edits a working copy of one filter set with five stage places and writes each committed change
 * into the host's draw info. ShowFilter loads the copy and its slot id, and the stage handlers
 * change one place in m_filter and then call ApplyFilter, which picks the host setter from the
 * slot. The add button only opens a menu; the chosen command comes back through OnCmdMsg and leads
 * to OnAddStage. Rows are shown or hidden only by ShowFilter and ClearFilter, so the other
 * handlers leave the list as it is.
 */
#include "editor/styles/FilterCtrl.h"

#include <cstring>

#include "editor/styles/FilterInsideDialog.h"
#include "editor/styles/FilterOutsideDialog.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWDrawFilter.h"
#include "platform/qt/Menu.h"

namespace {

constexpr UINT s_nFilterTitle = 4703;
constexpr UINT s_nFilterAdd = 4701;
constexpr UINT s_nFilterRemove = 4702;
// Row i takes each of these ids plus i, so with five rows the three ranges must start at least
// five apart: 4704 to 4708, 4709 to 4713, 4714 to 4718.
constexpr UINT s_nFilterFirstFrame = 4704;
constexpr UINT s_nFilterFirstName = 4709;
constexpr UINT s_nFilterFirstInfo = 4714;
constexpr UINT s_nFilterKindMenu = 157;

// The kind menu's commands and the stage kind each one adds; metallic
// (36739) adds nothing and is never offered.
constexpr struct { UINT nID; uint32_t nKind; } s_filterKindCommands[] = {
    {36738, CKWDrawFilter::KindBevel}, {36739, 2}, {36740, CKWDrawFilter::KindBlur}, {36741, CKWDrawFilter::KindNoise},
};

constexpr struct { uint32_t nKind; const char16_t* pszName; } s_filterStageNames[] = {
    {1, u"ベベル"}, {2, u"メタリック"}, {3, u"ぼかし"}, {4, u"ノイズ"},
};

} // namespace

// Searches by kind, not by position. Kind 0 and unknown kinds give null, on which ShowFilter keeps
// the text the row already had.
const char16_t* GetFilterStageName(uint32_t nKind)
{
    for (const auto& s : s_filterStageNames)
        if (s.nKind == nKind) return s.pszName;
    return nullptr;
}

// The initialiser runs first so that it cannot overwrite the kind and defaults set after it.
_KWK_FILTER_DATA MakeFilterStage(uint32_t nKind)
{
    _KWK_FILTER_DATA stage;
    CDrawInfo::InitFilterData(&stage);
    stage.nKind = nKind;
    stage.nParam[0] = 5;
    stage.nParam[1] = 5;
    if (nKind == CKWDrawFilter::KindBevel) {
        // Bevel defaults in the inside dialog's terms: the light at 135 degrees, which is item 3
        // of its angle list (45 * 3), a depth of 50 % and the soft flag off.
        stage.nParam[2] = 135;
        stage.nParam[3] = 50;
        stage.nParam[4] = 0;
        // Key first, then red, green, blue: white and black at key 0xC0.
        const BYTE light[4] = {0xC0, 0xFF, 0xFF, 0xFF};
        const BYTE shadow[4] = {0xC0, 0x00, 0x00, 0x00};
        std::memcpy(stage.color1, light, 4);
        std::memcpy(stage.color2, shadow, 4);
    }
    return stage;
}

CFilterCtrl::CFilterCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(243, CSize(176, 164), s_nFilterTitle, u" フィルタ", pHost, pParent),
      m_btAdd(GetClientArea(), BS_PUSHBUTTON),
      m_btRemove(GetClientArea(), BS_PUSHBUTTON),
      m_btFrame{CCptDrawButton(GetClientArea(), BS_GROUPBOX), CCptDrawButton(GetClientArea(), BS_GROUPBOX),
                CCptDrawButton(GetClientArea(), BS_GROUPBOX), CCptDrawButton(GetClientArea(), BS_GROUPBOX),
                CCptDrawButton(GetClientArea(), BS_GROUPBOX)},
      m_stName{CCptDrawStatic(GetClientArea(), SS_LEFT | SS_NOTIFY), CCptDrawStatic(GetClientArea(), SS_LEFT | SS_NOTIFY),
               CCptDrawStatic(GetClientArea(), SS_LEFT | SS_NOTIFY), CCptDrawStatic(GetClientArea(), SS_LEFT | SS_NOTIFY),
               CCptDrawStatic(GetClientArea(), SS_LEFT | SS_NOTIFY)},
      m_stInfo{CCptDrawStatic(GetClientArea(), SS_NOTIFY), CCptDrawStatic(GetClientArea(), SS_NOTIFY),
               CCptDrawStatic(GetClientArea(), SS_NOTIFY), CCptDrawStatic(GetClientArea(), SS_NOTIFY),
               CCptDrawStatic(GetClientArea(), SS_NOTIFY)}
{
    std::memset(&m_filter, 0, sizeof m_filter);
    m_btAdd.SetDlgCtrlID(static_cast<int>(s_nFilterAdd));
    m_btAdd.SetWindowText(u"＋");
    m_btRemove.SetDlgCtrlID(static_cast<int>(s_nFilterRemove));
    m_btRemove.SetWindowText(u"－");
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_btAdd), static_cast<CWnd*>(&m_btRemove)}) pWnd->setFont(font());
    for (int i = 0; i < 5; ++i) {
        m_btFrame[i].SetDlgCtrlID(static_cast<int>(s_nFilterFirstFrame) + i);
        m_stName[i].SetDlgCtrlID(static_cast<int>(s_nFilterFirstName) + i);
        m_stName[i].SetWindowText(u"フィルター名称");
        m_stInfo[i].SetDlgCtrlID(static_cast<int>(s_nFilterFirstInfo) + i);
        m_stInfo[i].SetWindowText(u"i");
        for (CWnd* pWnd : {static_cast<CWnd*>(&m_btFrame[i]), static_cast<CWnd*>(&m_stName[i]),
                           static_cast<CWnd*>(&m_stInfo[i])})
            pWnd->setFont(font());
        // The frame lies under its row's icon and name.
        m_btFrame[i].lower();
    }
    // Starts in the empty state, with the controls hidden until the first ShowFilter.
    ClearFilter();
}

CFilterCtrl::~CFilterCtrl() = default;

BOOL CFilterCtrl::OnInitDialog()
{
    CStylePanel::OnInitDialog();
    m_btAdd.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnAdd();
    });
    m_btRemove.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnRemove();
    });
    for (int i = 0; i < 5; ++i) {
        m_stInfo[i].SetImages(21469, 21470);
        m_stInfo[i].SetNotifyHandler([this, i](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) OnEditStage(i);
        });
        m_stName[i].SetNotifyHandler([this, i](CWnd*, UINT nCode) {
            if (nCode == STN_DBLCLK) OnEditStage(i);
        });
    }
    // Set last, once the handlers are in place, so IsCreated never answers TRUE for a half wired
    // panel.
    m_bCreated = TRUE;
    return TRUE;
}

// The empty flag and the copy must be set before GetStageCount is asked, since it answers 0 while
// m_bEmpty is set. With the kinds 1, 3, 0, 4, 0 it gives 2: rows 0 and 1 are shown, and both
// buttons are enabled.
void CFilterCtrl::ShowFilter(int nSlotId, const _KWK_FILTER& filter)
{
    m_nSlotId = nSlotId;
    m_stTitle.SetWindowText(nSlotId == 99 ? u" 全体フィルタ" : u" フィルタ");
    m_bEmpty = 0;
    m_filter = filter;
    m_stTitle.show();
    m_btAdd.show();
    m_btRemove.show();
    const int n = GetStageCount();
    for (int i = 0; i < 5; ++i) {
        const bool bShown = i < n;
        if (bShown) {
            if (const char16_t* pszName = GetFilterStageName(m_filter.data[i].nKind))
                m_stName[i].SetWindowText(pszName);
        }
        for (CWnd* pWnd : {static_cast<CWnd*>(&m_btFrame[i]), static_cast<CWnd*>(&m_stInfo[i]),
                           static_cast<CWnd*>(&m_stName[i])})
            pWnd->setVisible(bShown);
    }
    m_btAdd.EnableWindow(n < 5 ? TRUE : FALSE);
    m_btRemove.EnableWindow(n > 0 ? TRUE : FALSE);
    RecalcLayout();
    update();
    GetClientArea()->update();
}

// Zeroing the set also makes HasStageKind answer 0 for every real kind. The slot id stays, and the
// host's record is not touched.
void CFilterCtrl::ClearFilter()
{
    m_bEmpty = 1;
    std::memset(&m_filter, 0, sizeof m_filter);
    m_stTitle.hide();
    m_btAdd.hide();
    m_btRemove.hide();
    for (int i = 0; i < 5; ++i)
        for (CWnd* pWnd : {static_cast<CWnd*>(&m_btFrame[i]), static_cast<CWnd*>(&m_stInfo[i]),
                           static_cast<CWnd*>(&m_stName[i])})
            pWnd->hide();
    update();
    GetClientArea()->update();
}

int CFilterCtrl::GetStageCount() const
{
    if (m_bEmpty) return 0;
    int n = 0;
    while (n < 5 && m_filter.data[n].nKind != 0) ++n;
    return n;
}

// The step per stage equals the row distance of RecalcLayout, so the two must change together.
// With H = 20, b = 2 and two stages the height is 20 + 2 * 19 + 2 = 60.
int CFilterCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    return m.H + GetStageCount() * (m.H - m.b + 1) + 2;
}

// Looks at all five places, also those after a gap, where GetStageCount stops at the first kind 0.
int CFilterCtrl::HasStageKind(int nKind) const
{
    for (const _KWK_FILTER_DATA& stage : m_filter.data)
        if (stage.nKind == static_cast<uint32_t>(nKind)) return 1;
    return 0;
}

// Writes the whole set, not just the changed stage. Without a host nothing is written, though the
// working copy keeps the change. Decoration slots count from 1 and the setter's index from 0, so
// slot 3 goes to index 2.
void CFilterCtrl::ApplyFilter()
{
    IStyleEditorHost* pHost = GetHost();
    if (pHost == nullptr) return;
    CDrawInfo& info = pHost->GetStyleDrawInfo();
    if (m_nSlotId == 99)
        info.SetFilterAll(m_filter);
    else if (m_nSlotId == 0)
        info.SetFilterFace(m_filter);
    else if (m_nSlotId >= 1 && m_nSlotId <= 12)
        info.SetFilterDecorate(m_filter, m_nSlotId - 1);
    // Any other slot copies nothing and flags nothing.
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Filter, m_nSlotId);
    pHost->ApplyStyleToActiveObject(&update);
}

// The dialog edits its own copy, and *pStage is overwritten only after IDOK, so a caller may pass
// a stage of the live set.
int CFilterCtrl::EditStage(_KWK_FILTER_DATA* pStage, const _KWK_FILTER_DATA* pBackup, int nIndex)
{
    if (pStage == nullptr || pBackup == nullptr) return 0;
    auto run = [&](CFilterStageDialog& dlg) {
        // These members must be filled before DoModal: the dialog's start-up binds its fields to
        // m_filterData and draws the first preview from it.
        dlg.m_filterData = *pStage;
        dlg.m_backupData = *pBackup;
        dlg.m_nIndex = nIndex;
        dlg.m_pFilterCtrl = this;
        if (dlg.DoModal() != IDOK) return 0;
        *pStage = dlg.m_filterData;
        return 1;
    };
    switch (pStage->nKind) {
    case CKWDrawFilter::KindBevel: {
        CFilterInsideDialog dlg(this);
        return run(dlg);
    }
    case CKWDrawFilter::KindBlur:
    case CKWDrawFilter::KindNoise: {
        CFilterOutsideDialog dlg(this);
        return run(dlg);
    }
    default:
        return 1;
    }
}

// Nothing is added here. This panel is passed as the menu's owner, so the chosen command reaches
// OnCmdMsg.
void CFilterCtrl::OnAdd()
{
    CMenu menu;
    if (!menu.LoadMenu(s_nFilterKindMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    const QPoint pt = m_btAdd.mapToGlobal(QPoint(0, m_btAdd.height()));
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x(), pt.y(), this);
}

// Only the kind is cleared, since kind 0 alone marks a place as free; the stage's other values
// stay in the set. With no used stage nothing is applied.
void CFilterCtrl::OnRemove()
{
    for (int i = 4; i >= 0; --i) {
        if (m_filter.data[i].nKind == 0) continue;
        m_filter.data[i].nKind = 0;
        ApplyFilter();
        return;
    }
}

// The new stage stays a local until its dialog is accepted, so a cancelled add leaves the set
// unchanged. A full set is refused. Duplicate kinds are not checked here: the menu's enable state
// keeps them out.
void CFilterCtrl::OnAddStage(int nKind)
{
    int i = 0;
    while (i < 5 && m_filter.data[i].nKind != 0) ++i;
    if (i == 5) return;
    _KWK_FILTER_DATA stage = MakeFilterStage(static_cast<uint32_t>(nKind));
    // The backup is the free place itself, so undoing a preview brings back an empty stage and not
    // the new one.
    const _KWK_FILTER_DATA backup = m_filter.data[i];
    if (!EditStage(&stage, &backup, i)) return;
    m_filter.data[i] = stage;
    ApplyFilter();
}

// The index check also covers an empty panel, where the count is 0. The backup has to be a copy,
// because the first argument points into the set itself.
void CFilterCtrl::OnEditStage(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetStageCount()) return;
    const _KWK_FILTER_DATA backup = m_filter.data[nIndex];
    if (EditStage(&m_filter.data[nIndex], &backup, nIndex)) ApplyFilter();
}

// Each kind is offered once per set: with a bevel present, 36738 is grey while 36740 and 36741
// stay enabled. TRUE ends the routing of a handled command; other ids and codes go on to the base
// class.
BOOL CFilterCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    for (const auto& c : s_filterKindCommands) {
        if (c.nID != nID) continue;
        const bool bAddable = c.nKind != 2;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
                pCmdUI->Enable(bAddable && !HasStageKind(static_cast<int>(c.nKind)) ? TRUE : FALSE);
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            if (bAddable) OnAddStage(static_cast<int>(c.nKind));
            return TRUE;
        }
    }
    return CStylePanel::OnCmdMsg(nID, nCode, pExtra);
}

// All five rows are placed, hidden ones too, so showing a row needs no other position.
void CFilterCtrl::RecalcLayout()
{
    const CStyleMetrics m = GetStyleMetrics();
    const int R = m.H, W = m.W, Mx = m.mx, Gx = m.gx;
    const int g = R - m.b;
    const int w = GetClientWidth();
    MoveControl(&m_stTitle, 0, 0, w - 2 * W - Gx - Mx, g);
    MoveControl(&m_btAdd, w - 2 * W - Gx - Mx, 0, W, R);
    MoveControl(&m_btRemove, w - Mx - W, 0, W, R);
    for (int i = 0; i < 5; ++i) {
        // Rows lie g + 1 apart but frames are g + 2 high, so neighbours share one border line.
        // With H = 20 and b = 2, g is 18: frame 0 covers 20 to 39 and frame 1 starts at 39. The
        // frame's x of -1 and width of w + 2 push its side borders outside the client area.
        const int y = R + i * (g + 1);
        MoveControl(&m_btFrame[i], -1, y, w + 2, g + 2);
        MoveControl(&m_stInfo[i], W, y + 1, W, g);
        MoveControl(&m_stName[i], 2 * W, y + 1, w - 2 * W, g);
    }
}
