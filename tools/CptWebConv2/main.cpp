// CptWebConv2: the caption command server. A small window with its journal
// list, minimised after start-up; other programs find it by its mutex and
// window property and send it WM_COPYDATA requests, clients send caption
// command packets where its settings file says it listens.

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "editor/controls/CptDrawListBox.h"
#include "platform/Allocator.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/FontSetup.h"
#include "platform/NamedSync.h"
#include "platform/Process.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/OperatorDisplay.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTranslations.h"
#include "system/base/VyrLog.h"
#include "system/net/SockSv.h"
#include "tools/CptWebConv2/ServerApp.h"
#include "tools/CptWebConv2/ServerDialog.h"

#ifndef KW_CPTWEBCONV2_FILE_VERSION
#define KW_CPTWEBCONV2_FILE_VERSION "1.0.0.0"
#endif

namespace {

// The version and internal name are the build's own; the program carries no
// version block to read them from.
void GetVersionStrings(CString& strVersion, CString& strInternalName)
{
    strVersion = CString(KW_CPTWEBCONV2_FILE_VERSION);
    strInternalName = u"CptWebConv2";
}

// The dialog's list gives its rows the dialog's grey.
class CJournalListBox : public CCptDrawListBox {
public:
    explicit CJournalListBox(QWidget* pParent)
        : CCptDrawListBox(pParent, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED)
    {
        SetDlgCtrlID(1000);
    }

protected:
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override
    {
        if (nCtlColor != CTLCOLOR_LISTBOX) return KW_DEFAULT_BRUSH;
        pDC->SetBkColor(0x555555);
        pDC->SetTextColor(RGB(255, 255, 255));
        return 0x555555;
    }
};

// List box 1000 as the journal shows into it.
class CListTarget : public IJournalList {
public:
    explicit CListTarget(CJournalListBox& list) : m_list(list) {}
    int GetCount() const override { return m_list.GetCount(); }
    void DeleteFirst() override { m_list.DeleteString(0); }
    void Append(const CString& strText) override { m_list.AddString(strText.GetString()); }

private:
    CJournalListBox& m_list;
};

class CCptWebConv2Dlg : public QWidget {
public:
    CCptWebConv2Dlg(CCptWebConv2App& app, CCptWebConv2DlgCore& core) : m_app(app), m_core(core)
    {
        setObjectName("CptWebConv2");
        QFont font(u"Meiryo UI"_qs);
        font.setPointSize(10);
        setFont(font);
        // 318 x 120 dialog units of that font.
        resize(556, 240);
        m_pList = new CJournalListBox(this);
        m_pList->setGeometry(0, 0, width(), height());
        // Journal lines run long; the list scrolls sideways over them.
        m_pList->SetHorizontalExtent(1500);
        m_listTarget = std::make_unique<CListTarget>(*m_pList);

        m_hWnd = KwCreateMessageTarget(
            u"CptWebConv2Dlg", u"ＱＶＯ変換",
            [this](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT { return OnMessage(nMsg, wParam, lParam); },
            KWMT_TOPLEVEL);
        if (m_hWnd != nullptr) SetProp(m_hWnd, CPTWEBCONV2_PROPERTY_NAME, 1);
        // The hidden statics 1002 to 1004: the playout engine's status windows.
        for (HWND& h : m_hStatus)
            h = KwCreateMessageTarget(u"CptWebConv2Static", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    }
    ~CCptWebConv2Dlg() override
    {
        for (HWND h : m_hStatus)
            if (h != nullptr) DestroyWindow(h);
        if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
    }

    // OnInitDialog: false when a channel thread failed.
    bool InitDialog()
    {
        m_core.SetVideoWindow(m_hWnd);
        const bool bAllThreads = m_core.InitDialog(*m_listTarget);
        setWindowTitle(QString::fromStdU16String(m_app.GetTitle().str()));
        if (m_core.Settings().nTimeout > 0) {
            m_watch.setInterval(1000);
            QObject::connect(&m_watch, &QTimer::timeout, [this] { OnTimer(CPTWEBCONV2_TIMER_WATCH); });
            m_watch.start();
        }
        m_drain.setSingleShot(true);
        m_drain.setInterval(10);
        QObject::connect(&m_drain, &QTimer::timeout, [this] { OnTimer(CPTWEBCONV2_TIMER_JOURNAL); });
        m_drain.start();
        return bAllThreads;
    }

    // OnDestroy: the timers stop, then the channels end while this thread
    // goes on answering what their commands send it.
    bool Destroy()
    {
        m_bClosing = true;
        m_watch.stop();
        m_drain.stop();
        return m_core.Destroy([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    }

    // The window manager draws the minimised dialog's icon; the dialog
    // only hands it over.
    QIcon OnQueryDragIcon() const { return QApplication::windowIcon(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_pList->setGeometry(0, 0, width(), height()); }
    // Neither Enter nor Escape closes the dialog.
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        switch (pEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: pEvent->accept(); return;
        default: QWidget::keyPressEvent(pEvent);
        }
    }
    void closeEvent(QCloseEvent* pEvent) override
    {
        pEvent->accept();
        QCoreApplication::quit();
    }

private:
    void OnTimer(int nId)
    {
        if (m_bClosing) return;
        if (nId == CPTWEBCONV2_TIMER_WATCH) {
            if (m_core.OnTimeoutWatch(KwClock().GetTime64())) PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        if (m_core.OnJournalTimer(*m_listTarget) > 0) {
            m_pList->SetTopIndex(m_pList->GetCount() - 1);
            m_pList->update();
        }
        m_drain.start();
    }

    LRESULT OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        switch (nMsg) {
        case WM_COPYDATA: {
            // Nothing new is taken while the channels end.
            if (m_bClosing || lParam == 0) return 0;
            bool bEnd = false;
            const LRESULT nResult =
                m_core.OnCopyData(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam), bEnd);
            if (bEnd) PostQuitMessage(0);
            return nResult;
        }
        case CPTWEBCONV2_MSG_TCPIP: return m_core.OnTcpipReceive(wParam, lParam);
        case CPTWEBCONV2_MSG_JOURNAL: return CCptWebConv2DlgCore::OnJournalLine(*m_listTarget, wParam);
        case CPTWEBCONV2_MSG_VIDEO:
            return LRESULT(m_core.OnVideoConnect(wParam, lParam, m_hStatus[0], m_hStatus[1], m_hStatus[2]));
        case WM_CLOSE:
            close();
            return 0;
        default: return 0;
        }
    }

    CCptWebConv2App& m_app;
    CCptWebConv2DlgCore& m_core;
    CJournalListBox* m_pList = nullptr;
    std::unique_ptr<CListTarget> m_listTarget;
    QTimer m_watch, m_drain;
    HWND m_hWnd = nullptr;
    HWND m_hStatus[3] = {};
    bool m_bClosing = false;
};

} // namespace

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    // The ten channels, the window thread and the log writer do the work
    // that allocates; the connections' threads take in packets, whose
    // large frames have pages of their own. As many arenas as the first
    // serve them all, and what hundreds of connections free is not kept in
    // arenas of their own.
    KwBoundArenas(16);
    // Every connection holds a descriptor; the connection table, not the
    // shell's default, is what bounds them.
    CSockSv::RaiseOpenFileLimit();
    QApplication application(argc, argv);
    KwInstallQtTranslations();
    // The journal list names Meiryo UI: it resolves as in the editor.
    KwFontSetup();
    application.setQuitOnLastWindowClosed(false);
    CKwQtMessagePump pump;
    const CString strProgramPath = argc > 0 ? CString(argv[0]) : CString(u"CptWebConv2");
    CString strVersion, strInternalName;
    GetVersionStrings(strVersion, strInternalName);
    CCptWebConv2App app(kw::ProgramFolder(), strProgramPath, strVersion, strInternalName);
    const CCptWebConv2App::EInstance instance = app.TakeInstance();
    if (instance == CCptWebConv2App::EInstance::running) return 0;
    if (instance == CCptWebConv2App::EInstance::noRoom) {
        // No server runs: the program that started this one must not take
        // its end for one that does. Said on standard error, in the log
        // file and, where an operator can answer it, in a box.
        const CString strMsg = KwTellNamedObjectFolderFull(u"CptWebConv2");
        app.StartUp();
        CVyrLog::AddGlobalLog(2, 0, u"", strMsg, 1);
        if (KwOperatorCanAnswer())
            QMessageBox::critical(nullptr, u"CptWebConv2"_qs, QString::fromStdU16String(strMsg.str()));
        app.End(false);
        return 1;
    }
    app.StartUp();
    bool bJoined = true;
    bool bEngine = false;
    auto pCore = std::make_unique<CCptWebConv2DlgCore>(app);
    {
        CCptWebConv2Dlg dlg(app, *pCore);
        const bool bAllThreads = dlg.InitDialog();
        bEngine = pCore->IsEngineStarted();
        if (bAllThreads)
            dlg.showMinimized();
        else
            dlg.show();
        application.exec();
        dlg.hide();
        bJoined = dlg.Destroy();
    }
    if (!bJoined) {
        // After a time-over a channel stuck in its command must not keep
        // the program from ending: the end is logged and the process goes
        // without waiting for it.
        (void)pCore.release();
        app.End(false);
        std::_Exit(0);
    }
    pCore.reset();
    app.End(bEngine);
    return 0;
}
