/*
 * Runs the modal editor for a caption's layer steps and converts between two forms of them: step
 * records, with a start and end state for each of two planes, and a grid with one phase in each
 * cell. On opening, the controls are built first, then the records are spread over the columns of
 * m_wndStep, where the grid is edited. GridToSteps performs the reverse conversion and gathers
 * columns into records. Beside the grid, a scrolled list shows the layers' effects four at a time,
 * and the global out effect is held in m_OutEffect. The output test writes the present state into
 * the caption's controller, shows it and puts the controller back.
 */
#include "editor/layers/LayerStepDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/layers/LayerEffectFields.h"
#include "editor/layers/PlaneStatus.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/primitives/KWFillter.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"
#include "raster/KWFrameBuffer.h"

namespace {

// The list IDs are bases to which a row index of 0 to 3 is added, so 3041 is the OUT icon of the
// second row. The bases lie 10 apart, so kListRows can't go above 10 without the ranges running
// into each other.
constexpr UINT IDC_LIST_TITLE = 3000;
constexpr UINT IDC_LIST_IN = 3010;
constexpr UINT IDC_LIST_ACTION = 3020;
constexpr UINT IDC_LIST_PICTURE = 3030;
constexpr UINT IDC_LIST_OUT = 3040;
constexpr UINT IDC_LIST_BAR = 3050;
constexpr UINT IDC_OUTPUT_TEST = 3051;
constexpr UINT IDC_OUT_NAME = 3053;
constexpr UINT IDC_OUT_ICON = 3054;
constexpr UINT IDC_OUT_SET = 3055;
constexpr UINT IDC_STEP_BAR = 3056;
constexpr int kListRows = 4;
constexpr COLORREF CR_LABEL = 0x282828;
constexpr DWORD kPictureBack = 0xFF141414;

// One source is shared by all dialogs of the process. While it is empty, OutputTest takes the
// controller from the main frame's active caption instead.
CLayerStepDialog::LayerCtrlSource& LayerCtrlSourceRef()
{
    static CLayerStepDialog::LayerCtrlSource source;
    return source;
}

// Held the same way as the controller source; while it is empty, OutputTest calls the main frame's
// ShowDrawPreview.
CLayerStepDialog::PreviewFn& PreviewRef()
{
    static CLayerStepDialog::PreviewFn fn;
    return fn;
}

// The dynamic_cast gives null when the main window is of another class, so callers must test the
// result.
CMainFrame* StepDialogMainFrame()
{
    CWinAppEx* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd != nullptr) return dynamic_cast<CMainFrame*>(pApp->m_pMainWnd);
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// Everything a store of the steps writes into the caption's controller,
// so that the output test can put it back.
struct CStepStoreSnapshot {
    std::vector<CLayerStep> steps;
    int nThumbnail = 0, nWaitType = 0, nLayerMode = 0;
    std::vector<int> overlay;
    int nInType = 0, nInPattern = 0, nInDir = 0, nInSpeed = 0;
    CString strIn2dv, strIn3dv;
    int nOutType = 0, nOutPattern = 0, nOutDir = 0, nOutSpeed = 0;
    CString strOut2dv, strOut3dv;

    // The overlay list gets one entry for each layer index, with 0 standing in for a null layer,
    // so that Restore can match entries to layers by index alone.
    explicit CStepStoreSnapshot(CLayerCtrl& c)
        : steps(c.GetLayerStepArray()), nThumbnail(c.GetLayerThumbnailStep()), nWaitType(c.GetLayerWaitType()),
          nLayerMode(c.GetLayerMode()), nInType(c.GetGlobalInEffectType()), nInPattern(c.GetGlobalInEffectPattern()),
          nInDir(c.GetGlobalInEffectDir()), nInSpeed(c.GetGlobalInEffectSpeed()), strIn2dv(c.GetGlobalInEffect2dv()),
          strIn3dv(c.GetGlobalInEffect3dv()), nOutType(c.GetGlobalOutEffectType()),
          nOutPattern(c.GetGlobalOutEffectPattern()), nOutDir(c.GetGlobalOutEffectDir()),
          nOutSpeed(c.GetGlobalOutEffectSpeed()), strOut2dv(c.GetGlobalOutEffect2dv()),
          strOut3dv(c.GetGlobalOutEffect3dv())
    {
        for (int i = 0; i < c.GetLayerCount(); ++i) overlay.push_back(c.GetLayer(i) ? c.GetLayer(i)->GetOverlayMode() : 0);
    }
    // The steps are cleared before the saved ones are added, since the store has put its own
    // there. The overlay loop stops at the shorter of the two counts, so a layer added after the
    // snapshot keeps its mode.
    void Restore(CLayerCtrl& c) const
    {
        c.RemoveAllLayerStep();
        for (const CLayerStep& step : steps) c.AddLayerStep(step);
        c.SetLayerThumbnailStep(nThumbnail);
        c.SetLayerWaitType(nWaitType);
        c.SetLayerMode(nLayerMode);
        for (int i = 0; i < c.GetLayerCount() && i < static_cast<int>(overlay.size()); ++i)
            if (CLayer* pLayer = c.GetLayer(i)) pLayer->SetOverlayMode(overlay[size_t(i)]);
        c.SetGlobalInEffectType(nInType);
        c.SetGlobalInEffectPattern(nInPattern);
        c.SetGlobalInEffectDir(nInDir);
        c.SetGlobalInEffectSpeed(nInSpeed);
        c.SetGlobalInEffect2dv(strIn2dv);
        c.SetGlobalInEffect3dv(strIn3dv);
        c.SetGlobalOutEffectType(nOutType);
        c.SetGlobalOutEffectPattern(nOutPattern);
        c.SetGlobalOutEffectDir(nOutDir);
        c.SetGlobalOutEffectSpeed(nOutSpeed);
        c.SetGlobalOutEffect2dv(strOut2dv);
        c.SetGlobalOutEffect3dv(strOut3dv);
    }
};

} // namespace

