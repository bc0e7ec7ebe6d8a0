/*
 * Builds the script window's menu and its two text boxes, runs the script through the link object
 * and shows what it prints. A menu command, the timer or the start of an interval run ends in
 * OnRun, which makes this window the output target for the length of the run; the link's callback
 * then finds the window through that file-level pointer. Whether the window is up is judged by the
 * script box pointer, which OnInitDialog fills and DestroyDlg clears while the object lives on.
 * Closing stores the state in the profile, and the next OnInitDialog reads it back.
 */
#include "editor/script/ScriptDialog.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

#include <mutex>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/InputBoxes.h"
#include "editor/frame/MainFrame.h"
#include "editor/script/CptDrawScriptCtrlWrapper.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Menu.h"
#include "system/base/KwTextFile.h"

namespace {

constexpr UINT IDC_SCRIPT_TEXT = 9401, IDC_SCRIPT_OUTPUT = 9402;
constexpr UINT ID_SCRIPT_EXEC = 38146, ID_SCRIPT_AUTO_START = 38147, ID_SCRIPT_AUTO_STOP = 38148;
constexpr UINT IDR_SCRIPT_MENU = 199;
constexpr UINT_PTR kScriptTimer = 200;
constexpr const char16_t* kScriptSection = u"Script";

// The window whose run is printing, and the lock held while it runs.
CScriptDialog* s_pScriptOutputTarget = nullptr;
std::mutex s_scriptOutputLock;

// Qt's text boxes work with bare LF, the rest of the editor with CR LF; this function and
// ScriptCrLfText translate at that border.
QString ScriptQText(const CString& str)
{
    QString s = QString::fromUtf16(str.GetString(), str.GetLength());
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// Expects text with bare LF: "a\nb" becomes "a\r\nb", but a CR LF already in the input would gain
// a second CR.
CString ScriptCrLfText(const QString& s)
{
    QString t = s;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return CString(std::u16string(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size())));
}

// Null when there is no application object or its main window is of another type; OnRun then skips
// the message to the frame.
CMainFrame* ScriptRunFrame()
{
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

} // namespace

CScriptDialog::CScriptDialog() : CDialogEx(296, CSize(300, 200), u"MS UI Gothic", 9)
{
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("スクリプト"));
    setAcceptDrops(true);
    m_timer.setSingleShot(false);
    // The timer is a member and dies with the window, so the captured pointer cannot outlive the
    // object.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(kScriptTimer); });
}

CScriptDialog::~CScriptDialog()
{
    // A destroyed window must not stay the output target, or later output would go through a
    // dangling pointer.
    if (s_pScriptOutputTarget == this) s_pScriptOutputTarget = nullptr;
}

BOOL CScriptDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    std::vector<CKwMenuItem> items;
    // Menu and boxes are made when their pointer is null, so opening again after DestroyDlg
    // rebuilds them while a repeated call keeps the existing ones.
    if (m_pMenuBar == nullptr && KwFindMenu(IDR_SCRIPT_MENU, items)) {
        m_pMenuBar = new QMenuBar(this);
        KwFillQtMenu(m_pMenuBar, items, KwMenuHooksFor(this));
        m_pMenuBar->show();
    }
    if (m_pScriptBox == nullptr) {
        m_pScriptBox = new QPlainTextEdit(this);
        m_pScriptBox->setObjectName(QStringLiteral("9401"));
        m_pScriptBox->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The box declines drops so that a dropped file reaches the dialog's dropEvent and is
        // loaded, instead of its address being inserted as text.
        m_pScriptBox->setAcceptDrops(false);
        m_pScriptBox->show();
    }
    if (m_pOutputBox == nullptr) {
        m_pOutputBox = new QPlainTextEdit(this);
        m_pOutputBox->setObjectName(QStringLiteral("9402"));
        m_pOutputBox->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_pOutputBox->setAcceptDrops(false);
        m_pOutputBox->show();
    }
    (void)IDC_SCRIPT_TEXT;
    (void)IDC_SCRIPT_OUTPUT;
    // OnCancel writes Init as 1; without it the stored values are ignored and the defaults stand.
    if (CCptDrawApp* pApp = GetCptDrawApp(); pApp != nullptr && pApp->GetProfileInt(kScriptSection, u"Init", 0) == 1) {
        const int nLeft = int(pApp->GetProfileInt(kScriptSection, u"Left", 0));
        const int nTop = int(pApp->GetProfileInt(kScriptSection, u"Top", 0));
        const int nRight = int(pApp->GetProfileInt(kScriptSection, u"Right", 0));
        const int nBottom = int(pApp->GetProfileInt(kScriptSection, u"Bottom", 0));
        // An empty or reversed rectangle is ignored and the window keeps its default place.
        if (nRight > nLeft && nBottom > nTop) setGeometry(nLeft, nTop, nRight - nLeft, nBottom - nTop);
        m_nInterval = int(pApp->GetProfileInt(kScriptSection, u"Interval", m_nInterval));
        SetScriptText(pApp->GetProfileString(kScriptSection, u"Text", u""));
    }
    UpdateAutoMenu(FALSE);
    LayoutBoxes();
    return TRUE;
}

