/*
 * Moves the active text by one step per arrow button or arrow key. Buttons and keys meet in
 * ApplyArrow, which asks the document's command object for the move and records an undo step only
 * if something was done. Keys reach PreTranslateMessage from the frame or, through eventFilter,
 * from Qt directly. Enter, Escape, the OK button and a loss of activation all end in hide(), so
 * the object and its mode and steps live on between showings.
 */
#include "editor/styles/ArrowDialog.h"

#include <QByteArray>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/DialogItemSetup.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT s_nArrowVkLeft = 0x25;
constexpr UINT s_nArrowVkDown = 0x28;
constexpr UINT s_nArrowWaInactive = 0;

// Null at any missing link: no application, no main window, no active child, or an active document
// of another type. ApplyArrow then does nothing.
CCptDrawDoc* FrameActiveCaption()
{
    CWinAppEx* pApp = AfxGetApp();
    CMDIChildWndEx* pChild = pApp != nullptr && pApp->m_pMainWnd != nullptr ? pApp->m_pMainWnd->MDIGetActive() : nullptr;
    return pChild != nullptr ? dynamic_cast<CCptDrawDoc*>(pChild->GetActiveDocument()) : nullptr;
}

// The buttons in id order: text, picture, direction, large step.
const struct { UINT nID; const char16_t* pszText; UINT nPicture; int nDirection; bool bLarge; RECT rc; } s_arrowButtons[] = {
    {4001, u"左", 21375, 1, false, {21, 18, 39, 48}},
    {4002, u"上", 21373, 2, false, {39, 18, 75, 33}},
    {4003, u"右", 21376, 3, false, {75, 18, 93, 48}},
    {4004, u"下", 21374, 4, false, {39, 33, 75, 48}},
    {4005, u"左2", 21379, 1, true, {3, 3, 21, 63}},
    {4006, u"上2", 21377, 2, true, {21, 3, 93, 18}},
    {4007, u"右2", 21380, 3, true, {93, 3, 111, 63}},
    {4008, u"下2", 21378, 4, true, {21, 48, 93, 63}},
};

} // namespace

// A replaceable pointer, so the source of the document can be exchanged without touching
// ApplyArrow; null is allowed and means no document.
CCptDrawDoc* (*CArrowDialog::s_pfnActiveDocument)() = FrameActiveCaption;

CArrowDialog::CArrowDialog()
    : CKwTemplateDialog(235, CSize(114, 84), u"Meiryo UI", 9, nullptr),
      m_btArrow{CCptDrawButton(this), CCptDrawButton(this), CCptDrawButton(this), CCptDrawButton(this),
                CCptDrawButton(this), CCptDrawButton(this), CCptDrawButton(this), CCptDrawButton(this)},
      m_btOK(this, BS_DEFPUSHBUTTON)
{
    setWindowTitle(QString::fromUtf16(u"矢印"));
    SetWindowText(u"矢印");
    SetDefID(IDOK);
}

CArrowDialog::~CArrowDialog()
{
    // The buttons are members and are destroyed after this body, when the filter's own class part
    // is already gone; events they still cause must not come back here.
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

BOOL CArrowDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    for (size_t i = 0; i < std::size(s_arrowButtons); ++i) {
        const auto& b = s_arrowButtons[i];
        CCptDrawButton& button = m_btArrow[i];
        SetUpDialogItem(*this, &button, b.nID, b.pszText, b.rc);
        button.SetImages(b.nPicture, b.nPicture);
        // Direction and size are fixed per button, but the step is read from the members at the
        // click. A later opening can therefore change m_nSmallStep or m_nLargeStep without wiring
        // the buttons again.
        const int nDirection = b.nDirection;
        const bool bLarge = b.bLarge;
        button.SetNotifyHandler([this, nDirection, bLarge](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) ApplyArrow(nDirection, bLarge ? m_nLargeStep : m_nSmallStep);
        });
    }
    SetUpDialogItem(*this, &m_btOK, IDOK, u"OK", RECT{3, 69, 111, 83});
    m_btOK.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnCommand(IDOK);
    });
    // The frame's key hook offers keys to PreTranslateMessage first; a pad
    // shown without a frame takes them here.
    for (QWidget* p : findChildren<QWidget*>()) p->installEventFilter(this);
    installEventFilter(this);
    return TRUE;
}