// m_wndStep is a member and also becomes a Qt child of this dialog. Members are destroyed before
// the QWidget base deletes its children, so it has left the child list by then and isn't deleted
// twice.
CLayerStepDialog::CLayerStepDialog(QWidget* pParent)
    : CKwTemplateDialog(233, CSize(699, 303), u"Meiryo UI", 9, pParent), m_wndStep(this)
{
    setWindowTitle(QStringLiteral("レイヤーステップ設定"));
}

CLayerStepDialog::~CLayerStepDialog() = default;

void CLayerStepDialog::SetLayerCtrlSource(LayerCtrlSource source) { LayerCtrlSourceRef() = std::move(source); }

void CLayerStepDialog::SetPreview(PreviewFn fn) { PreviewRef() = std::move(fn); }

// Creates a child control with the dialog as its parent and shows it at once. The style reaches
// only classes with a constructor taking (QWidget*, DWORD); for others it is dropped at compile
// time. A null text leaves the control's own text alone.
template <class T>
T* CLayerStepDialog::Make(UINT nID, DWORD dwStyle, const char16_t* pszText, int x, int y, int cx, int cy)
{
    T* pWnd = nullptr;
    if constexpr (std::is_constructible_v<T, QWidget*, DWORD>) pWnd = new T(this, dwStyle);
    else pWnd = new T(this);
    pWnd->SetDlgCtrlID(static_cast<int>(nID));
    if (pszText != nullptr) pWnd->SetWindowText(CString(pszText));
    pWnd->setFont(font());
    pWnd->setGeometry(x, y, cx, cy);
    pWnd->show();
    if constexpr (std::is_base_of_v<CButton, T>) {
        // Group boxes are made with ID 0 and so get no click handler. Other buttons, OK and Cancel
        // among them, send their clicks through OnCommand.
        if (nID != 0)
            pWnd->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnCommand(nID);
            });
    }
    return pWnd;
}

// Gives null both for an unknown ID and for a control of another class.
CCptDrawStatic* CLayerStepDialog::Label(UINT nID) const
{
    return dynamic_cast<CCptDrawStatic*>(GetDlgItem(static_cast<int>(nID)));
}

// Layout must come first: it creates the list bar, without which FillLayerList returns at once,
// and sets up m_wndStep. The opening values are copied before the user can edit anything. The
// warning about dropped steps waits until the grid and list are filled.
BOOL CLayerStepDialog::OnInitDialog()
{
    Layout();
    m_aOpenSteps = m_aSteps;
    m_nOpenWaitType = m_nWaitType;
    m_nOpenThumbnailStep = m_nThumbnailStep;
    m_OutEffect2 = m_OutEffect;
    m_nDroppedSteps = StepsToGrid();
    FillLayerList();
    ShowGlobalOutEffect();
    m_wndStep.RedrawAll();
    if (m_nDroppedSteps > 0) {
        CString str;
        str.Format(u"レイヤーステップが多すぎるため、最後の%dステップは表示されません。", m_nDroppedSteps);
        KwMessageBox(str, CString(), MB_OK | MB_ICONWARNING);
    }
    return TRUE;
}