void CScriptDialog::DestroyDlg()
{
    // The timer is stopped first so that no run starts on a window without boxes. Clearing the
    // pointers makes IsCreated false, which OnRun tests again after a run, since the window can be
    // closed while the script is running. A second call finds null pointers and deletes nothing.
    m_timer.stop();
    hide();
    delete m_pMenuBar;
    delete m_pScriptBox;
    delete m_pOutputBox;
    m_pMenuBar = nullptr;
    m_pScriptBox = nullptr;
    m_pOutputBox = nullptr;
}

BOOL CScriptDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (nID != ID_SCRIPT_EXEC && nID != ID_SCRIPT_AUTO_START && nID != ID_SCRIPT_AUTO_STOP)
        return CDialogEx::OnCmdMsg(nID, nCode, pExtra);
    // The menu asks for its item states here: start and stop are enabled in opposition, following
    // m_bAutoMenuRunning.
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pUI = static_cast<CCmdUI*>(pExtra);
        if (pUI == nullptr) return TRUE;
        if (nID == ID_SCRIPT_AUTO_START) pUI->m_bEnabled = m_bAutoMenuRunning ? FALSE : TRUE;
        else if (nID == ID_SCRIPT_AUTO_STOP) pUI->m_bEnabled = m_bAutoMenuRunning ? TRUE : FALSE;
        else pUI->m_bEnabled = TRUE;
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    if (nID == ID_SCRIPT_EXEC) OnRun();
    else if (nID == ID_SCRIPT_AUTO_START) OnAutoStart();
    else OnAutoStop();
    return TRUE;
}

void CScriptDialog::OnRun()
{
    if (!IsCreated()) return;
    m_pOutputBox->clear();
    const CString strText = GetScriptText();
    CMainFrame* pFrame = ScriptRunFrame();
    // Start does nothing when the library is not bound, so IsBound has to be tested afterwards to
    // learn whether a run is possible.
    if (m_pLink != nullptr && !m_pLink->IsStarted()) m_pLink->Start();
    if (m_pLink == nullptr || !m_pLink->IsBound()) {
        KwMessageBox(u"スクリプト初期化失敗\nPythonがインストールされていません。", CString(), MB_OK);
        UpdateAutoMenu(FALSE);
        return;
    }
    m_pMainFrame = pFrame;
    m_strScript = strText;
    {
        // A run asked for while one runs (an event handled during its wait)
        // is not started inside it.
        std::unique_lock lock(s_scriptOutputLock, std::try_to_lock);
        if (!lock.owns_lock()) return;
        s_pScriptOutputTarget = this;
        m_pLink->Run(strText, &AppendScriptOutput);
        s_pScriptOutputTarget = nullptr;
    }
    if (pFrame != nullptr) PostMessage(pFrame->GetFrameHwnd(), WM_SCRIPT_DONE, 0, 0);
    // The mode and the window are tested after the run because events handled during it may have
    // stopped the repetition or closed the window. The interval is in seconds, the timer in
    // milliseconds: 5 gives 5000.
    if (m_nIntervalMode == 1 && IsCreated()) m_timer.start(m_nInterval * 1000);
}

void CScriptDialog::OnAutoStart()
{
    CNumberInput dlg(this);
    dlg.m_strComment = u"更新間隔を入力してください。";
    dlg.m_strUnit = u"秒";
    dlg.m_dValue = m_nInterval;
    dlg.m_dMin = 1;
    dlg.m_dMax = 9999;
    if (dlg.DoModal() != IDOK) return;
    // Mode and menu state are set before OnRun: it arms the timer when the mode is 1, and it
    // resets the menu if the library is not bound.
    m_nIntervalMode = 1;
    m_nInterval = int(dlg.m_dValue);
    UpdateAutoMenu(TRUE);
    OnRun();
}

void CScriptDialog::OnAutoStop()
{
    m_timer.stop();
    UpdateAutoMenu(FALSE);
    // Clearing the mode matters when the stop comes during a run: the timer is idle then, and
    // OnRun would otherwise arm it at the end.
    m_nIntervalMode = 0;
}

void CScriptDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kScriptTimer) return;
    // The timer rests while the script runs, so the interval counts from the end of a run: at 5
    // seconds, a script taking 3 starts about every 8.
    m_timer.stop();
    OnRun();
}

void CScriptDialog::OnDropFiles(const std::vector<CString>& files)
{
    if (files.empty() || !IsCreated()) return;
    CKwTextFile file;
    if (file.Open(files.front().GetString(), 0x1 | 0x100) != 1) return;
    // The lines are gathered apart from the box, so a read error leaves the present script
    // untouched.
    CString strText;
    try {
        CString strLine;
        while (file.ReadString(strLine)) strText += strLine + u"\r\n";
    } catch (CFileException* pError) {
        delete pError;
        file.Abort();
        return;
    }
    file.Abort();
    SetScriptText(strText);
}

