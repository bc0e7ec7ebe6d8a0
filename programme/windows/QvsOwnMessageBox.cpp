// The library's own message box, for programs that host the library and
// installed no box host: a modal box of the toolkit over the active window,
// with the caller's caption, icon and buttons.

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QThread>

#include <algorithm>
#include <vector>

#include "platform/MessageBox.h"
#include "programme/data/QvsFiles.h"

namespace {

// The title bar's own parts beside the caption (icon, three buttons,
// margins) in the window managers the system runs under.
constexpr int kTitleBarExtra = 160;

QString ToQ(const CString& str) { return QString::fromUtf16(str.GetString(), str.GetLength()); }

struct BUTTON {
    int nAnswer;
    const char16_t* pszText;
    QMessageBox::ButtonRole role;
};

std::vector<BUTTON> ButtonsOf(UINT nType)
{
    const BUTTON ok{IDOK, u"OK", QMessageBox::AcceptRole};
    const BUTTON cancel{IDCANCEL, u"キャンセル", QMessageBox::RejectRole};
    const BUTTON yes{IDYES, u"はい(&Y)", QMessageBox::YesRole};
    const BUTTON no{IDNO, u"いいえ(&N)", QMessageBox::NoRole};
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {{IDRETRY, u"再試行(&R)", QMessageBox::AcceptRole}, cancel};
    default: return {ok};
    }
}

QMessageBox::Icon IconOf(UINT nType)
{
    switch (nType & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int ShowOwnBox(const CString& strText, const CString& strCaption, UINT nType)
{
    // Without a widget application, off its thread or with no screen to
    // show on, nobody could answer: the caller's built-in answer holds.
    auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (pApp == nullptr || QThread::currentThread() != pApp->thread() ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return -1;
    QWidget* pOwner = QApplication::activeModalWidget();
    if (pOwner == nullptr) pOwner = QApplication::activeWindow();
    QMessageBox box(IconOf(nType), strCaption.IsEmpty() ? QApplication::applicationDisplayName() : ToQ(strCaption),
                    ToQ(strText), QMessageBox::NoButton, pOwner);
    box.setWindowModality(Qt::ApplicationModal);
    // A short text makes a narrow box whose title bar cuts the caption: the
    // box is at least as wide as the caption with the title bar's icon and
    // buttons beside it.
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout())) {
        const int nTitle = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarExtra;
        pGrid->addItem(new QSpacerItem(nTitle, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), pGrid->rowCount(), 0, 1,
                       std::max(1, pGrid->columnCount()));
    }
    const std::vector<BUTTON> buttons = ButtonsOf(nType);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const BUTTON& b : buttons)
        answers.emplace_back(box.addButton(QString::fromUtf16(b.pszText), b.role), b.nAnswer);
    box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));
    // Escape and the close box answer Cancel where the box has one; a box
    // without Cancel (Yes/No) takes neither, as the platform's does.
    QAbstractButton* pEscape = nullptr;
    for (const auto& [pButton, nAnswer] : answers)
        if (nAnswer == IDCANCEL || (answers.size() == 1 && nAnswer == IDOK)) pEscape = pButton;
    box.setEscapeButton(pEscape);
    box.exec();
    for (const auto& [pButton, nAnswer] : answers)
        if (box.clickedButton() == pButton) return nAnswer;
    // Closed without a button (the application quitting): the box's last
    // answer, never a "yes" nobody gave.
    return answers.back().second;
}

// Registered when the library loads, as the windows' factory is.
const bool g_bRegistered = (QvsSetOwnMessageBox(&ShowOwnBox), true);

} // namespace