// Places everything by arithmetic from the shared layout units. Heights are built on D, a row less
// one border, so that neighbouring frames share a border line.
void CLayerStepDialog::Layout()
{
    const int R = g_nRowHeight, bX = g_nBorderX, bY = g_nBorderY, mX = g_nMarginX, mY = g_nMarginY, W = g_nCellWidth;
    const double a = m_bSD != 0 ? 4.0 / 3.0 : 16.0 / 9.0;
    const int D = R - bX;
    const int H = 3 * R - bX;
    // J is the width of a grid column: a picture area three cells high, less its borders, widened
    // by the aspect ratio. With D 20, borders of 1 and 16:9 this is 58 * 16 / 9 = 103.1, rounded
    // to 103, plus 4 for borders, giving 107.
    const int J = 4 * bY + static_cast<int>(std::lround((3 * D - 2 * bX) * a));
    const int F = 2 * bY + static_cast<int>(std::lround((2 * D - 2 * bX) * a));
    // Adding 19 before dividing by 20 rounds the icon width up. With D 20 and a border of 1, 18 *
    // 26 = 468, and (468 + 19) / 20 gives 24, so G is 26.
    const int G = 2 * bY + ((D - 2 * bY) * 26 + 19) / 20;
    const int G0 = G - 2 * bY;
    // The 12 * R - 9 * bX part is the sum of the four label heights below, H + 4 * D + R + 4 * D,
    // and the rest is the step bar. A change to one of those rows must be made here too, or the
    // labels no longer line up with the grid.
    const int l = g_nVScrollWidth + 12 * R - 9 * bX;
    const int nClientW = 2 * (3 * G0 + 7 * bY + 3 * mX + W) + 6 * J + F + g_nHScrollHeight + mX;
    const int nClientH = g_nVScrollWidth + 5 * mY + 14 * R + mX - 8 * bX;

    auto* pBack = Make<CCptDrawStatic>(0, SS_LEFT, nullptr, 2 * mX, 2 * mY, 2 * W, l + 2 * bX);
    pBack->m_crBack = CR_LABEL;
    pBack->m_nDrawFrame = 1;
    int y = bX + 2 * mY;
    const struct { const char16_t* psz; int h; } rows[] = {{u"合成", H}, {u"前面", 4 * D}, {u"TAKE", R}, {u"背面", 4 * D}};
    for (const auto& row : rows) {
        auto* p = Make<CCptDrawStatic>(0, SS_CENTER, row.psz, 2 * mX, y, 2 * W, row.h);
        p->m_crBack = CR_LABEL;
        p->m_nDrawFrame = 1;
        y += row.h;
    }
    const int xFrame = 2 * mX + 2 * W;
    Make<CCptDrawStatic>(0, SS_LEFT, nullptr, xFrame, 2 * mY, 6 * J + 2 * bY, l + 2 * bX)->m_nDrawFrame = 1;
    m_wndStep.m_nColumnWidth = J;
    m_wndStep.m_nCellHeight = D;
    m_wndStep.m_nPictureWidth = F;
    m_wndStep.m_nPictureHeight = 2 * D;
    m_wndStep.m_nIconWidth = G;
    m_wndStep.m_nIconHeight = D;
    m_wndStep.m_p3DCommon = m_p3DCommon;
    m_wndStep.m_pDummyFb = m_pDummyFb;
    m_wndStep.m_nWaitType = m_nWaitType;
    m_wndStep.setFont(font());
    // A child of the dialog, not a window of its own.
    m_wndStep.setParent(this, Qt::Widget);
    m_wndStep.CreateDlg(this);
    const int yStep = bX + 2 * mY, hStep = l - g_nVScrollWidth;
    m_wndStep.setGeometry(xFrame + bY, yStep, 6 * J, hStep);
    m_wndStep.PlaceItems();
    // Qt hides a widget when its parent is set, so the grid has to be shown explicitly.
    m_wndStep.show();
    m_pStepBar = Make<CCptDrawScrollBar>(IDC_STEP_BAR, SBS_HORZ, nullptr, bX + 2 * mX + 2 * W, yStep + hStep, 6 * J,
                                         g_nVScrollWidth);
    // The step bar counts pixels: its range is 100 columns and its page is the six columns in
    // view.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 100 * J - 1, static_cast<UINT>(6 * J), 0, 0};
    m_pStepBar->SetScrollInfo(&si);
    m_pStepBar->SetNotifyHandler([this](CWnd*, UINT nCode) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        m_pStepBar->GetScrollInfo(&info);
        OnHScroll(nCode, info.nTrackPos);
    });

    const int xList = xFrame + bY + 6 * J + mX;
    Make<CCptDrawButton>(0, BS_GROUPBOX, u"レイヤーリスト", xList, 2 * mY, 6 * G + F + 2 * mX + g_nHScrollHeight,
                         13 * D + mX);
    // The list has one picture buffer for each visible row, not for each layer. The vector gets
    // its full size here because FillLayerList indexes it by row and hands out the addresses of
    // its elements.
    m_aRowPictures.assign(kListRows, CKWFrameBuffer());
    for (int r = 0; r < kListRows; ++r) {
        // A list row takes 3 * D: one for the title and two for the icons and picture under it.
        const int x = xList + mX, yTitle = 2 * mY + D + 3 * D * r;
        auto* pTitle = Make<CCptDrawStatic>(IDC_LIST_TITLE + UINT(r), SS_CENTER, nullptr, x, yTitle, 6 * G + F, D);
        pTitle->m_crBack = CR_LABEL;
        pTitle->m_nDrawFrame = 1;
        // The parts of a row sit side by side: in icon, action icon, picture, out icon. Their
        // widths add up to 6 * G + F, the width of the title above them. The action icon gets no
        // click handler, since only the in and out effects are edited from the list.
        const struct { UINT nID; int dx, cx; } icons[] = {{IDC_LIST_IN, 0, 2 * G}, {IDC_LIST_ACTION, 2 * G, 2 * G},
                                                          {IDC_LIST_OUT, 4 * G + F, 2 * G}};
        for (const auto& icon : icons) {
            auto* p = Make<CCptDrawStatic>(icon.nID + UINT(r), SS_CENTER | SS_NOTIFY, nullptr, x + icon.dx, yTitle + D,
                                           icon.cx, 2 * D);
            p->m_nDrawFrame = 1;
            p->m_fScale = 2.0f;
            if (icon.nID != IDC_LIST_ACTION) {
                const UINT nCmd = icon.nID + UINT(r);
                p->SetNotifyHandler([this, nCmd](CWnd*, UINT nCode) {
                    if (nCode == STN_CLICKED) OnCommand(nCmd);
                });
            }
        }
        Make<CImageStatic>(IDC_LIST_PICTURE + UINT(r), 0, nullptr, x + 4 * G, yTitle + D, F, 2 * D);
    }
    m_pListBar = Make<CCptDrawScrollBar>(IDC_LIST_BAR, SBS_VERT, nullptr, xList + 6 * G + F + mX, D + 2 * mY,
                                         g_nHScrollHeight, 12 * D + mX - mY);
    const int nLayers = static_cast<int>(m_aLayers.size());
    // Unlike the step bar, this one counts layers. It is disabled when all the layers fit into the
    // four rows.
    SCROLLINFO li{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, nLayers - 1), kListRows, 0, 0};
    m_pListBar->SetScrollInfo(&li);
    m_pListBar->EnableWindow(nLayers > kListRows ? TRUE : FALSE);
    m_pListBar->SetNotifyHandler([this](CWnd*, UINT nCode) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        m_pListBar->GetScrollInfo(&info);
        OnVScroll(nCode, info.nTrackPos);
    });

    const int yb = nClientH - 2 * mY, yt = yb - D - R - mY;
    Make<CCptDrawButton>(0, BS_GROUPBOX, u"出力テスト", 2 * mX, yt, 2 * mX + 3 * W, yb - yt);
    Make<CCptDrawButton>(IDC_OUTPUT_TEST, BS_PUSHBUTTON, u"Start", 3 * mX, yt + D, 3 * W, R);
    const int xOut = 5 * mX + 3 * W;
    Make<CCptDrawButton>(0, BS_GROUPBOX, u"OUT EFFECT", xOut, yt, 2 * mX + 5 * W + G, yb - yt);
    Make<CCptDrawStatic>(IDC_OUT_NAME, SS_CENTER, nullptr, xOut + mX, yt + D, 3 * W, D)->m_nDrawFrame = 1;
    Make<CCptDrawStatic>(IDC_OUT_ICON, SS_LEFT, nullptr, xOut + mX + 3 * W, yt + D, G, D)->m_nDrawFrame = 1;
    Make<CCptDrawButton>(IDC_OUT_SET, BS_PUSHBUTTON, u"設定", xOut + mX + 3 * W + G, yt + D, 2 * W, R);
    const int xCancel = nClientW - 2 * mX - 4 * W;
    Make<CCptDrawButton>(IDCANCEL, BS_PUSHBUTTON, u"キャンセル", xCancel, yb - R, 4 * W, R);
    Make<CCptDrawButton>(IDOK, BS_DEFPUSHBUTTON, u"OK", xCancel - mX - 4 * W, yb - R, 4 * W, R);
    SetDefID(IDOK);
    setFixedSize(nClientW, nClientH);
    resize(nClientW, nClientH);
}