void CArrowDialog::ApplyArrow(int nDirection, int nStep)
{
    CCptDrawDoc* pDoc = s_pfnActiveDocument != nullptr ? s_pfnActiveDocument() : nullptr;
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    // Zero from the engine means no change, so no undo step is recorded and the views are not
    // updated.
    if (pDoc->GetCommand()->ArrowMoveActiveText(m_nArrowMode, nDirection, nStep) == 0) return;
    pDoc->EditSucceeded(TRUE, IDS_UNDO_TEXT_PROPERTY, nullptr, HINT_PROPERTIES_CHANGED);
}

int CArrowDialog::ArrowDirection(WPARAM nVirtKey)
{
    // VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN run 0x25 to 0x28 in the pad's order.
    if (nVirtKey < s_nArrowVkLeft || nVirtKey > s_nArrowVkDown) return 0;
    // Right is 0x27, so 0x27 - 0x25 + 1 gives 3. The range test must come first because the key
    // code is unsigned and a smaller one would wrap around.
    return static_cast<int>(nVirtKey - s_nArrowVkLeft) + 1;
}

BOOL CArrowDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || pMsg->message != WM_KEYDOWN) return FALSE;
    if (pMsg->wParam == KW_VK_RETURN) {
        OnCommand(IDOK);
        return TRUE;
    }
    if (pMsg->wParam == 0x1B) {
        OnCommand(IDCANCEL);
        return TRUE;
    }
    if (const int nDirection = ArrowDirection(pMsg->wParam); nDirection != 0) {
        // A negative key state means that Ctrl is held down.
        ApplyArrow(nDirection, KwGetKeyState(KW_VK_CONTROL) < 0 ? m_nLargeStep : m_nSmallStep);
        return TRUE;
    }
    // Not taken: the frame's accelerators come next, then the focused
    // control.
    return FALSE;
}

void CArrowDialog::OnOK() { hide(); }

void CArrowDialog::OnCancel() { hide(); }

void CArrowDialog::OnActivate(UINT nState)
{
    // Hiding the pad can itself cost it the activation; the visibility test keeps that case from
    // storing the placement and closing a second time.
    if (nState != s_nArrowWaInactive || !isVisible()) return;
    // Qt's geometry bytes carry no show state: the pad always reopens
    // hidden until its opener shows it.
    if (CCptDrawApp* pApp = GetCptDrawApp()) {
        const QByteArray geometry = saveGeometry();
        pApp->WriteProfileBinary(u"Settings", u"ArrowDlg", reinterpret_cast<const BYTE*>(geometry.constData()),
                                 static_cast<UINT>(geometry.size()));
    }
    // Queued, so the pad is hidden after the deactivation event has been dealt with, not in the
    // middle of it. With this as the context, Qt drops the call if the pad is destroyed first.
    QMetaObject::invokeMethod(this, [this] { OnCommand(IDOK); }, Qt::QueuedConnection);
}

bool CArrowDialog::event(QEvent* pEvent)
{
    const bool bResult = CKwTemplateDialog::event(pEvent);
    if (pEvent->type() == QEvent::WindowDeactivate) OnActivate(s_nArrowWaInactive);
    return bResult;
}

bool CArrowDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const UINT nVirtKey = KwVirtualKeyFromQt(pKey->key(), (pKey->modifiers() & Qt::KeypadModifier) != 0);
        // Only arrow keys are turned into messages here; Enter, Escape and the rest take Qt's
        // usual way.
        if (ArrowDirection(nVirtKey) != 0) {
            // PreTranslateMessage reads Ctrl from the key state table and not from the event, so
            // the table must be set before the call.
            KwSetKeyState(KW_VK_CONTROL, (pKey->modifiers() & Qt::ControlModifier) ? 1 : 0);
            MSG msg{};
            msg.message = WM_KEYDOWN;
            msg.wParam = nVirtKey;
            if (PreTranslateMessage(&msg)) return true;
        }
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
