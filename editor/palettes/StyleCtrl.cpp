/*
 * Stacks the face, filter and decoration editors in one scrolled column and keeps them in step
 * with a single style record. An edit travels from that record through ApplyStyleToActiveObject to
 * the document, and ShowStyle then brings the result back to the editors. Showing or clearing a
 * style ends in RecalcLayout, because panel heights may have changed. RecalcLayout is also where a
 * scroll takes effect: the scroll handlers only set the bar's position, and the layout reads it
 * back to place the panels.
 */
#include "editor/palettes/StyleCtrl.h"

#include <QResizeEvent>

#include <algorithm>
#include <optional>

#include "editor/controls/EditorShared.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/ScrollCodes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/properties/PropertyBasePage.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/qt/DetachMembers.h"
#include "platform/qt/Gdi.h"

namespace {

constexpr UINT IDC_STYLE_SCROLL = 4301;
constexpr UINT s_nStyleUndo = 19999;
constexpr LPARAM s_lStyleHint = 32788;

// A pane narrower than the scroll bar makes cx negative; the panel then gets zero width.
void PlacePanel(CStylePanel& panel, int x, int y, int cx, int cy)
{
    panel.setGeometry(x, y, std::max(0, cx), std::max(0, cy));
}

} // namespace

CStyleCtrl::CStyleCtrl(QWidget* pParent)
    : CDialogEx(239, CSize(297, 165), u"Meiryo UI", 9, pParent), m_sbScroll(nullptr, SBS_VERT)
{
    m_wndFace.SetHost(this);
    m_wndFilterAll.SetHost(this);
    m_wndFilterFace.SetHost(this);
    for (int i = 0; i < 12; ++i) {
        m_wndDecorate[i].SetHost(this);
        m_wndFilterDecorate[i].SetHost(this);
    }
}

CStyleCtrl::~CStyleCtrl()
{
    // The editors are members: they leave the window before it would
    // delete them as its children.
    KwDetachMembers(this);
}

CCptDrawDoc* CStyleCtrl::GetActiveDocument() { return GetActivePropertyDoc(); }

BOOL CStyleCtrl::OnInitDialog()
{
    // Made without a parent and created into the pane: a child of it, never
    // a window of its own.
    if (parentWidget() != nullptr && isWindow()) setWindowFlags(Qt::Widget);
    CDialogEx::OnInitDialog();
    // A repeated call must not create the editors a second time.
    if (m_bCreated) return TRUE;
    m_sbScroll.setParent(this);
    m_sbScroll.SetDlgCtrlID(static_cast<int>(IDC_STYLE_SCROLL));
    m_sbScroll.SetNotifyHandler([this](CWnd*, UINT nCode) { OnVScroll(nCode, 0, &m_sbScroll); });
    m_sbScroll.show();
    auto create = [this](CStylePanel& panel) {
        panel.CreateDlg(this);
        panel.show();
    };
    create(m_wndFace);
    create(m_wndFilterAll);
    create(m_wndFilterFace);
    for (int i = 0; i < 12; ++i) {
        create(m_wndDecorate[i]);
        create(m_wndFilterDecorate[i]);
    }
    // Set before the call below, since RecalcLayout returns at once while this is FALSE.
    m_bCreated = TRUE;
    RecalcLayout();
    return TRUE;
}

void CStyleCtrl::SetHasStyle(int bStyle)
{
    m_bStyle = bStyle;
    if (m_fnStyleState) m_fnStyleState();
}

int CStyleCtrl::ApplyStyleToActiveObject(_KWK_UPDATE_STYLE* pUpdate)
{
    CCptDrawDoc* pDoc = GetActiveDocument();
    if (pDoc == nullptr) return 0;
    // Without a command or layer control no object is changed, yet the undo entry, the view
    // refresh and the result 1 still follow.
    if (CCptDrawCommand* pCommand = pDoc->GetCommand())
        if (CLayerCtrl* pLayerCtrl = pCommand->GetLayerCtrl()) pLayerCtrl->SetActiveObjectStyle(&m_info, pUpdate);
    pDoc->SetModifiedFlag(TRUE);
    pDoc->AddUndo(s_nStyleUndo, 0, u"スタイル変更");
    pDoc->UpdateAllViews(nullptr, s_lStyleHint, nullptr);
    // Passes the working copy itself, so ShowStyle refreshes the editors without copying the
    // record.
    ShowStyle(&m_info);
    return 1;
}