// Rebuilds the buffer from scratch, so it can be reused for another layer after scrolling. A
// nonzero result from CreateFrameBuffer counts as failure and ends the drawing there. A null layer
// leaves the plain background.
void CLayerStepDialog::DrawLayerThumbnail(CKWFrameBuffer& fb, CLayer* pLayer, int w, int h)
{
    fb.DeleteFrameBuffer();
    if (w <= 0 || h <= 0 || fb.CreateFrameBuffer(w, h, 1) != 0) return;
    fb.ClearCol(kPictureBack);
    // The layer is drawn into a smaller buffer and copied in by one border, which leaves a
    // background-coloured edge. A 70 by 40 picture with borders of 1 holds a 68 by 38 image at (1,
    // 1).
    const int iw = w - 2 * g_nBorderY, ih = h - 2 * g_nBorderX;
    if (pLayer != nullptr && iw > 0 && ih > 0) {
        CKWFrameBuffer inner(iw, ih, 1);
        // The timeline keeps the layers' pictures of this run.
        m_wndStep.DrawLayerImage(inner, pLayer);
        fb.FbCopy(&inner, 0, 0, iw, ih, g_nBorderY, g_nBorderX, 0);
    }
    CKWFillter::ConvertSelfKey(fb.GetBufferDWord(), w * h);
}

// Shows the layers from the bar's position downwards in the fixed set of row controls. With 6
// layers and the bar at 4, the first two rows show indexes 4 and 5 and the others are hidden. Call
// it again after a change to the position or to a listed layer's effects.
void CLayerStepDialog::FillLayerList()
{
    if (m_pListBar == nullptr) return;
    const int nTop = m_pListBar->GetScrollPos();
    for (int r = 0; r < kListRows; ++r) {
        const int i = nTop + r;
        CLayer* pLayer = i >= 0 && i < static_cast<int>(m_aLayers.size()) ? m_aLayers[size_t(i)] : nullptr;
        CCptDrawStatic* pTitle = Label(IDC_LIST_TITLE + UINT(r));
        CCptDrawStatic* pIn = Label(IDC_LIST_IN + UINT(r));
        CCptDrawStatic* pAction = Label(IDC_LIST_ACTION + UINT(r));
        CCptDrawStatic* pOut = Label(IDC_LIST_OUT + UINT(r));
        auto* pPicture = dynamic_cast<CImageStatic*>(GetDlgItem(static_cast<int>(IDC_LIST_PICTURE + UINT(r))));
        QWidget* const row[] = {pTitle, pIn, pAction, pOut, pPicture};
        if (pLayer == nullptr) {
            for (QWidget* p : row) p->hide();
            continue;
        }
        pTitle->SetWindowText(u" " + pLayer->GetTitle());
        const UINT nIn = EffectPatternPng(pLayer->GetInEffectType(), pLayer->GetInEffectPattern());
        const UINT nOut = EffectPatternPng(pLayer->GetOutEffectType(), pLayer->GetOutEffectPattern());
        const UINT nAction = CLayerStepCtrl::GetLayerActionIcon(pLayer);
        pIn->SetImages(nIn, nIn);
        pAction->SetImages(nAction, nAction);
        pOut->SetImages(nOut, nOut);
        DrawLayerThumbnail(m_aRowPictures[size_t(r)], pLayer, pPicture->width(), pPicture->height());
        pPicture->SetFrameBuffer(&m_aRowPictures[size_t(r)], 0);
        // A row may have been hidden by an earlier scroll position, so its controls are shown
        // again.
        for (QWidget* p : row) p->show();
    }
}

