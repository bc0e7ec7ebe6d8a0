#include "programme/editors/MakeWaitDlg.h"

#include "platform/MessageTarget.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/KWStatic.h"
#include "programme/data/QvsScSelectInit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

namespace {

constexpr WPARAM kVkReturn = 0x0D, kVkEscape = 0x1B;

COLORREF FaceColour(const CQvsScSelectInit* pEngine) { return pEngine != nullptr ? pEngine->GetColor(2) : 0x555555; }

} // namespace

CMakeWaitDlg::CMakeWaitDlg() : CDialogEx(IDD, CSize(138, 38), u"MS UI Gothic", 12, nullptr)
{
    // A caption and a modal frame, without a system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetWindowText(CString(u"データ読込"));
    m_progress.setParent(this);
}

CMakeWaitDlg::~CMakeWaitDlg() = default;

BOOL CMakeWaitDlg::CreateShow(QWidget* pParent)
{
    m_pParentWnd = pParent;
    // No child of the parent, so the parent never frees the box its owner
    // holds; the window manager keeps it above the parent.
    if (!CreateDlg(nullptr)) return FALSE;
    setFixedSize(size());
    if (QWidget* pOwner = pParent != nullptr ? pParent->window() : nullptr) {
        (void)pOwner->winId();
        (void)winId();
        if (QWindow* pWindow = windowHandle()) pWindow->setTransientParent(pOwner->windowHandle());
        move(pOwner->geometry().center() - rect().center());
    }
    show();
    return TRUE;
}

BOOL CMakeWaitDlg::OnInitDialog()
{
    m_pLabel = std::make_unique<KWStatic>(this);
    m_pLabel->SetDlgCtrlID(IDC_TEXT);
    // One blank, so the template's "作成中  しばらくお待ち下さい" never shows.
    m_pLabel->SetWindowText(CString(u" "));
    m_pLabel->m_strText = u" ";
    m_pLabel->m_nFontSize = 100;
    m_pLabel->m_crTop = m_pLabel->m_crBottom = FaceColour(m_pEngine);
    PlaceItem(m_pLabel.get(), RECT{7, 3, 7 + 123, 3 + 15});
    m_pLabel->show();
    m_progress.SetDlgCtrlID(IDC_PROGRESS);
    PlaceItem(&m_progress, RECT{7, 21, 7 + 123, 21 + 10});
    m_progress.show();
    m_nReady = 1;
    return TRUE;
}

void CMakeWaitDlg::SetRenameText()
{
    m_strText = u"電子発注ＤＢ、ユーザＤＢリネーム処理";
    if (!m_pLabel) return;
    m_pLabel->SetText(m_strText);
    m_pLabel->SetWindowText(m_strText);
    m_pLabel->repaint();
}

void CMakeWaitDlg::StepProgress()
{
    if (m_nReady == 0) return;
    int nLower = 0, nUpper = 0;
    m_progress.GetRange(nLower, nUpper);
    m_progress.SetPos(m_progress.GetPos() >= nUpper ? 0 : m_progress.GetPos() + 1);
}

BOOL CMakeWaitDlg::PreTranslateMessage(MSG* pMsg)
{
    return pMsg != nullptr && pMsg->message == WM_KEYDOWN && (pMsg->wParam == kVkReturn || pMsg->wParam == kVkEscape)
               ? TRUE
               : FALSE;
}

void CMakeWaitDlg::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}

// The owner deletes the box when its work is done; until then the box
// stays up and alive whatever asks it to close.
void CMakeWaitDlg::closeEvent(QCloseEvent* pEvent) { pEvent->ignore(); }

void CMakeWaitDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, FaceColour(m_pEngine));
}
