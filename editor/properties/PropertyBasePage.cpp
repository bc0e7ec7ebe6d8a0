/*
 * Carries values between a property page's controls and the active document. ShowObject fills the
 * page and then records what the fields read; ApplyFields later reads them again and sends the
 * first one that differs through the document's command. Clicks, selections, spin steps, edits
 * losing the focus and Enter all end in the page's ApplyProperty. Recorded readings are matched to
 * the field table by position, so the table must keep its order between a show and the next apply.
 */
#include "editor/properties/PropertyBasePage.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

#include <algorithm>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/KeyState.h"

namespace {

constexpr UINT s_nVkTab = 9;
constexpr UINT s_nVkEscape = 27;

// Every number a field may send, taken from one reading.
struct CSentValue {
    int n = 0;
    double d = 0;
    uint64_t u = 0;
    CString str;
    // The pointer leads into this object, so it is good just as long as the value lives. Kinds 1
    // and 2 share the int, and a kind outside 1 to 5 gives null.
    void* Pointer(int nKind)
    {
        switch (nKind) {
        case 1:
        case 2: return &n;
        case 3: return &d;
        case 4: return const_cast<char16_t*>(str.GetString());
        case 5: return &u;
        default: return nullptr;
        }
    }
};

}  // namespace

CCptDrawDoc* GetActivePropertyDoc()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    const CMainFrame* pFrame = pApp != nullptr ? pApp->GetMainFrame() : nullptr;
    return pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr;
}

double GetObjectRotationSign()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr && pApp->m_CptDrawIni.GetRotatoryDirection() == 2 ? -1.0 : 1.0;
}

double GetCharRotationSign()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr && pApp->m_CptDrawIni.GetRotatoryDirection() == 1 ? -1.0 : 1.0;
}

CPropertyBasePage::CPropertyBasePage(UINT nIDTemplate, CSize sizeDlu, QWidget* pParent)
    : CKwTemplateDialog(nIDTemplate, sizeDlu, u"Meiryo UI", 9, pParent)
{
}

// Defined here and not in the header, where the spin class is merely declared: destroying m_spins
// needs its full type.
CPropertyBasePage::~CPropertyBasePage() = default;

void CPropertyBasePage::ShowObject(int nKind, CCptDrawObject* pObject)
{
    // Filling a control can raise the same notices as an edit by the operator; with the flag set,
    // ApplyFields turns them down. The readings are taken last, so they hold what the controls
    // make of the values, rounding included.
    m_bShowing = TRUE;
    ShowProperty(nKind, pObject);
    m_bShowing = FALSE;
    TakeShownReadings();
}

void CPropertyBasePage::TakeShownReadings()
{
    const auto fields = GetFields();
    m_shown.clear();
    for (const CPropertyField& field : fields) m_shown.push_back(ReadField(field));
    // Tells an ApplyFields that is still running that the readings were replaced while it was
    // sending.
    ++m_nShows;
}

// A control that is absent or of another class leaves the reading at zero or empty, or at -1 for a
// radio group, and raises no error.
CPropertyReading CPropertyBasePage::ReadField(const CPropertyField& field) const
{
    CPropertyReading r;
    CWnd* pWnd = GetDlgItem(static_cast<int>(field.nControl));
    switch (field.eReading) {
    case EPropertyReading::Index:
        if (auto* pCombo = dynamic_cast<CComboBox*>(pWnd)) r.n = pCombo->GetCurSel();
        break;
    case EPropertyReading::Check:
        if (auto* pButton = dynamic_cast<CButton*>(pWnd)) r.n = pButton->GetCheck();
        break;
    case EPropertyReading::Radio:
        r.n = -1;
        for (UINT nID = field.nControl; nID <= field.nLastControl; ++nID) {
            if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(nID)));
                pButton != nullptr && pButton->GetCheck() == BST_CHECKED) {
                r.n = static_cast<int>(nID - field.nControl);
                break;
            }
        }
        break;
    case EPropertyReading::Int:
    case EPropertyReading::Real:
    case EPropertyReading::Text: {
        const auto* pEdit = dynamic_cast<CCptDrawEdit*>(pWnd);
        r.str = pEdit != nullptr ? pEdit->GetText() : pWnd != nullptr ? pWnd->GetWindowText() : CString();
        if (field.eReading == EPropertyReading::Int) {
            r.n = _wtoi(r.str.GetString());
            r.d = r.n;
        } else if (field.eReading == EPropertyReading::Real) {
            // "10.4px" gives d = 10.4 and n = 10, so a real field can also feed an integer
            // property.
            r.d = _wtof(r.str.GetString());
            r.n = RoundHalfAway(r.d);
        }
        // A number is its value: "10" typed over "10px" changes nothing.
        if (field.eReading != EPropertyReading::Text) r.str.Empty();
        return r;
    }
    }
    r.d = r.n;
    return r;
}