void CLayerStepDialog::ShowGlobalOutEffect()
{
    const int nType = m_OutEffect.nType;
    CString strName;
    // Types 0 to 10 take the strings from 16657 on. Type 11 has no name here and type 12 takes the
    // next string, 16668, so the IDs stay without a gap. Type 11 and values out of range show an
    // empty name.
    if (nType >= 0 && nType <= 12 && nType != 11) strName = KwLoadString(16657 + UINT(nType == 12 ? 11 : nType));
    if (CCptDrawStatic* pName = Label(IDC_OUT_NAME)) pName->SetWindowText(strName);
    const UINT nIcon = EffectPatternPng(nType, m_OutEffect.nPattern);
    if (CCptDrawStatic* pIcon = Label(IDC_OUT_ICON)) pIcon->SetImages(nIcon, nIcon);
}

// The row is recovered by subtracting the base of its ID range. What isn't handled here, such as
// OK and Cancel, goes to the base class.
BOOL CLayerStepDialog::OnCommand(UINT nID)
{
    if (nID >= IDC_LIST_IN && nID < IDC_LIST_IN + kListRows) EditListEffect(static_cast<int>(nID - IDC_LIST_IN), FALSE);
    else if (nID >= IDC_LIST_OUT && nID < IDC_LIST_OUT + kListRows) EditListEffect(static_cast<int>(nID - IDC_LIST_OUT), TRUE);
    else if (nID == IDC_OUT_SET) EditGlobalOutEffect();
    else if (nID == IDC_OUTPUT_TEST) OutputTest();
    else return CKwTemplateDialog::OnCommand(nID);
    return TRUE;
}

void CLayerStepDialog::EditListEffect(int nRow, BOOL bOut)
{
    const int i = nRow + (m_pListBar != nullptr ? m_pListBar->GetScrollPos() : 0);
    if (i < 0 || i >= static_cast<int>(m_aLayers.size())) return;
    // Layer numbers count from 1, while the list index counts from 0. With the bar at 2, a click
    // in row 1 means index 3 and so layer number 4.
    m_wndStep.EditLayerEffect(i + 1, bOut, this);
}

void CLayerStepDialog::EditGlobalOutEffect()
{
    CEffectDialog dlg(this);
    dlg.m_nDirection = 2;
    dlg.m_nDefEffectSpeed = m_nDefEffectSpeed;
    dlg.m_nEffectType = m_OutEffect.nType;
    dlg.m_nEffectPattern = m_OutEffect.nPattern;
    dlg.m_nEffectDir = m_OutEffect.nDir;
    dlg.m_nEffectSpeed = m_OutEffect.nSpeed;
    dlg.m_strEffect2dv = m_OutEffect.str2dv;
    dlg.m_strEffect3dv = m_OutEffect.str3dv;
    // The dialog works on its own copies, so cancelling it leaves m_OutEffect as it was.
    if (dlg.DoModal() != IDOK) return;
    m_OutEffect = {dlg.m_nEffectType, dlg.m_nEffectPattern, dlg.m_nEffectDir, dlg.m_nEffectSpeed,
                   dlg.m_strEffect2dv, dlg.m_strEffect3dv};
    ShowGlobalOutEffect();
}

// The installed source takes precedence over the active caption, even when it returns null. With
// no controller there is nothing to test and the click has no effect.
void CLayerStepDialog::OutputTest()
{
    CLayerCtrl* pCtrl = nullptr;
    if (LayerCtrlSourceRef()) {
        pCtrl = LayerCtrlSourceRef()();
    } else if (CMainFrame* pFrame = StepDialogMainFrame()) {
        if (CCptDrawDoc* pDoc = pFrame->GetActiveCaption()) pCtrl = pDoc->GetLayerCtrl();
    }
    if (pCtrl == nullptr) return;
    // Everything the store writes is put back as it was, so a cancelled
    // dialog leaves the caption untouched even where the store sets fields
    // the opening copy does not hold (modes, overlay modes, in-effect).
    const CStepStoreSnapshot before(*pCtrl);
    CLayerStepCtrl::AddStep(*this, pCtrl);
    if (PreviewRef()) PreviewRef()();
    else if (CMainFrame* pFrame = StepDialogMainFrame()) pFrame->ShowDrawPreview(0, 0);
    // This must follow the preview call, which has to see the stored steps rather than the old
    // ones.
    before.Restore(*pCtrl);
}

