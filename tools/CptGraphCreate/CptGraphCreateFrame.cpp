/*
 * Runs the program from its arguments to its exit code and gives it a window where one is wanted.
 * RunCptGraphCreate settles the mode before a QApplication exists, and in window mode keeps the
 * frame alive around the event loop. Menu items, shortcuts and window messages from outside meet
 * in OnCommand and FrameProc, which pass the chart's own commands on to the view. Frame and view
 * share one application object, whose flags tell closeEvent whether leaving needs a question. The
 * view must exist before the message target, since messages are handed straight to it.
 */
#include "tools/CptGraphCreate/CptGraphCreateFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/CommandLine.h"
#include "platform/FontSetup.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTranslations.h"

namespace {

constexpr UINT kWmCommand = 0x0111;
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 1024;

QString ToQString(const CString& str) { return QString::fromStdU16String(str.str()); }

// A COLORREF holds red in its lowest byte: 0x112233 gives red 0x33, green 0x22 and blue 0x11.
QColor ToQColor(COLORREF cr) { return QColor(cr & 0xFF, (cr >> 8) & 0xFF, (cr >> 16) & 0xFF); }

QFont ToQFont(const CptGraphFont& font)
{
    QFont qfont(QString::fromStdU16String(font.pszFace));
    // Pixels, not points, so the text keeps its size against the form's pixel coordinates whatever
    // the screen's resolution.
    qfont.setPixelSize(font.nHeight);
    qfont.setWeight(QFont::Normal);
    qfont.setStyleHint(QFont::SansSerif);
    return qfont;
}

class CQtMessageBoxHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        const QString strTitle = ToQString(strCaption.IsEmpty() ? CString(CCptGraphCreateApp::kInstanceName) : strCaption);
        // An answer other than Yes, such as closing the box, comes back as IDNO, so a caller may
        // test for IDYES alone.
        if ((nType & MB_TYPEMASK) == MB_YESNO)
            return QMessageBox::question(QApplication::activeWindow(), strTitle, ToQString(strText),
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                       ? IDYES
                       : IDNO;
        // The icon bits are a number, not flags: a warning (0x30) holds the
        // error's bit.
        switch (nType & 0xF0) {
        case MB_ICONERROR: QMessageBox::critical(QApplication::activeWindow(), strTitle, ToQString(strText)); break;
        case MB_ICONWARNING: QMessageBox::warning(QApplication::activeWindow(), strTitle, ToQString(strText)); break;
        default: QMessageBox::information(QApplication::activeWindow(), strTitle, ToQString(strText)); break;
        }
        return IDOK;
    }
};

} // namespace

// ---- The frame ----

CMainFrame::CMainFrame(CCptGraphCreateApp& app) : QMainWindow(nullptr), m_app(app)
{
    // No minimise or maximise box and no sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kFrameWidth, kFrameHeight);
    CString strTitle;
    strTitle.Format(u"%s %s", app.m_strDescription.GetString(), app.m_strFileVersion.GetString());
    setWindowTitle(ToQString(strTitle));
    // The menu and the message target made below both lead to the view, so it comes first. As
    // central widget it is owned by the frame.
    m_pView = new CCptGraphCreateView(app, *this);
    setCentralWidget(m_pView);
    CreateMenu();
    AddAccelerators();
    // Made last: FrameProc calls the view's button handlers without a null test, so a message must
    // not arrive before m_pView is set.
    m_hWnd = KwCreateMessageTarget(CCptGraphCreateApp::kInstanceName, strTitle.GetString(),
                                   [this](HWND, UINT m, WPARAM w, LPARAM l) { return FrameProc(m, w, l); },
                                   KWMT_TOPLEVEL);
}