BOOL CPropertyBasePage::ApplyFields(PropertySetter pfnSetter, UINT nLabel)
{
    return ApplyFields([pfnSetter](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
        return (command.*pfnSetter)(nID, nKind, pValue);
    }, nLabel);
}

BOOL CPropertyBasePage::ApplyFields(const PropertySend& fnSend, UINT nLabel)
{
    if (m_bApplyBlocked || m_bShowing) return FALSE;
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return FALSE;
    const auto fields = GetFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const CPropertyField& field = fields[i];
        const CPropertyReading reading = ReadField(field);
        // A field without a recorded reading counts as changed, so an apply before the first show
        // would send the first row of the table.
        if (i < m_shown.size() && reading == m_shown[i]) continue;
        CPropertyReading sent = reading;
        // Works on a copy: the reading that is compared and recorded stays in the control's own
        // form, otherwise a converted value would differ from the next plain reading.
        if (field.pfnSend != nullptr) field.pfnSend(sent);
        CSentValue value;
        value.n = field.nKind == 1 ? (sent.n != 0 ? 1 : 0) : sent.n;
        value.d = field.eReading == EPropertyReading::Real || field.eReading == EPropertyReading::Text ? sent.d : sent.n;
        // Going through a signed 64-bit value keeps the sign: -1 goes out as 18446744073709551615.
        // Text is parsed here because ReadField leaves n at 0 for it.
        value.u = field.eReading == EPropertyReading::Text ? static_cast<uint64_t>(_wtoi64(sent.str.GetString()))
                                                           : static_cast<uint64_t>(static_cast<int64_t>(sent.n));
        value.str = sent.str;
        // Noted before the call, since the setter or the view update may show the page again and
        // replace m_shown.
        const unsigned nShows = m_nShows;
        // After a refusal nothing is marked or recorded here, so the field still differs and is
        // offered again at the next apply.
        if (fnSend(*pDoc->GetCommand(), field.nProperty, field.nKind, value.Pointer(field.nKind)) == 0)
            return FALSE;
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(nLabel, 0);
        pDoc->UpdateAllViews(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
        // Without a show in between (no pane over the views) the value sent
        // is the one shown from now on, so it goes out once.
        if (m_nShows == nShows && i < m_shown.size()) m_shown[i] = reading;
        return TRUE;
    }
    return FALSE;
}

void CPropertyBasePage::OnVScroll(UINT, UINT, CScrollBar*) { ApplyProperty(); }

BOOL CPropertyBasePage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const auto nKey = static_cast<UINT>(pMsg->wParam);
    CWinAppEx* pApp = AfxGetApp();
    CMDIFrameWndEx* pFrame = pApp != nullptr ? pApp->m_pMainWnd : nullptr;
    if (pMsg->message == WM_KEYDOWN && nKey == KW_VK_RETURN) {
        // Applied before the focus moves: giving the focus to the view makes the edit lose it and
        // apply again, and by then an accepted value no longer differs from the recorded one.
        ApplyProperty();
        const CCptDrawAppMain* pMain = GetCptDrawAppMain();
        if (pMain != nullptr && pMain->m_CptDrawIni.GetPropertyEnterBackMode() == 1 && pFrame != nullptr) {
            if (CMDIChildWndEx* pChild = pFrame->MDIGetActive(); pChild != nullptr && pChild->GetActiveView() != nullptr)
                pChild->GetActiveView()->setFocus(Qt::OtherFocusReason);
        }
        return TRUE;
    }
    // Tab and Delete are taken out before the frame is asked, so no accelerator there can claim
    // them from an edit.
    if (pMsg->message == WM_KEYDOWN && (nKey == s_nVkTab || nKey == KW_VK_DELETE)) return KW_KEY_TO_CONTROL;
    // The editor has no context-help mode, so the frame is asked whenever
    // there is one.
    const int nOffered = KwOfferKeyToFrame(nKey);
    if (nOffered < 0) return nKey == s_nVkEscape ? TRUE : KW_KEY_TO_CONTROL;
    return nOffered ? TRUE : KW_KEY_TO_CONTROL;
}