void CLayerStepDialog::OnOK()
{
    // Saving drops the steps that did not fit into the grid, so the user has to agree. No is the
    // default button, and any answer but Yes keeps the dialog open.
    if (m_nDroppedSteps > 0 &&
        KwMessageBox(u"表示されていないステップは保存されません。よろしいですか？", CString(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    CKwTemplateDialog::OnOK();
}

// Positions are layer indexes, so a line moves by one layer and a page by four. The list is
// refilled only when the clamped position has changed, which spares redrawing the thumbnails at
// the ends of the range.
void CLayerStepDialog::OnVScroll(UINT nSBCode, int nPos)
{
    if (m_pListBar == nullptr) return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_pListBar->GetScrollInfo(&si);
    int n = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: n -= 1; break;
    case SB_LINEDOWN: n += 1; break;
    case SB_PAGEUP: n -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: n += static_cast<int>(si.nPage); break;
    case 6: n = si.nMin; break;   // SB_TOP
    case 7: n = si.nMax; break;   // SB_BOTTOM
    case 4: n = nPos; break;      // SB_THUMBPOSITION
    case SB_THUMBTRACK: n = si.nTrackPos; break;
    // Other codes, such as the one sent when scrolling ends, move nothing.
    default: return;
    }
    n = std::clamp(n, si.nMin, si.nMax);
    if (n == si.nPos) return;
    m_pListBar->SetScrollPos(n);
    FillLayerList();
}

// Positions are pixels: a line moves by one column and a page by the six in view. With a column
// width of 107 the range ends at 10699 and the page is 642, so the clamp stops at 10058, which is
// 94 columns, and the last six remain in view.
void CLayerStepDialog::OnHScroll(UINT nSBCode, int nPos)
{
    if (m_pStepBar == nullptr) return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_pStepBar->GetScrollInfo(&si);
    const int J = m_wndStep.m_nColumnWidth;
    int n = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: n -= J; break;
    case SB_LINEDOWN: n += J; break;
    case SB_PAGEUP: n -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: n += static_cast<int>(si.nPage); break;
    case 4: n = nPos; break;      // SB_THUMBPOSITION
    case SB_THUMBTRACK: n = si.nTrackPos; break;
    case 6: n = si.nMin; break;   // SB_LEFT
    case 7: n = si.nMax; break;   // SB_RIGHT
    default: return;
    }
    // The page ends at the last column: the bar stops where it shows it.
    n = std::clamp(n, si.nMin, std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1));
    if (n == si.nPos) return;
    m_pStepBar->SetScrollPos(n);
    m_wndStep.ScrollTo(n);
}

namespace {

using Ctrl = CLayerStepCtrl;

// A grid cell's phase in a step that it runs past the end of; -1 for an
// empty or blank cell.
int RunningForm(int32_t nState)
{
    switch (nState) {
    case Ctrl::STEP_IN: return ps_in_dur;
    case Ctrl::STEP_ACT: return ps_act_dur;
    // Staying has no separate running form, so the same value serves for both.
    case Ctrl::STEP_STAY: return ps_stay;
    case Ctrl::STEP_OUT: return ps_out_dur;
    default: return -1;
    }
}

// Start and end of a cell that opens a step: fresh where its phase begins
// there, continuing where the phase carries on from the step before.
void SetOpening(CLayerStep& step, int nPlane, int32_t nState, bool bContinuing)
{
    struct Form { int16_t nFreshStart, nContinuingStart, nEnd; };
    // Indexed by the cell state, so the rows must keep the order of the STEP_ constants; row 0
    // serves states outside IN to OUT.
    static constexpr Form kForms[] = {
        {ps_clear, ps_clear, ps_clear},
        {ps_in_end, ps_in_dur, ps_in_end},      // IN
        {ps_act_end, ps_act_dur, ps_act_end},   // ACT
        {ps_stay, ps_stay, ps_stay},            // stay
        {ps_out_end, ps_out_dur, ps_out_end},   // OUT
    };
    const Form& f = nState >= Ctrl::STEP_IN && nState <= Ctrl::STEP_OUT ? kForms[nState] : kForms[0];
    step.SetStartEndState(nPlane, bContinuing ? f.nContinuingStart : f.nFreshStart, f.nEnd);
}

// A running phase that the next step does not carry on ends in its own
// step.
int16_t EndedForm(int16_t nEnd)
{
    // Relies on each finished form being exactly one below its running form in the ps_ values.
    return nEnd == ps_in_dur || nEnd == ps_act_dur || nEnd == ps_out_dur ? int16_t(nEnd - 1) : nEnd;
}

} // namespace

