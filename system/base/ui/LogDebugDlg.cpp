#include "system/base/ui/LogDebugDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

#include "platform/MessageTarget.h"

namespace {

constexpr int s_nMaxRows = 30000;

// Columns of the list: title, width in pixels at 96 dots per inch, and
// the characters of the log line shown (count -1: to the end). Column 0
// shows the kind instead. The positions are those of a line with a
// one-digit level.
constexpr struct {
    const char16_t* pszTitle;
    int nWidth;
    int nFirst;
    int nCount;
} s_columns[] = {
    {u"種類", 60, 0, 0},       {u"日付", 70, 0, 10},      {u"時刻", 80, 11, 12},
    {u"ソース", 65, 26, 10},   {u"タイトル", 100, 37, 20}, {u"コメント", 410, 58, -1},
};

// The kind by the level digit at character 24; any other level is shown
// as information.
constexpr int s_nLevelChar = 24;
constexpr struct {
    char16_t chLevel;
    const char16_t* pszKind;
    int nImage;
} s_kinds[] = {
    {u'1', u"警告", 1},
    {u'2', u"エラー", 2},
};
constexpr const char16_t* s_pszInformation = u"情報";

QString FromUtf16(const char16_t* psz) { return QString::fromUtf16(psz); }

class CLogDialog : public QDialog {
public:
    CLogDialog()
        // A caption and a sizing border but no system menu, so there is
        // no close box: the log closes the window, the operator cannot.
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setWindowTitle(FromUtf16(u"ログ出力"));
        setModal(false);

        m_pList = new QTreeWidget(this);
        m_pList->setRootIsDecorated(false);
        m_pList->setUniformRowHeights(true);
        m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_pList->setIconSize(QSize(16, 16));
        m_pList->setColumnCount(static_cast<int>(std::size(s_columns)));
        QStringList titles;
        for (const auto& c : s_columns) titles << FromUtf16(c.pszTitle);
        m_pList->setHeaderLabels(titles);
        const int nDpi = logicalDpiX();
        for (int i = 0; i < static_cast<int>(std::size(s_columns)); ++i)
            m_pList->setColumnWidth(i, s_columns[i].nWidth * nDpi / 96);

        m_icons[0] = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        m_icons[1] = style()->standardIcon(QStyle::SP_MessageBoxWarning);
        m_icons[2] = style()->standardIcon(QStyle::SP_MessageBoxCritical);

        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(m_pList);

        // 547 x 143 dialog units: a quarter of the average character width
        // across, an eighth of the character height down.
        const QFontMetrics fm(font());
        resize(547 * fm.averageCharWidth() / 4, 143 * fm.height() / 8);

        installEventFilter(this);
        m_pList->installEventFilter(this);
    }

    void AddLine(const QString& strLine)
    {
        const int n = m_pList->topLevelItemCount();
        const QChar chLevel = strLine.size() > s_nLevelChar ? strLine.at(s_nLevelChar) : QChar();
        const char16_t* pszKind = s_pszInformation;
        int nImage = 0;
        for (const auto& k : s_kinds) {
            if (chLevel == QChar(k.chLevel)) {
                pszKind = k.pszKind;
                nImage = k.nImage;
            }
        }
        // The line's own CR LF ends it; it is no part of the message.
        QString strText = strLine;
        if (strText.endsWith(QStringLiteral("\r\n"))) strText.chop(2);

        auto* pItem = new QTreeWidgetItem;
        pItem->setText(0, FromUtf16(pszKind));
        pItem->setIcon(0, m_icons[nImage]);
        for (int i = 1; i < static_cast<int>(std::size(s_columns)); ++i)
            pItem->setText(i, strText.mid(s_columns[i].nFirst, s_columns[i].nCount));
        m_pList->insertTopLevelItem(n, pItem);

        if (!m_pList->selectionModel()->hasSelection()) QueueScroll();
        if (n >= s_nMaxRows) delete m_pList->takeTopLevelItem(0);
        update();
    }

protected:
    // Enter and Escape would end a dialog; here they do nothing, whichever
    // child has the focus.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::KeyPress) {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) return true;
        }
        return QDialog::eventFilter(pWatched, pEvent);
    }

    // A window manager may offer closing even without a close box; the
    // window still closes only through the log.
    void closeEvent(QCloseEvent* pEvent) override
    {
        if (pEvent->spontaneous())
            pEvent->ignore();
        else
            QDialog::closeEvent(pEvent);
    }