void CStyleCtrl::ShowStyle(CDrawInfo* pInfo)
{
    if (pInfo == nullptr) return;
    m_wndFilterAll.ShowFilter(99, pInfo->GetFilterAll());
    m_wndFace.ShowFace(pInfo->GetFace(), pInfo->GetFaceSort(), pInfo->GetEnableLayered(), pInfo->GetLayerdFace());
    m_wndFilterFace.ShowFilter(0, pInfo->GetFilterFace());
    // A page on a slot that shows nothing now is no page to keep.
    int nPage = m_nCurrentPage;
    if (nPage == -1 || nPage > 12) nPage = -1;
    if (nPage >= 1 && m_wndDecorate[nPage - 1].m_bEmpty) nPage = -1;
    bool bFirstEmpty = true;
    for (int d = 0; d < 12; ++d) {
        const _KWK_DECORATE decorate = pInfo->GetDecorate(d);
        if (decorate.nKind == 0) {
            // Only the first empty slot gets its own index; later ones get -1. With slots 0 and 1
            // filled, slot 2 gets 2 and slots 3 to 11 get -1.
            m_wndDecorate[d].SelectDecorate(bFirstEmpty ? d : -1);
            bFirstEmpty = false;
            m_wndFilterDecorate[d].ClearFilter();
            // The current page's slot has just become empty, so the page is dropped.
            if (nPage == d + 1) SelectPage(-2);
        } else {
            m_wndDecorate[d].ShowDecorate(d, decorate);
            m_wndFilterDecorate[d].ShowFilter(d + 1, pInfo->GetFilterDecorate(d));
        }
    }
    RecalcLayout();
    if (pInfo != &m_info) m_info = *pInfo;
    // Comes last, so the state hook finds the new record and page already in place.
    SetHasStyle(1);
}

void CStyleCtrl::ClearStyle()
{
    m_wndFilterAll.ClearFilter();
    m_wndFilterFace.ClearFilter();
    m_wndFace.DisableAll();
    for (int d = 0; d < 12; ++d) {
        m_wndDecorate[d].SelectDecorate(-1);
        m_wndFilterDecorate[d].ClearFilter();
    }
    m_nCurrentPage = -1;
    // Matches neither the face nor a slot, so every title loses its selection; the page becomes
    // -1.
    SelectPage(-2);
    RecalcLayout();
    update();
    SetHasStyle(0);
    m_info.Initialize();
}

// The argument is one less than the stored page: -2 is stored as -1, -1 as 0, and slots 0 to 11 as
// 1 to 12. Every decoration's board is hidden, the selected one's included.
void CStyleCtrl::SelectPage(int nIndex)
{
    m_nCurrentPage = nIndex + 1;
    for (int i = 0; i < 12; ++i) {
        CDecorateCtrl& decorate = m_wndDecorate[i];
        decorate.m_bPage = i == nIndex ? 1 : 0;
        decorate.SetTitleSelected(i == nIndex ? TRUE : FALSE);
        decorate.m_wndBoard.hide();
    }
    m_wndFace.SetTitleSelected(nIndex == -1 ? TRUE : FALSE);
    if (m_fnStyleState) m_fnStyleState();
}