// Gives each step as many columns as its busier plane has phases and returns how many steps did
// not fit. If one plane has IN and stay and the other IN, ACT and stay, the step takes three
// columns and the first plane reads IN, stay, stay.
int CLayerStepDialog::StepsToGrid()
{
    CLayerStepCtrl& ctrl = m_wndStep;
    std::fill(std::begin(ctrl.m_aGrid), std::end(ctrl.m_aGrid), LAYER_STEP_COLUMN{});
    ctrl.m_nThumbnailColumn = -1;
    ctrl.m_nWaitType = m_nWaitType;
    const int nSteps = static_cast<int>(m_aSteps.size());
    int nColumn = 0, nDropped = 0;
    for (int s = 0; s < nSteps; ++s) {
        const VYR_LAYER_STEP_INFO& info = m_aSteps[static_cast<size_t>(s)];
        // The thumbnail is marked at the step's first column; -1 means that no step was matched.
        if (s == m_nThumbnailStep) ctrl.m_nThumbnailColumn = nColumn;
        const int32_t aNo[2] = {info.Plane1LayerNo, info.Plane2LayerNo};
        const int aStart[2] = {info.Plane1StartState, info.Plane2StartState};
        const int aEnd[2] = {info.Plane1EndState, info.Plane2EndState};
        int aPhases[2][4] = {};
        int aCount[2] = {0, 0};
        for (int p = 0; p < 2; ++p) {
            // Empty and blank planes add no phases and so no columns.
            if (!CLayerStepCtrl::IsLayerNo(aNo[p])) continue;
            CLayer* pLayer = ctrl.GetListLayer(aNo[p]);
            const int S = aStart[p], E = aEnd[p];
            // A phase is listed when the span from start to end state covers it, which relies on
            // the ps_ values rising in playing order. ACT and OUT also need the layer to have such
            // an effect. A span from ps_in_end to ps_out_end on a layer with neither gives just IN
            // and stay. There are four tests, so aPhases can't overflow.
            if (S == ps_in_end || S == ps_in_dur) aPhases[p][aCount[p]++] = Ctrl::STEP_IN;
            if (S >= ps_in_end && S <= ps_act_dur && E >= ps_act_end && Ctrl::GetLayerActionIcon(pLayer) != 0)
                aPhases[p][aCount[p]++] = Ctrl::STEP_ACT;
            if (S >= ps_in_end && S <= ps_stay && E >= ps_stay) aPhases[p][aCount[p]++] = Ctrl::STEP_STAY;
            if (S >= ps_in_end && S <= ps_out_dur && E >= ps_out_end && Ctrl::HasOutEffect(pLayer))
                aPhases[p][aCount[p]++] = Ctrl::STEP_OUT;
        }
        const int n = std::max(aCount[0], aCount[1]);
        // A step without phases on either plane takes no columns and isn't counted as dropped.
        if (n == 0) continue;
        // The comparison keeps at least one column free behind the steps. The first step that
        // doesn't fit ends the conversion, so the later ones count too: stopping at index 7 of 10
        // steps gives 3.
        if (nColumn + n >= Ctrl::COLUMN_MAX) {
            nDropped = nSteps - s;
            break;
        }
        // The take settings belong to the column where the step opens, and the overlay mark to the
        // column before it. The first step has no column before it, so it gets neither. A column
        // holds one mark, so if both planes qualify, the second plane's stands.
        if (nColumn > 0) {
            LAYER_STEP_COLUMN& col = ctrl.m_aGrid[nColumn];
            col.nTakeType = info.TakeType;
            col.nTakeWait = info.TakeWait;
            for (int p = 0; p < 2; ++p) {
                CLayer* pLayer = ctrl.GetListLayer(aNo[p]);
                if (aNo[p] == Ctrl::LAYER_BLANK || (pLayer != nullptr && pLayer->GetOverlayMode() != 0))
                    ctrl.m_aGrid[nColumn - 1].nMark = p + 1;
            }
        }
        for (int p = 0; p < 2; ++p) {
            const bool bLayer = CLayerStepCtrl::IsLayerNo(aNo[p]);
            if (!bLayer) {
                // A blank is stored as an empty cell; what tells it from a plain empty one is the
                // mark on the column before, from which GridToSteps restores it.
                for (int c = nColumn; c < nColumn + n; ++c) ctrl.m_aGrid[c].nLayerNo[p] = ctrl.m_aGrid[c].nState[p] = 0;
                continue;
            }
            // Each phase runs to the step's end; the next one overwrites it.
            for (int k = 0; k < aCount[p]; ++k)
                for (int c = nColumn + k; c < nColumn + n; ++c) {
                    ctrl.m_aGrid[c].nLayerNo[p] = aNo[p];
                    ctrl.m_aGrid[c].nState[p] = aPhases[p][k];
                }
        }
        nColumn += n;
    }
    ctrl.Normalize();
    return nDropped;
}

