/*
 * Shows a modeless progress window and keeps its owner from taking input until the window is taken
 * down. Create finds and disables the owner, builds the window and sets m_bCreated last;
 * DestroyWindow undoes this, and the destructor calls it if the window is still up. Position,
 * RangeUpper, Step and TitleText are read while the controls are set up, so they must hold their
 * values before Create. The button, Escape and the close box all end in OnCancel, which just sets
 * a flag.
 */
#include "programme/windows/ProgressDialog.h"

#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

namespace {

// The library's titles of its clip resources; an id without one gets an
// empty title.
constexpr struct { int nID; const char16_t* pszTitle; } s_titles[] = {
    {12027, u"プレイリスト拡張データを作成しています..."},
    {12028, u"コピーしています..."},
    {12029, u"削除しています..."},
};

CString TitleOf(int nID)
{
    for (const auto& t : s_titles)
        if (t.nID == nID) return CString(t.pszTitle);
    return CString();
}

constexpr UINT kCancelId = IDCANCEL;

} // namespace

CProgressDialog::CProgressDialog(int nResourceId)
    : CDialogEx(IDD, CSize(262, 93), u"ＭＳ Ｐゴシック", 10, nullptr), m_animate(this, ACS_TRANSPARENT | ACS_AUTOPLAY),
      ResourceId(nResourceId), m_text2(this, SS_LEFT), m_text1(this, SS_LEFT), m_cancel(this, BS_PUSHBUTTON)
{
    // The controls are members as well as Qt children: they are destroyed before the QWidget base,
    // and so leave its child list before it deletes what remains there.
    m_progress.setParent(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

CProgressDialog::~CProgressDialog()
{
    // In a destructor the virtual call stops at this class; a derived override does not run.
    if (m_bCreated) DestroyWindow();
}

int CProgressDialog::Create(QWidget* pParent)
{
    if (m_bCreated) return 0;
    QWidget* pOwner = nullptr;
    if (pParent != nullptr) pOwner = pParent->window();
    else if (CWnd* pMain = AfxGetMainWnd()) pOwner = pMain->window();
    else pOwner = QApplication::activeWindow();
    // The active window can be this dialog, or pParent can lie inside it; disabling it would leave
    // its own button dead.
    if (pOwner == this) pOwner = nullptr;
    m_pParentWnd = pOwner;
    OwnerDisabled = 0;
    if (pOwner != nullptr && pOwner->isEnabled()) {
        pOwner->setEnabled(false);
        OwnerDisabled = 1;
    }
    if (!CreateDlg(nullptr)) {
        hide();
        // m_bCreated is still false here, so the destructor will not call DestroyWindow; the owner
        // has to be enabled on the spot.
        if (OwnerDisabled == 1 && pOwner != nullptr) pOwner->setEnabled(true);
        OwnerDisabled = 0;
        return 0;
    }
    setFixedSize(size());
    // The window manager keeps the dialog above its owner; the dialog is no
    // child of the owner, so disabling the owner leaves the dialog usable.
    if (pOwner != nullptr) {
        (void)pOwner->winId();
        (void)winId();
        // windowHandle() is null until a native window exists, which the two winId() calls force.
        if (QWindow* pWindow = windowHandle()) pWindow->setTransientParent(pOwner->windowHandle());
    }
    show();
    m_bCreated = true;
    return 1;
}

void CProgressDialog::DoDataExchange()
{
    m_animate.SetDlgCtrlID(kAnimateId);
    m_progress.SetDlgCtrlID(kProgressId);
}

BOOL CProgressDialog::OnInitDialog()
{
    const struct { QWidget* pItem; RECT rc; } items[] = {
        {&m_animate, {8, 0, 8 + 248, 40}},     {&m_text2, {8, 48, 8 + 248, 56}},
        {&m_text1, {8, 64, 8 + 248, 72}},      {&m_progress, {8, 76, 8 + 192, 84}},
        {&m_cancel, {204, 72, 204 + 50, 86}},
    };
    for (const auto& item : items) {
        item.pItem->setFont(font());
        PlaceItem(item.pItem, item.rc);
        item.pItem->show();
    }
    m_text2.SetDlgCtrlID(kText2Id);
    m_text1.SetDlgCtrlID(kText1Id);
    m_cancel.SetDlgCtrlID(static_cast<int>(kCancelId));
    m_cancel.SetWindowText(CString(u"キャンセル"));
    m_cancel.setFocusPolicy(Qt::StrongFocus);
    m_cancel.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnCancel();
    });
    DoDataExchange();

    // The range begins at Position, not at 0: with Position 20 and RangeUpper 100 the bar runs
    // from 20 to 100 and starts empty.
    m_progress.SetRange32(Position, RangeUpper);
    m_progress.SetStep(Step);
    m_progress.SetPos(Position);
    CString strTitle;
    // A non-zero id ignores TitleText: 12028 takes the copying title from s_titles, an id not
    // listed there leaves the title empty.
    if (ResourceId != 0) {
        strTitle = TitleOf(ResourceId);
        if (m_animate.Open(static_cast<UINT>(ResourceId)))
            m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
    } else {
        strTitle = TitleText;
    }
    SetWindowText(strTitle);
    return TRUE;
}

BOOL CProgressDialog::DestroyWindow()
{
    // Null when the owner was deleted while the dialog was up.
    QWidget* pOwner = m_pParentWnd.data();
    // Read before hide(), after which the dialog no longer counts as active.
    const bool bActive = isActiveWindow();
    // Enabled before the dialog hides, because a disabled window cannot take the activation back.
    if (OwnerDisabled == 1 && pOwner != nullptr) pOwner->setEnabled(true);
    OwnerDisabled = 0;
    m_animate.Stop();
    hide();
    if (bActive && pOwner != nullptr) pOwner->activateWindow();
    const BOOL bWasCreated = m_bCreated ? TRUE : FALSE;
    m_bCreated = false;
    return bWasCreated;
}

void CProgressDialog::PumpMessages()
{
    // The toolkit's waiting events, then the thread's message targets.
    QCoreApplication::processEvents();
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The application's own loop ends on it, not this pump.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // Looping on would fetch the quit just posted again, without end.
            return;
        }
        DispatchMessage(&msg);
    }
}

CWnd* CProgressDialog::GetDlgItem(int nID)
{
    // The pointers are to members, so they stay owned by the dialog and end with it.
    switch (nID) {
    case kAnimateId: return &m_animate;
    case kProgressId: return &m_progress;
    case kText1Id: return &m_text1;
    case kText2Id: return &m_text2;
    case static_cast<int>(kCancelId): return &m_cancel;
    default: return nullptr;
    }
}

// Enter neither closes the dialog nor cancels.
void CProgressDialog::OnOK() {}

// The operation asks for the flag between its items; the dialog stays.
void CProgressDialog::OnCancel() { CancelRequested = 1; }

void CProgressDialog::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(240, 240, 240));
}

void CProgressDialog::OnSetText()
{
    setWindowTitle(QString::fromUtf16(GetWindowText().GetString()));
}

void CProgressDialog::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Escape: OnCancel(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnOK(); return;
    default: CDialogEx::keyPressEvent(pEvent);
    }
}

void CProgressDialog::closeEvent(QCloseEvent* pEvent)
{
    // An accepted close would hide the window while the operation still runs.
    pEvent->ignore();
    OnCancel();
}