void CStyleCtrl::RecalcLayout()
{
    if (!m_bCreated) return;
    const int G = g_nGapY;
    const int S = g_nHScrollHeight;
    // The filter and face editors report their window height, frame
    // included; the stack counts them without it, as it counts the
    // decoration editors with theirs.
    auto inner = [](const CStylePanel& panel) { return panel.GetPanelHeight() - 2; };
    const int nWhole = inner(m_wndFilterAll);
    const int nFace = inner(m_wndFace);
    const int nFaceFilter = inner(m_wndFilterFace);
    // The extra G + 5 is the offset at which the decoration loop below starts, so nTotal equals
    // the bottom edge of the last panel placed.
    int nTotal = nWhole + nFace + nFaceFilter + G + 5;
    for (int d = 0; d < 12; ++d) nTotal += m_wndDecorate[d].GetPanelHeight() + inner(m_wndFilterDecorate[d]);
    m_nTotalHeight = nTotal;

    const int cx = width();
    const int cy = height();
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, nTotal - 1, static_cast<UINT>(std::max(0, cy)), 0, 0};
    m_sbScroll.SetScrollInfo(&si, TRUE);
    // As the system bar does, the position never passes the last page.
    const int nPos = std::clamp(m_sbScroll.GetScrollPos(), 0, std::max(0, nTotal - cy));
    // With a stack of 1000, growing the view from 400 to 500 pulls a position of 600 back to 500,
    // so no blank space opens below the last panel.
    if (nPos != m_sbScroll.GetScrollPos()) m_sbScroll.SetScrollPos(nPos, TRUE);
    m_sbScroll.setGeometry(cx - S, 0, S, cy);

    // Neighbouring editors overlap by one pixel, so their frames coincide.
    const int w = cx - S;
    const int y0 = -nPos;
    PlacePanel(m_wndFilterAll, 0, y0, w, nWhole + 2);
    PlacePanel(m_wndFace, 0, y0 + nWhole + 1, w, nFace + 2);
    PlacePanel(m_wndFilterFace, 0, y0 + nWhole + nFace + 2, w, nFaceFilter + 2);
    int y = y0 + nWhole + nFace + nFaceFilter + G + 5;
    for (int d = 0; d < 12; ++d) {
        const int nDecorate = m_wndDecorate[d].GetPanelHeight();
        // Each pair moves y on by nDecorate + nFilter. With a decoration of 60 and a filter window
        // of 42 (inner 40), the first spans y - 1 to y + 59 and the second y + 58 to y + 100,
        // sharing one pixel row.
        PlacePanel(m_wndDecorate[d], 0, y - 1, w, nDecorate);
        y = y - 1 + nDecorate;
        const int nFilter = inner(m_wndFilterDecorate[d]);
        PlacePanel(m_wndFilterDecorate[d], 0, y - 1, w, nFilter + 2);
        y = y + nFilter + 1;
    }
    update();
}

void CStyleCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != &m_sbScroll) return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_sbScroll.GetScrollInfo(&si, SIF_ALL);
    const std::optional<int> nNew = ScrollCodePosition(si, nSBCode, static_cast<int>(nPos));
    // A code that yields no position leaves the stack where it is.
    if (!nNew) return;
    m_sbScroll.SetScrollPos(std::clamp(*nNew, 0, std::max(0, m_nTotalHeight - height())), TRUE);
    RecalcLayout();
}

BOOL CStyleCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    (void)nFlags, (void)point;
    const int nOld = m_sbScroll.GetScrollPos();
    const int nStep = EditorAppState().display.nMove[2];
    // One wheel notch is 120. With a step of 40, a delta of -120 takes position 100 to 140; the
    // division drops fractions, so a small enough delta moves nothing.
    const int nNew = nOld - zDelta * nStep / 120;
    m_sbScroll.SetScrollPos(std::clamp(nNew, 0, std::max(0, m_nTotalHeight - height())), TRUE);
    // At either end the clamp leaves the position unchanged, and the layout is skipped.
    if (m_sbScroll.GetScrollPos() != nOld) RecalcLayout();
    // The wheel goes on to the default handling.
    return FALSE;
}

void CStyleCtrl::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF cr = OnDarkCtlColor(&dc, CTLCOLOR_DLG);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, cr);
}

void CStyleCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    // The bar's page and the furthest position depend on the height, and the panels' width on the
    // width. A resize before the editors exist does nothing here.
    RecalcLayout();
}