private:
    // Lines come in bursts (every line a busy program logs between two
    // turns of the event loop), and placing the view lays out every row:
    // the newest row is scrolled into view and painted once per burst,
    // which shows what scrolling and painting per line would. A selected
    // row stops the scrolling, so the operator can read while lines keep
    // arriving.
    void QueueScroll()
    {
        if (m_bScrollQueued) return;
        m_bScrollQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bScrollQueued = false;
                if (!m_pList->selectionModel()->hasSelection()) m_pList->scrollToBottom();
            },
            Qt::QueuedConnection);
    }

    QTreeWidget* m_pList = nullptr;
    QIcon m_icons[3];
    bool m_bScrollQueued = false;
};

} // namespace

struct CLogDebugDlg::CImpl {
    QPointer<CLogDialog> pDialog;
    HWND hWnd = nullptr;
};

CLogDebugDlg::CLogDebugDlg() : m_pImpl(std::make_unique<CImpl>()) {}

CLogDebugDlg::~CLogDebugDlg()
{
    // Lines still queued are dropped and their copies freed with the target.
    if (m_pImpl->hWnd != nullptr) DestroyWindow(m_pImpl->hWnd);
    CLogDialog* pDialog = m_pImpl->pDialog.data();
    // Once the application object is gone, Qt can no longer destroy a
    // widget safely; the process is ending and takes the window with it.
    if (pDialog == nullptr || QCoreApplication::instance() == nullptr) return;
    if (QThread::currentThread() == pDialog->thread())
        delete pDialog;
    else
        pDialog->deleteLater();
}

BOOL CLogDebugDlg::CreateLogWindow()
{
    if (m_pImpl->hWnd != nullptr) return TRUE;
    auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (pApp == nullptr || QThread::currentThread() != pApp->thread()) return FALSE;

    auto* pDialog = new CLogDialog;
    // The procedure runs on this thread and holds only a guarded pointer:
    // a line that arrives when the dialog has gone is freed and dropped.
    HWND hWnd = KwCreateMessageTarget(u"CLogDebugDlg", u"ログ出力",
        [pGuard = QPointer<CLogDialog>(pDialog)](HWND, UINT nMsg, WPARAM wParam, LPARAM) -> LRESULT {
            if (nMsg != WM_APP || wParam == 0) return 0;
            char16_t* pszCopy = reinterpret_cast<char16_t*>(wParam);
            const QString strLine = FromUtf16(pszCopy);
            delete[] pszCopy;
            if (pGuard) pGuard->AddLine(strLine);
            return 0;
        });
    if (hWnd == nullptr) {
        delete pDialog;
        return FALSE;
    }
    m_pImpl->pDialog = pDialog;
    m_pImpl->hWnd = hWnd;
    pDialog->show();
    return TRUE;
}

HWND CLogDebugDlg::GetSafeHwnd() const { return m_pImpl->hWnd; }

namespace {

// Unloading this library closes the window while its code and Qt are
// still there, before the system library's own unload would.
struct CLogWindowUnload {
    ~CLogWindowUnload()
    {
        CVyrLog::CloseLogWindow();
        CVyrLog::SetLogWindowFactory(nullptr);
    }
} s_unload;

} // namespace

void CLogDebugDlg::RegisterFactory()
{
    CVyrLog::SetLogWindowFactory([]() -> CLogDebugWndBase* { return new CLogDebugDlg; });
}