// The controls must exist already, since an id without one is passed over. Edits get no notify
// handler: the page filters the events of their inner field, and eventFilter turns the lost focus
// into an apply.
void CPropertyBasePage::RouteToApply(std::initializer_list<UINT> ids)
{
    for (UINT nID : ids) {
        CWnd* pWnd = GetDlgItem(static_cast<int>(nID));
        if (pWnd == nullptr) continue;
        if (dynamic_cast<CButton*>(pWnd) != nullptr) {
            pWnd->SetNotifyHandler([this](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnValueChanged();
            });
        } else if (dynamic_cast<CComboBox*>(pWnd) != nullptr) {
            pWnd->SetNotifyHandler([this](CWnd*, UINT nCode) {
                if (nCode == CBN_SELCHANGE) OnValueChanged();
            });
        } else if (auto* pEdit = dynamic_cast<CEdit*>(pWnd); pEdit != nullptr && pEdit->GetField() != nullptr) {
            pEdit->GetField()->installEventFilter(this);
        }
    }
}

void CPropertyBasePage::RouteRadioGroupToApply(UINT nFirst, UINT nLast)
{
    for (UINT nID = nFirst; nID <= nLast; ++nID) {
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID))) {
            pWnd->SetNotifyHandler([this, nID, nFirst, nLast](CWnd*, UINT nCode) {
                if (nCode != BN_CLICKED) return;
                // The checks are put right before the apply because ReadField answers the first
                // checked button of the range; with the old one still checked, a click on a later
                // button would read as the old one.
                for (UINT n = nFirst; n <= nLast; ++n) {
                    if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(n))))
                        pButton->SetCheck(n == nID ? BST_CHECKED : BST_UNCHECKED);
                }
                OnValueChanged();
            });
        }
    }
}

// dStep is what one spin unit adds: a delta of -1 with a step of 0.5 takes 0.5 off the edit. The
// handler keeps both raw pointers, so edit and spin must live as long as it can be called.
void CPropertyBasePage::RouteSpinToApply(CSpinButtonCtrl* pSpin, CCptDrawEdit* pBuddy, double dStep, unsigned nDecimals)
{
    if (pSpin == nullptr) return;
    pSpin->SetNotifyHandler([this, pSpin, pBuddy, dStep, nDecimals](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS) return;
        if (pBuddy != nullptr) pBuddy->AddDouble(pSpin->GetDeltaPos() * dStep, nDecimals);
        OnVScroll(SB_THUMBTRACK, 0, nullptr);
    });
}

bool CPropertyBasePage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // EN_KILLFOCUS: the focus left an edit of the page for another window.
    // A pop-up (the edit's own context menu) leaves the focus where it is.
    if (pEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(pEvent)->reason() != Qt::PopupFocusReason)
        OnValueChanged();
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

// The edit nBuddy has to be created first, as it is looked up once here; if it is absent, the
// steps apply without changing a number. m_spins owns the spin, so the returned pointer lasts as
// long as the page.
CSpinButtonCtrl* CPropertyBasePage::MakeSpin(UINT nID, UINT nBuddy, int nLower, int nUpper, unsigned nDecimals)
{
    auto pSpin = std::make_unique<CCptDrawSpinButtonCtrl>(this);
    pSpin->SetDlgCtrlID(static_cast<int>(nID));
    pSpin->SetRange32(nLower, nUpper);
    RouteSpinToApply(pSpin.get(), dynamic_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nBuddy))), 1.0, nDecimals);
    m_spins.push_back(std::move(pSpin));
    return m_spins.back().get();
}