void CScriptDialog::OnCancel()
{
    // Without the boxes nothing is written; otherwise a second close would replace the stored
    // script with an empty text.
    if (CCptDrawApp* pApp = GetCptDrawApp(); pApp != nullptr && IsCreated()) {
        // A maximized or minimized window stores its normal place, so it reopens at a usable size.
        const QRect rc = isMaximized() || isMinimized() ? normalGeometry() : geometry();
        pApp->WriteProfileInt(kScriptSection, u"Init", 1);
        pApp->WriteProfileInt(kScriptSection, u"Left", rc.left());
        pApp->WriteProfileInt(kScriptSection, u"Top", rc.top());
        // Right is left plus width, not QRect::right(), which is one less: left 100 and width 300
        // store 400, and OnInitDialog gets 300 back.
        pApp->WriteProfileInt(kScriptSection, u"Right", rc.left() + rc.width());
        pApp->WriteProfileInt(kScriptSection, u"Bottom", rc.top() + rc.height());
        pApp->WriteProfileInt(kScriptSection, u"Interval", m_nInterval);
        pApp->WriteProfileString(kScriptSection, u"Text", GetScriptText().GetString());
    }
    DestroyDlg();
}

void CScriptDialog::UpdateAutoMenu(BOOL bRunning) { m_bAutoMenuRunning = bRunning ? TRUE : FALSE; }

CString CScriptDialog::GetScriptText() const
{
    return m_pScriptBox != nullptr ? ScriptCrLfText(m_pScriptBox->toPlainText()) : CString();
}

void CScriptDialog::SetScriptText(const CString& strText)
{
    if (m_pScriptBox != nullptr) m_pScriptBox->setPlainText(ScriptQText(strText));
}

CString CScriptDialog::GetOutputText() const
{
    return m_pOutputBox != nullptr ? ScriptCrLfText(m_pOutputBox->toPlainText()) : CString();
}

int CScriptDialog::ScriptBoxHeight(int nHeight, int nDpiY)
{
    // At 96 dpi a height of 400 gives the script 300, and a height of 1000 gives it 800 with 200
    // left for output. Both rules give 600 at the limit of 800, so the split does not jump there.
    if (nHeight < int(nDpiY / 96.0 * 800)) return nHeight * 3 / 4;
    return nHeight - int(nDpiY / 96.0 * 200);
}

void CScriptDialog::LayoutBoxes()
{
    // Resize events can arrive before the boxes are made or after they are gone.
    if (m_pScriptBox == nullptr || m_pOutputBox == nullptr) return;
    // The menu bar stands above the client area, as a window's menu does.
    const int nBar = m_pMenuBar != nullptr ? m_pMenuBar->sizeHint().height() : 0;
    if (m_pMenuBar != nullptr) m_pMenuBar->setGeometry(0, 0, width(), nBar);
    const int nWidth = width();
    const int nHeight = std::max(0, height() - nBar);
    const QScreen* pScreen = screen();
    const int nDpiY = pScreen != nullptr ? int(pScreen->logicalDotsPerInchY()) : 96;
    const int nScript = ScriptBoxHeight(nHeight, nDpiY);
    m_pScriptBox->setGeometry(0, nBar, nWidth, nScript);
    m_pOutputBox->setGeometry(0, nBar + nScript, nWidth, nHeight - nScript);
}

void CScriptDialog::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    LayoutBoxes();
}

void CScriptDialog::closeEvent(QCloseEvent* pEvent)
{
    // Qt's own closing is refused; OnCancel stores the state and DestroyDlg hides the window.
    pEvent->ignore();
    OnCancel();
}

void CScriptDialog::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData() != nullptr && pEvent->mimeData()->hasUrls()) pEvent->acceptProposedAction();
}

void CScriptDialog::dropEvent(QDropEvent* pEvent)
{
    std::vector<CString> files;
    if (pEvent->mimeData() != nullptr) {
        for (const QUrl& url : pEvent->mimeData()->urls()) {
            // Addresses that are not local files are passed over; the list may end up empty, which
            // OnDropFiles accepts.
            if (!url.isLocalFile()) continue;
            const QString s = url.toLocalFile();
            CString strFile;
            for (QChar ch : s) strFile += char16_t(ch.unicode());
            files.push_back(strFile);
        }
    }
    pEvent->acceptProposedAction();
    OnDropFiles(files);
}

void CScriptDialog::AppendOutput(const char16_t* pszText)
{
    CScriptDialog* pTarget = s_pScriptOutputTarget;
    // Output that arrives with no run in progress, or after the window was closed during its run,
    // is dropped.
    if (pszText == nullptr || pTarget == nullptr || pTarget->m_pOutputBox == nullptr) return;
    CString strText;
    for (const char16_t* p = pszText; *p != 0; ++p) {
        if (*p == u'\n') strText += u"\r\n";
        else strText += *p;
    }
    // textCursor returns a copy, so the text goes in at the end wherever the user's caret stands,
    // and setTextCursor is needed to move the visible caret there.
    QTextCursor cursor = pTarget->m_pOutputBox->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ScriptQText(strText));
    pTarget->m_pOutputBox->setTextCursor(cursor);
}

void AppendScriptOutput(const char16_t* pszText) { CScriptDialog::AppendOutput(pszText); }