CMainFrame::~CMainFrame()
{
    // The target's callback holds this frame's pointer, so the target must go before the frame
    // does.
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

void CMainFrame::CreateMenu()
{
    const auto add = [this](QMenu* pMenu, const char16_t* pszText, UINT nID) {
        // The text after a tab shows the key the accelerators give.
        QAction* pAction = pMenu->addAction(QString::fromStdU16String(pszText));
        connect(pAction, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
        return pAction;
    };
    QMenu* pFile = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    add(pFile, u"開く(&O)...\tCtrl+O", ID_FILE_OPEN);
    QMenu* pImport = pFile->addMenu(QStringLiteral("データインポート"));
    // Both import actions are kept with their IDs, so that UpdateImportActions can enable or grey
    // them later.
    m_importActions.emplace_back(ID_IMPORT_LAST, add(pImport, u"前回データ", ID_IMPORT_LAST));
    m_importActions.emplace_back(ID_IMPORT_CSV, add(pImport, u"CSV", ID_IMPORT_CSV));
    // Refreshed as either menu opens, because the answer depends on the document's output path,
    // which can change between two openings.
    connect(pFile, &QMenu::aboutToShow, this, [this] { UpdateImportActions(); });
    connect(pImport, &QMenu::aboutToShow, this, [this] { UpdateImportActions(); });
    pFile->addSeparator();
    add(pFile, u"アプリケーションの終了(&X)", ID_APP_EXIT);
    QMenu* pHelp = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    add(pHelp, u"バージョン情報(&A)...", ID_APP_ABOUT);
}

void CMainFrame::AddAccelerators()
{
    // Accelerator table 128: the open key, the edit keys and the pane keys.
    const struct {
        QKeySequence keys;
        UINT nID;
    } table[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_C), 57634},        {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
        {QKeySequence(Qt::CTRL | Qt::Key_X), 57635},        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), 57635},
        {QKeySequence(Qt::CTRL | Qt::Key_V), 57637},        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},        {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
        {QKeySequence(Qt::Key_F6), 57680},                  {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681},
    };
    for (const auto& entry : table) {
        auto* pAction = new QAction(this);
        pAction->setShortcut(entry.keys);
        // Copied for the lambda, which is called long after this local table is gone.
        const UINT nID = entry.nID;
        connect(pAction, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
        // A shortcut works once its action is added to a widget; the parent given to the
        // constructor settles ownership alone.
        addAction(pAction);
    }
}

void CMainFrame::UpdateImportActions()
{
    for (auto& [nID, pAction] : m_importActions) {
        CCmdUI ui;
        ui.m_nID = nID;
        // The view writes its answer into ui, which is then applied to the menu item.
        if (m_pView != nullptr) m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        pAction->setEnabled(ui.m_bEnabled != FALSE);
    }
}

void CMainFrame::OnCommand(UINT nID)
{
    if (nID == ID_APP_EXIT) {
        // Goes through close(), so that closeEvent can still ask and refuse.
        close();
    } else if (nID == ID_APP_ABOUT) {
        CAboutDlg dlg(m_app, this);
        dlg.exec();
    } else if (m_pView != nullptr) {
        if (nID == ID_IMPORT_LAST || nID == ID_IMPORT_CSV) {
            // A disabled command does not run, from the menu or its keys.
            CCmdUI ui;
            ui.m_nID = nID;
            // Asked afresh, because the item's state dates from the last time its menu opened.
            m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
            if (!ui.m_bEnabled) return;
        }
        m_pView->OnCmdMsg(nID, CN_COMMAND, nullptr);
    }
}

// Takes messages sent to the frame's target. The command is the low word of wParam. IDOK and
// IDCANCEL are tested before the general WM_COMMAND branch, since OnCommand would pass them to the
// view's OnCmdMsg, which does not know them.
LRESULT CMainFrame::FrameProc(UINT nMessage, WPARAM wParam, LPARAM)
{
    if (nMessage == CCptGraphCreateApp::kActivateMessage) {
        Activate();
    } else if (nMessage == kWmCommand && (wParam & 0xFFFF) == static_cast<WPARAM>(IDOK)) {
        m_pView->OnOkButton();
    } else if (nMessage == kWmCommand && (wParam & 0xFFFF) == static_cast<WPARAM>(IDCANCEL)) {
        m_pView->OnCancelButton();
    } else if (nMessage == kWmCommand) {
        OnCommand(static_cast<UINT>(wParam & 0xFFFF));
    } else if (nMessage == WM_CLOSE) {
        close();
    }
    return 0;
}