CSpinButtonCtrl* CPropertyBasePage::MakeSpin(UINT nID, UINT nBuddy, int nLower, int nUpper)
{
    CSpinButtonCtrl* pSpin = MakeSpin(nID, nBuddy, nLower, nUpper, 0);
    auto* pEdit = dynamic_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nBuddy)));
    pSpin->SetNotifyHandler([this, pSpin, pEdit, nLower, nUpper](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS || pEdit == nullptr) return;
        // The count starts from the edit's text, not from the spin's position, so a number typed
        // by hand is stepped from. With the range 3 to 99, "99" and a delta of 1 give 100, which
        // is clamped back to 99.
        const int nValue = std::clamp(_wtoi(pEdit->GetText().GetString()) + pSpin->GetDeltaPos(), nLower, nUpper);
        SetSpinEditValue(pEdit, nValue, pSpin);
        OnVScroll(SB_THUMBTRACK, 0, nullptr);
    });
    return pSpin;
}

// The order of the items matters, because an Index field sends the position in the list.
void CPropertyBasePage::AddComboItems(UINT nID, std::initializer_list<const char16_t*> items)
{
    if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID))))
        for (const char16_t* psz : items) pCombo->AddString(psz);
}

void CPropertyBasePage::CheckItem(UINT nID, BOOL bOn)
{
    // The pages are shown again after every edit, most often with what they
    // show already; a box set to its own state would still be painted.
    if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(nID))))
        if (const int nCheck = bOn ? BST_CHECKED : BST_UNCHECKED; pButton->GetCheck() != nCheck) pButton->SetCheck(nCheck);
}

void CPropertyBasePage::MoveItem(UINT nID, int x, int y, int cx, int cy)
{
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID))) {
        pWnd->setGeometry(x, y, cx, cy);
        pWnd->update();
    }
}

// With the default widths the row takes 4 + 3 + 1 = 8 cells, and the spin starts 7 cells from x.
void CPropertyBasePage::MoveSpinRow(UINT nLabel, UINT nEdit, UINT nSpin, int x, int y, int nLabelCells, int nEditCells)
{
    const int U = g_nCellWidth, H = g_nRowHeight;
    MoveItem(nLabel, x, y, nLabelCells * U, H - g_nBorderX);
    MoveItem(nEdit, x + nLabelCells * U, y, nEditCells * U, H);
    MoveItem(nSpin, x + (nLabelCells + nEditCells) * U, y, U, H);
}

void CPropertyBasePage::ShowItem(UINT nID, BOOL bShow)
{
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID))) pWnd->setVisible(bShow != FALSE);
}

void CPropertyBasePage::EnableItem(UINT nID, BOOL bEnable)
{
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID))) pWnd->EnableWindow(bEnable);
}

void CPropertyBasePage::SetItemPictures(UINT nID, UINT nFirst, UINT nSecond)
{
    CImage probe;
    if (LoadPngResource(nFirst, &probe) == 0) return;
    CWnd* pWnd = GetDlgItem(static_cast<int>(nID));
    if (auto* pButton = dynamic_cast<CCptDrawButton*>(pWnd)) pButton->SetImages(nFirst, nSecond);
    else if (auto* pStatic = dynamic_cast<CCptDrawStatic*>(pWnd)) pStatic->SetImages(nFirst, nSecond);
}

CCptDrawEdit* PageEdit(const CPropertyBasePage& page, UINT nID)
{
    // The cast is unchecked: null passes through, but the id of a control of another class would
    // be used as an edit, so callers must give edit ids.
    return static_cast<CCptDrawEdit*>(page.GetDlgItem(static_cast<int>(nID)));
}

CSpinButtonCtrl* PageSpin(const CPropertyBasePage& page, UINT nID)
{
    return static_cast<CSpinButtonCtrl*>(page.GetDlgItem(static_cast<int>(nID)));
}