// Walks the columns with one open step in w, which is extended while the columns fit into it and
// pushed when a new one must begin. aOverlay is indexed by layer number less 1, and entries that
// aren't overlaid keep the caller's value. So does nThumbnailStep if the walk doesn't reach the
// thumbnail column.
void CLayerStepDialog::GridToSteps(VYR_LAYER_INFO& info, std::vector<int>& aOverlay, int& nThumbnailStep)
{
    const CLayerStepCtrl& ctrl = m_wndStep;
    const LAYER_STEP_COLUMN* g = ctrl.m_aGrid;
    std::vector<CLayerStep> steps;
    CLayerStep w;
    // Column 0 opens the first step by itself, as there is no column before it to compare with.
    for (int p = 0; p < 2; ++p) {
        const int32_t nNo = g[0].nLayerNo[p];
        const int16_t nState = g[0].nState[p] == Ctrl::STEP_IN ? int16_t(ps_in_end) : int16_t(ps_clear);
        w.SetPlane(p, CLayerStepCtrl::IsLayerNo(nNo) ? int16_t(nNo) : int16_t(0), nState, nState);
    }
    if (ctrl.m_nThumbnailColumn == 0) nThumbnailStep = 0;
    // A layer that enters a plane under the plane's mark is overlaid.
    auto applyMark = [&](int c) {
        const int32_t m = g[c - 1].nMark;
        for (int p = 0; p < 2; ++p) {
            const int32_t nNo = g[c].nLayerNo[p];
            if (m == p + 1 && nNo != g[c - 1].nLayerNo[p] && CLayerStepCtrl::IsLayerNo(nNo) && nNo >= 1 &&
                nNo <= static_cast<int32_t>(aOverlay.size()))
                aOverlay[static_cast<size_t>(nNo - 1)] = 2;
        }
    };
    // Notes that a plane has held the same cell twice within the open step. A step stretches only
    // its last phase, so a change after a repeat needs a new step: IN, stay, stay fits into one,
    // while IN, IN, stay breaks at the third column.
    int aRepeat[2] = {0, 0};
    for (int c = 1; c < Ctrl::COLUMN_MAX; ++c) {
        const LAYER_STEP_COLUMN& col = g[c];
        const LAYER_STEP_COLUMN& prev = g[c - 1];
        // Two empty planes end the walk, unless the column before is marked, as that is how a take
        // to blank appears.
        if (!CLayerStepCtrl::IsLayerNo(col.nLayerNo[0]) && !CLayerStepCtrl::IsLayerNo(col.nLayerNo[1]) && prev.nMark == 0) break;
        auto repeats = [&](int p) { return col.nLayerNo[p] == prev.nLayerNo[p] && col.nState[p] == prev.nState[p]; };
        // A new step begins at a take, at a change of layer on either plane, where OUT starts, or
        // where the phase changes after a repeat.
        bool bNew = col.nTakeType != 0;
        for (int p = 0; p < 2; ++p)
            if (col.nLayerNo[p] != prev.nLayerNo[p] || (col.nState[p] == Ctrl::STEP_OUT && prev.nState[p] != Ctrl::STEP_OUT) ||
                (aRepeat[p] != 0 && col.nState[p] != prev.nState[p]))
                bNew = true;
        if (!bNew) {
            for (int p = 0; p < 2; ++p) {
                // The end is set to the running form for now; the last pass turns it into the
                // finished form if the next step doesn't carry it on.
                if (const int nRun = RunningForm(col.nState[p]); nRun >= 0) w.SetEndState(p, int16_t(nRun));
                if (repeats(p)) aRepeat[p] = 1;
            }
        } else {
            // A phase that goes on across the boundary must end here in the running form that
            // SetOpening gives as the next step's start. Planes that don't repeat keep the end
            // they already have.
            for (int p = 0; p < 2; ++p)
                if (const int nRun = RunningForm(col.nState[p]); nRun >= 0 && repeats(p)) w.SetEndState(p, int16_t(nRun));
            applyMark(c);
            steps.push_back(w);
            w = CLayerStep();
            for (int p = 0; p < 2; ++p) {
                const int32_t nNo = col.nLayerNo[p];
                int32_t nStepNo = 0;
                if (CLayerStepCtrl::IsLayerNo(nNo)) nStepNo = nNo;
                else if (nNo != prev.nLayerNo[p] && prev.nMark == p + 1) nStepNo = Ctrl::LAYER_BLANK;
                w.SetLayerNo(p, int16_t(nStepNo));
                SetOpening(w, p, col.nState[p], repeats(p));
            }
            // The record keeps waits in 16 bits; a longer one is held at the
            // longest rather than wrapped into a negative time.
            w.SetTakeType(int16_t(col.nTakeType));
            w.SetTakeWait(int16_t(std::clamp<int32_t>(col.nTakeWait, INT16_MIN, INT16_MAX)));
            aRepeat[0] = aRepeat[1] = 0;
        }
        // The open step isn't in the list yet, so the list's size is the index it will get.
        if (c == ctrl.m_nThumbnailColumn) nThumbnailStep = static_cast<int>(steps.size());
    }
    // The open step is kept if either plane has a nonzero number, so an empty grid gives no steps
    // at all.
    if (w.GetLayerNo(0) != 0 || w.GetLayerNo(1) != 0) steps.push_back(w);
    // Settles the ends now that each step's successor is known. An end of ps_in_dur followed by a
    // start of ps_in_dur stays as it is; followed by ps_stay it becomes ps_in_end. Nothing follows
    // the last step, so its running ends are closed as well.
    for (size_t j = 0; j < steps.size(); ++j)
        for (int p = 0; p < 2; ++p) {
            const int16_t nEnd = steps[j].GetEndState(p);
            if (j + 1 == steps.size() || nEnd != steps[j + 1].GetStartState(p)) steps[j].SetEndState(p, EndedForm(nEnd));
        }
    // The record has a fixed number of places, so steps beyond VYR_LAYER_STEP_MAX are left out.
    // Entries of info.Step past LayerStepSize aren't written.
    const int nSteps = std::min<int>(static_cast<int>(steps.size()), VYR_LAYER_STEP_MAX);
    info.LayerStepSize = int16_t(nSteps);
    info.LayerWaitType = int16_t(ctrl.m_nWaitType);
    for (int j = 0; j < nSteps; ++j) info.Step[j] = steps[static_cast<size_t>(j)];
}