void CMainFrame::Activate()
{
    if (isMinimized()) showNormal();
    // The last active popup (an open dialog) comes up with the frame.
    QWidget* pPopup = QApplication::activeModalWidget();
    // The frame is raised first and the dialog after it, or the frame would cover the dialog that
    // blocks it.
    raise();
    activateWindow();
    if (pPopup != nullptr && pPopup != this) {
        pPopup->raise();
        pPopup->activateWindow();
    }
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    // The question comes up when a template is loaded and m_bConfirmExit is still set. The view's
    // OK and Cancel handlers clear that flag before they close, so their way out is silent.
    if (m_app.m_bTemplateLoaded && m_app.m_bConfirmExit &&
        KwMessageBox(u"終了してよろしいですか？", CString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        pEvent->ignore();
        return;
    }
    pEvent->accept();
    // A close that comes while a dialog of the run is open (the first
    // template selection) ends the run too, as closing the owner ends its
    // dialogs.
    QCoreApplication::quit();
}

// ---- The version dialog ----

CAboutDlg::CAboutDlg(const CCptGraphCreateApp& app, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(app.m_colors.background));
    palette.setColor(QPalette::WindowText, ToQColor(app.m_colors.white));
    setPalette(palette);
    setAutoFillBackground(true);
    auto* pLayout = new QVBoxLayout(this);
    CString strVersion;
    strVersion.Format(u"%s Version %s", app.m_strDescription.GetString(), app.m_strFileVersion.GetString());
    for (const CString& str : {strVersion, app.m_strLegalCopyright}) {
        auto* pLabel = new QLabel(ToQString(str), this);
        pLabel->setFont(ToQFont(CCptGraphCreateApp::kLargeFont));
        pLayout->addWidget(pLabel);
    }
    auto* pOK = new QPushButton(QStringLiteral("OK"), this);
    pOK->setDefault(true);
    connect(pOK, &QPushButton::clicked, this, &QDialog::accept);
    pLayout->addWidget(pOK, 0, Qt::AlignRight);
}

// ---- The run ----

int RunCptGraphCreate(int argc, char** argv, IKwMessageBoxHost* pBoxes)
{
    KwSetProcessArguments(argc, argv);
    const std::vector<CString>& all = KwGetProcessArguments();
    // Drops the program's name: three entries leave the last two, while one entry or none gives an
    // empty list.
    const std::vector<CString> args(all.size() > 1 ? all.begin() + 1 : all.end(), all.end());
    CCptGraphCreateApp app;
    if (cptgraph::ReadCommandLine(cptgraph::ArgumentText(args)).m_bCommandLine) {
        // No window is made, so no display is needed and no box is shown.
        if (app.InitInstance(args, kw::ProgramFolder()) == CCptGraphCreateApp::Start::CommandLine)
            app.RunCommandLine();
        return app.ExitInstance();
    }

    KwFontSetup();
    QApplication application(argc, argv);
    CKwQtMessagePump pump;
    KwInstallQtTranslations();
    CQtMessageBoxHost qtBoxes;
    KwSetMessageBoxHost(pBoxes != nullptr ? pBoxes : &qtBoxes);
    const CCptGraphCreateApp::Start start = app.InitInstance(args, kw::ProgramFolder());
    int nExit = 0;
    if (start == CCptGraphCreateApp::Start::Gui) {
        QApplication::setFont(ToQFont(CCptGraphCreateApp::kSmallFont));
        // Declared before the frame, so the frame and its view are destroyed while the clipboard
        // is still installed.
        CKwQtClipboardInstall clipboard;
        CMainFrame frame(app);
        frame.show();
        app.AttachWindow(frame.GetFrameHwnd());
        // Queued, so it runs once exec() has started: the first update opens a modal dialog and
        // may ask to close, and a quit before the loop runs would have no effect. With the frame
        // as context the call is dropped if the frame is gone.
        QTimer::singleShot(0, &frame, [&frame] { frame.GetView()->OnInitialUpdate(); });
        QApplication::exec();
        // Taken inside this block, while the frame and its message target still exist.
        nExit = app.ExitInstance();
    } else {
        nExit = app.ExitInstance();
    }
    // qtBoxes is a local object, so the host pointer is cleared before it goes out of scope.
    KwSetMessageBoxHost(nullptr);
    return nExit;
}
