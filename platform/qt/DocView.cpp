/*
 * Maps an MFC-like application, document and view framework onto Qt widgets. Opening a file runs
 * from the application through the document manager to a template, which owns the document and
 * builds its child frame and view. A command, whether from the menu, an accelerator or a sent
 * message, reaches the main frame and tries its handlers, the active view, that view's document,
 * the child frame and the application in turn. Closing first asks about unsaved changes, then
 * deletes the views' windows, and the template destroys the document last. Much of the code finds
 * the application and its main window through one shared pointer, which may be null.
 */
#include "platform/qt/DocView.h"

#include "platform/qt/Dialog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Resources.h"
#include "platform/qt/QtMessagePump.h"

namespace {

// Guards the map that Strings() returns. Strings() takes no lock itself, so its callers hold this
// one.
std::mutex s_stringMutex;
// The map is built on first use, so strings can be added from static initialisers, whatever order
// those run in.
std::map<UINT, CString>& Strings()
{
    static std::map<UINT, CString> s_strings;
    return s_strings;
}

// Set by the CWinAppEx constructor and cleared by its destructor. Not owned here; users test it,
// and often its m_pMainWnd, for null.
CWinAppEx* s_pApp = nullptr;

QString ToQ(const CString& s)
{
    return QString::fromUtf16(s.GetString(), s.GetLength());
}

CString FromQ(const QString& s)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

// A string shorter than the tail can't match and is turned away first. For "A.QVO" and ".qvo" the
// last four characters are compared without case, which gives true.
bool EndsWithNoCase(const CString& str, const char16_t* pszTail)
{
    CString tail(pszTail);
    if (str.GetLength() < tail.GetLength()) return false;
    return str.Right(tail.GetLength()).CompareNoCase(pszTail) == 0;
}

// Menu items reach the frame as WM_COMMAND code 0, through the frame's
// own message path, so the frame sees every menu command it logs.
class CMenuOwner : public CWnd {
public:
    // The frame is the Qt parent and so deletes this object. It stays hidden because it only
    // receives commands.
    explicit CMenuOwner(CMDIFrameWndEx* pFrame) : CWnd(pFrame), m_pFrame(pFrame) { hide(); }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override
    {
        // State requests go to UpdateCmdUI, which also disables commands that have no handler. The
        // answer is TRUE even then, since the item's state has been settled.
        if (nCode == CN_UPDATE_COMMAND_UI) {
            m_pFrame->UpdateCmdUI(static_cast<CCmdUI*>(pExtra));
            return TRUE;
        }
        return m_pFrame->OnCommand(MAKEWPARAM(nID, 0), 0);
    }

private:
    CMDIFrameWndEx* m_pFrame;
};

// Key presses go first to the framework windows around the focus widget,
// nearest first, then to the main frame's accelerators.
class CKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress || s_pApp == nullptr || s_pApp->m_pMainWnd == nullptr)
            return QObject::eventFilter(pObject, pEvent);
        // An open pop-up menu runs its own loop and takes its keys itself;
        // the windows under it never see them.
        if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr)
            return QObject::eventFilter(pObject, pEvent);
        // True swallows the key, so the widget never gets it; false lets Qt deliver it as usual.
        // The walk starts at the focus widget, not at pObject, and a null focus widget still
        // leaves the main frame its turn.
        return KwPreTranslateKey(QApplication::focusWidget(), static_cast<QKeyEvent*>(pEvent)) != FALSE;
    }
};

// The MDI frame a widget lives in; null outside one.
CMDIFrameWndEx* FrameOf(QWidget* pWidget)
{
    // The search begins with the widget itself, so a frame passed in finds itself.
    for (QWidget* p = pWidget; p != nullptr; p = p->parentWidget())
        if (auto* pFrame = dynamic_cast<CMDIFrameWndEx*>(p)) return pFrame;
    return nullptr;
}

}  // namespace

// Turns a Qt key press into a key message and offers it up the parent chain from pStart, then to
// the main frame, then to Ctrl+F4 and the accelerators. TRUE means someone took the key and Qt
// must not deliver it.
BOOL KwPreTranslateKey(QWidget* pStart, QKeyEvent* pKey)
{
    if (s_pApp == nullptr || s_pApp->m_pMainWnd == nullptr) return FALSE;
    const UINT nVirtKey = KwVirtualKeyFromQt(pKey->key(), (pKey->modifiers() & Qt::KeypadModifier) != 0);
    // A key without a virtual-key code is left to Qt before any modifier state is touched.
    if (nVirtKey == 0)
        return FALSE;
    CMDIFrameWndEx* pFrame = s_pApp->m_pMainWnd;
    // Whoever takes the key may ask which modifiers are held.
    KwSetKeyState(0x10, (pKey->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    // The modifier states are written on each translated key, held or not, so one released since
    // the last key doesn't linger. KwOfferKeyToFrame reads the same states.
    KwSetKeyState(0x11, (pKey->modifiers() & Qt::ControlModifier) ? 1 : 0);
    KwSetKeyState(0x12, (pKey->modifiers() & Qt::AltModifier) ? 1 : 0);
    // One message is built and shown to each window in turn. An auto-repeated key with Alt held
    // and a count of 1 gets lParam 1 + 0x20000000 + 0x40000000 = 0x60000001.
    MSG msg{};
    msg.hwnd = pFrame->GetFrameHwnd();
    msg.message = (pKey->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = nVirtKey;
    // The repeat count, the context bit (Alt held) and the previous-state
    // bit (auto-repeat), as a key message carries them.
    msg.lParam = static_cast<LPARAM>(std::clamp(pKey->count(), 1, 0xFFFF))
                 | ((pKey->modifiers() & Qt::AltModifier) ? (LPARAM(1) << 29) : 0)
                 | (pKey->isAutoRepeat() ? (LPARAM(1) << 30) : 0);
    // A modal window's keys go to it and its own children only, as its
    // modal loop gives them: never to the windows that own it (a pane page
    // that keeps Enter from itself would keep it from its own prompts too),
    // nor to the frame's accelerators.
    const QWidget* pModal = QApplication::activeModalWidget();
    for (QWidget* p = pStart; p != nullptr; p = p->parentWidget()) {
        if (auto* pDialog = dynamic_cast<CDialogEx*>(p)) {
            const BOOL bTaken = pDialog->PreTranslateMessage(&msg);
            // This result is tested before the plain truth test because it ends the walk but
            // returns FALSE: the focused control gets the key, and no outer window or accelerator
            // does.
            if (bTaken == KW_KEY_TO_CONTROL) return FALSE;
            if (bTaken) return TRUE;
        }
        if (auto* pView = dynamic_cast<CView*>(p); pView && pView->PreTranslateMessage(&msg)) return TRUE;
        if (auto* pChild = dynamic_cast<CMDIChildWndEx*>(p); pChild && pChild->PreTranslateMessage(&msg)) return TRUE;
        // The test stands after the offers, so the modal window itself has had its chance before
        // the walk ends.
        if (p == pModal) return FALSE;
        // The frame gets the message once, below, so the walk stops here rather than going on to
        // its parents.
        if (p == pFrame) break;
    }
    if (pFrame->PreTranslateMessage(&msg))
        return TRUE;
    // Built in the form of ACCEL::fVirt so that it can be compared directly. Ctrl+Shift+S gives
    // FVIRTKEY | FSHIFT | FCONTROL, that is 1 + 4 + 8 = 13.
    BYTE fMods = FVIRTKEY;
    if (pKey->modifiers() & Qt::ShiftModifier) fMods |= FSHIFT;
    if (pKey->modifiers() & Qt::ControlModifier) fMods |= FCONTROL;
    if (pKey->modifiers() & Qt::AltModifier) fMods |= FALT;
    // The MDI system key: Ctrl+F4 closes the active child as its close box
    // does, before the frame's own accelerators.
    if (nVirtKey == KW_VK_F4 && fMods == (FVIRTKEY | FCONTROL)) {
        if (CMDIChildWndEx* pChild = pFrame->MDIGetActive()) {
            // Closing the sub-window closes the child inside it, whose closeEvent posts the real
            // close. The key counts as taken even if the user then refuses. With no active child,
            // Ctrl+F4 goes on to the accelerators.
            if (pChild->GetSubWindow() != nullptr) pChild->GetSubWindow()->close();
            else pChild->close();
            return TRUE;
        }
    }
    return pFrame->TranslateAccelerator(nVirtKey, fMods) != FALSE;
}

// ---- String table ----

BOOL KwLoadString(UINT nID, CString& str)
{
    // The lock covers the copy as well as the search. An unknown ID empties str and gives FALSE,
    // while a known but empty string gives TRUE.
    std::lock_guard lock(s_stringMutex);
    const auto it = Strings().find(nID);
    str = it == Strings().end() ? CString() : it->second;
    return it != Strings().end();
}

// An unknown ID and an empty string look alike here; use the other overload to tell them apart.
CString KwLoadString(UINT nID)
{
    CString str;
    KwLoadString(nID, str);
    return str;
}

void KwAddStrings(std::initializer_list<std::pair<UINT, const char16_t*>> strings)
{
    std::lock_guard lock(s_stringMutex);
    // A later string with the same ID replaces the earlier one, so the order of the calls matters.
    for (const auto& [nID, psz] : strings) Strings()[nID] = psz;
}

// ---- Commands ----

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra) { return DispatchCmdMap(nID, nCode, pExtra); }

// A single command is stored as a range with equal ends, and the wrapper drops the ID that range
// handlers receive.
void CCmdTarget::OnCommand(UINT nID, std::function<void()> fn)
{
    m_commandMap.push_back({nID, nID, [fn = std::move(fn)](UINT) { fn(); }, nullptr});
}

// Both ends of the range are included, and fn is told which ID was chosen.
void CCmdTarget::OnCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> fn)
{
    m_commandMap.push_back({nFirst, nLast, std::move(fn), nullptr});
}

void CCmdTarget::OnUpdateCommandUI(UINT nID, std::function<void(CCmdUI*)> fn)
{
    // This entry has no command function, so it doesn't make the command count as handled when a
    // probe asks.
    m_commandMap.push_back({nID, nID, nullptr, std::move(fn)});
}

// Entries are tried in the order they were added and the first fitting one wins. If a range 100 to
// 109 is added before a single entry for 105, command 105 goes to the range.
BOOL CCmdTarget::DispatchCmdMap(UINT nID, int nCode, void* pExtra)
{
    for (const KW_CMDMAP_ENTRY& entry : m_commandMap) {
        if (nID < entry.nID || nID > entry.nLastID)
            continue;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            // Command and update handlers for one ID sit in separate entries, so an entry without
            // an update function is passed over, not taken as the answer.
            if (!entry.fnUpdate) continue;
            entry.fnUpdate(static_cast<CCmdUI*>(pExtra));
            return TRUE;
        }
        // A probe reports that a command handler exists without running it; UpdateCmdUI relies on
        // this.
        if (nCode == KW_CN_PROBE && entry.fnCommand)
            return TRUE;
        if (nCode == CN_COMMAND && entry.fnCommand) {
            entry.fnCommand(nID);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Documents ----

CDocument::~CDocument()
{
    // The views are not deleted here. Clearing their link keeps a later view destructor from
    // calling RemoveView on a dead document.
    for (CView* pView : m_views) pView->m_pDocument = nullptr;
}

void CDocument::SetPathName(const CString& strPath, BOOL)
{
    m_strPathName = strPath;
    // Either kind of slash may come last, and ReverseFind gives -1 when there is none. In
    // "C:\a/b.qvo" the slashes are at 2 and 4, so the title starts at 5: "b.qvo". A bare name
    // gives Mid(0), the whole of it.
    const int nSlash = std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u'\\'));
    SetTitle(strPath.Mid(nSlash + 1));
}

void CDocument::SetTitle(const CString& strTitle)
{
    m_strTitle = strTitle;
    for (CView* pView : m_views) {
        CMDIChildWndEx* pFrame = pView->GetParentFrame();
        // A view that isn't yet inside a sub-window has no caption to set. The template adds the
        // child frame before it names the document for this reason.
        if (pFrame == nullptr || pFrame->GetSubWindow() == nullptr) continue;
        pFrame->GetSubWindow()->setWindowTitle(ToQ(strTitle));
        if (CMDIFrameWndEx* pMain = FrameOf(pFrame->GetSubWindow()); pMain && pMain->MDIGetActive() == pFrame)
            pMain->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::AddView(CView* pView)
{
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    // The link is cut on both sides before the notice goes out. OnChangedViewList may destroy this
    // document, so nothing here may use a member after that call.
    std::erase(m_views, pView);
    if (pView->m_pDocument == this) pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // Losing the last view closes a document only if it deletes itself and belongs to a template.
    // OnCloseDocument turns m_bAutoDelete off for its own loop so that this test fails there.
    if (m_views.empty() && m_bAutoDelete && m_pDocTemplate != nullptr) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CCmdTarget* pHint)
{
    // Works on a copy, so a view may join or leave the list during OnUpdate. The copy holds plain
    // pointers, so no view still to be updated may be deleted meanwhile. A null sender updates
    // every view.
    const std::vector<CView*> views = m_views;
    for (CView* pView : views)
        if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    // A new document has no path until one is set, and DoFileSave refuses to save without one.
    m_strPathName.Empty();
    m_bModified = FALSE;
    return TRUE;
}

// Reads nothing and ignores the name; the template sets the path itself once this has returned
// TRUE.
BOOL CDocument::OnOpenDocument(const char16_t*)
{
    m_bModified = FALSE;
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char16_t*)
{
    m_bModified = FALSE;
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // The views go one by one; the document must outlive the last of them.
    const BOOL bAutoDelete = m_bAutoDelete;
    // With the flag left on, removing the last view would call OnCloseDocument again from within
    // this loop.
    m_bAutoDelete = FALSE;
    // RemoveView edits m_views, so the loop needs its own copy.
    const std::vector<CView*> views = m_views;
    for (CView* pView : views) {
        CMDIChildWndEx* pFrame = pView->GetParentFrame();
        // The view is detached before its window goes, so its destructor finds no document to call
        // back. Deleting the sub-window takes the child frame and the view with it, as its Qt
        // children.
        RemoveView(pView);
        if (pFrame && pFrame->GetSubWindow()) delete pFrame->GetSubWindow();
        else if (pFrame) delete pFrame;
        else delete pView;
    }
    // Matters for a document without a template, which lives on after this call.
    m_bAutoDelete = bAutoDelete;
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);   // destroys this document
}

// The answer says whether closing may go on: TRUE if nothing was modified, the save worked or the
// user chose No; FALSE on Cancel or a failed save.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString strName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    // The question names the caption, not its state: a title that shows
    // the modified mark ("新規.qvo* ") is named without it.
    if (m_strPathName.IsEmpty()) {
        // Trailing blanks go first because the mark is looked for only in the last character:
        // "無題1* " becomes "無題1*", then "無題1".
        strName.TrimRight();
        if (!strName.IsEmpty() && strName[strName.GetLength() - 1] == u'*')
            strName = strName.Left(strName.GetLength() - 1);
    }
    CString strPrompt;
    strPrompt.Format(u"%s への変更を保存しますか?", strName.GetString());
    switch (AfxMessageBox(strPrompt.GetString(), MB_YESNOCANCEL)) {
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
    default: return FALSE;
    }
}

BOOL CDocument::DoFileSave()
{
    // With no path there is nowhere to write. FALSE makes SaveModified fail too, which stops the
    // close rather than dropping the changes.
    if (m_strPathName.IsEmpty())
        return FALSE;
    return OnSaveDocument(m_strPathName.GetString());
}

BOOL CDocument::CanCloseFrame(CMDIChildWndEx*) { return SaveModified(); }

// ---- Views and child frames ----

CView::CView(QWidget* pParent) : CWnd(pParent) {}

CView::~CView()
{
    // A view deleted on its own leaves its document's list, which may close the document if it was
    // the last. When OnCloseDocument deletes the view, the pointer is already null.
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CMDIChildWndEx* CView::GetParentFrame() const
{
    // Gives null until the view has been placed inside a child frame.
    for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* pFrame = dynamic_cast<CMDIChildWndEx*>(p)) return pFrame;
    return nullptr;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The view comes before its document, so its handler wins when both know the command.
    if (m_cmdTarget.OnCmdMsg(nID, nCode, pExtra)) return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra);
}

void CView::OnUpdate(CView*, LPARAM, CCmdTarget*) { Invalidate(); }

CMDIChildWndEx::CMDIChildWndEx(QWidget* pParent) : CWnd(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
}

CMDIChildWndEx::~CMDIChildWndEx() = default;

void CMDIChildWndEx::MDIActivate()
{
    if (m_pSubWindow == nullptr) return;
    if (CMDIFrameWndEx* pFrame = FrameOf(m_pSubWindow)) {
        pFrame->ActivateSubWindow(m_pSubWindow);
        // Menu and title are set here as well as on the activation signal: while the tab area is
        // hidden, ActivateSubWindow only records the child and no signal follows.
        pFrame->SyncMenuBar(this);
        pFrame->OnUpdateFrameTitle(TRUE);
    } else if (m_pSubWindow->mdiArea() != nullptr) {
        m_pSubWindow->mdiArea()->setActiveSubWindow(m_pSubWindow);
    }
}

void CMDIChildWndEx::ActivateFrame(int nCmdShow)
{
    if (m_pSubWindow == nullptr) {
        show();
        return;
    }
    // -1 asks the frame to choose the state. The previously active child has to be read before
    // MDIActivate below makes this one active.
    if (nCmdShow == -1) {
        // Tabs show every child filling the area; without them a child
        // follows the one active before it, or its own style.
        const QMdiArea* pArea = m_pSubWindow->mdiArea();
        const CMDIFrameWndEx* pFrame = FrameOf(m_pSubWindow);
        const CMDIChildWndEx* pBefore = pFrame ? pFrame->MDIGetActive() : nullptr;
        const bool bMaximized = (pArea && pArea->viewMode() == QMdiArea::TabbedView) || (GetStyle() & WS_MAXIMIZE) ||
                                (pBefore && pBefore != this && pBefore->m_pSubWindow && pBefore->m_pSubWindow->isMaximized());
        nCmdShow = bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    if (nCmdShow == SW_SHOWMAXIMIZED) m_pSubWindow->showMaximized();
    else m_pSubWindow->showNormal();
    MDIActivate();
}

void CMDIChildWndEx::closeEvent(QCloseEvent* pEvent)
{
    // The sub-window closes only as the document lets it, and CloseFrame
    // deletes it: neither may happen inside its own close event.
    pEvent->ignore();
    // Further close requests are dropped while one is waiting, so the user isn't asked twice for
    // the same click.
    if (m_bClosePosted) return;
    m_bClosePosted = true;
    QPointer<CMDIChildWndEx> pGuard(this);
    QMetaObject::invokeMethod(
        this,
        [pGuard] {
            if (pGuard == nullptr) return;
            // Cleared before CloseFrame runs, so that a refused close can be asked for again.
            pGuard->m_bClosePosted = false;
            pGuard->CloseFrame();
        },
        Qt::QueuedConnection);
}

BOOL CMDIChildWndEx::CloseFrame()
{
    CDocument* pDoc = GetActiveDocument();
    // The last view takes the whole document with it, after the user has agreed. OnCloseDocument
    // deletes this frame, so no member may be used afterwards. With other views left, only this
    // window goes and nothing is asked.
    if (pDoc != nullptr && pDoc->GetViews().size() <= 1) {
        if (!pDoc->CanCloseFrame(this)) return FALSE;
        pDoc->OnCloseDocument();
        return TRUE;
    }
    if (m_pSubWindow) delete m_pSubWindow;
    else delete this;
    return TRUE;
}

// ---- Templates ----

CDocTemplate::CDocTemplate(UINT nIDResource, DocFactory fnDoc, FrameFactory fnFrame, ViewFactory fnView)
    : m_nIDResource(nIDResource), m_fnDoc(std::move(fnDoc)), m_fnFrame(std::move(fnFrame)), m_fnView(std::move(fnView))
{
}

// The documents must close while the template is still whole, since each calls RemoveDocument on
// it.
CDocTemplate::~CDocTemplate() { CloseAllDocuments(); }

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char16_t* pszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    const CString strPath(pszPathName);
    for (const auto& pDoc : m_docs) {
        // The comparison is exact, so another spelling of the same path counts as a different
        // file. Untitled documents have an empty path and are passed over.
        if (!pDoc->GetPathName().IsEmpty() && pDoc->GetPathName() == strPath) {
            rpDocMatch = pDoc.get();
            return yesAlreadyOpen;
        }
    }
    // The extension is compared without case. Any other name still gets a foreign match, so a
    // template can be chosen for it.
    return EndsWithNoCase(strPath, u".qvo") ? yesAttemptNative : yesAttemptForeign;
}

CDocument* CDocTemplate::OpenDocumentFile(const char16_t* pszPathName, BOOL bAddToMRU, BOOL bMakeVisible)
{
    std::unique_ptr<CDocument> pOwned(m_fnDoc());
    CDocument* pDoc = pOwned.get();
    pDoc->m_pDocTemplate = this;
    // The template owns the document from here on, before anything can fail; the failure path
    // below destroys it through OnCloseDocument and RemoveDocument.
    m_docs.push_back(std::move(pOwned));

    CMDIChildWndEx* pFrame = m_fnFrame ? m_fnFrame() : nullptr;
    CView* pView = m_fnView ? m_fnView() : nullptr;
    if (pView != nullptr) {
        pDoc->AddView(pView);
        if (pFrame != nullptr) {
            pView->setParent(pFrame);
            pFrame->layout()->addWidget(pView);
            pView->show();   // a reparented widget starts hidden
            pFrame->m_pView = pView;
        }
    }
    // The child joins the main frame before the document is loaded, so that SetTitle finds a
    // sub-window to caption.
    if (pFrame != nullptr && s_pApp != nullptr && s_pApp->m_pMainWnd != nullptr)
        s_pApp->m_pMainWnd->AddChild(pFrame);

    BOOL bOk;
    if (pszPathName == nullptr) {
        bOk = pDoc->OnNewDocument();
        if (bOk) {
            CString strTitle;
            // The counter moves only when a new document succeeds, so a failed attempt uses up no
            // number. The first title is "無題1".
            strTitle.Format(u"無題%d", ++m_nUntitled);
            pDoc->SetTitle(strTitle);
        }
    } else {
        bOk = pDoc->OnOpenDocument(pszPathName);
        if (bOk) pDoc->SetPathName(pszPathName, bAddToMRU);
    }
    if (!bOk) {
        // This destroys the document together with its view and frame, so none of the local
        // pointers may be used afterwards.
        pDoc->OnCloseDocument();
        return nullptr;
    }
    // The first update comes after loading, so the view finds a filled document, and before the
    // child is activated.
    if (pView != nullptr) pView->OnInitialUpdate();
    if (pFrame != nullptr && bMakeVisible) pFrame->ActivateFrame();
    return pDoc;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // Erasing the owning pointer destroys the document. A caller inside the document must not
    // touch it afterwards.
    std::erase_if(m_docs, [pDoc](const auto& p) { return p.get() == pDoc; });
}

// The loop ends only because OnCloseDocument takes each document out of m_docs; an override that
// left it there would never let it finish. Unsaved changes aren't asked about here, so
// SaveAllModified has to run first.
void CDocTemplate::CloseAllDocuments()
{
    while (!m_docs.empty()) m_docs.back()->OnCloseDocument();
}

// ---- Document manager ----

CDocManager::~CDocManager() = default;

// The manager takes ownership, so the template must come from new. Order counts: OnFileNew uses
// the first template, and equal matches go to the earlier one.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

CDocument* CDocManager::OpenDocumentFile(const char16_t* pszFileName, BOOL bAddToMRU)
{
    CDocTemplate* pBest = nullptr;
    CDocument* pOpen = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    for (const auto& pTemplate : m_templates) {
        CDocument* pMatch = nullptr;
        const auto match = pTemplate->MatchDocType(pszFileName, pMatch);
        // This needs the Confidence values to rank from weakest to strongest. Being strictly
        // greater keeps the first of two equal templates.
        if (match > best) { best = match; pBest = pTemplate.get(); }
        if (match == CDocTemplate::yesAlreadyOpen) { pOpen = pMatch; break; }
    }
    // A file that is already open isn't read again; its first view's window is brought forward
    // instead.
    if (pOpen != nullptr) {
        if (!pOpen->GetViews().empty())
            if (CMDIChildWndEx* pFrame = pOpen->GetViews().front()->GetParentFrame()) pFrame->MDIActivate();
        return pOpen;
    }
    if (pBest == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBest->OpenDocumentFile(pszFileName, bAddToMRU);
}

void CDocManager::OnFileNew()
{
    if (m_templates.empty()) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    m_templates.front()->OpenDocumentFile(nullptr);
}

BOOL CDocManager::DoPromptFileName(CString& strFileName, UINT nIDSTitle)
{
    QWidget* pParent = s_pApp && s_pApp->m_pMainWnd ? s_pApp->m_pMainWnd : nullptr;
    const QString strFile = QFileDialog::getOpenFileName(pParent, ToQ(KwLoadString(nIDSTitle)), QString(),
                                                         QString(), nullptr, QFileDialog::ReadOnly);
    // An empty name means the user cancelled, and strFileName is then left as it was.
    if (strFile.isEmpty()) return FALSE;
    strFileName = FromQ(strFile);
    return TRUE;
}

void CDocManager::OnFileOpen()
{
    CString strFile;
    if (DoPromptFileName(strFile, AFX_IDS_OPENFILE) && s_pApp != nullptr)
        s_pApp->OpenDocumentFile(strFile.GetString());
}

std::vector<CDocument*> CDocManager::GetDocuments() const
{
    std::vector<CDocument*> docs;
    for (const auto& pTemplate : m_templates)
        for (const auto& pDoc : pTemplate->GetDocuments()) docs.push_back(pDoc.get());
    return docs;
}

BOOL CDocManager::SaveAllModified()
{
    // Stops at the first refusal. Documents saved before it stay saved, and none has been closed
    // yet.
    for (CDocument* pDoc : GetDocuments())
        if (!pDoc->SaveModified()) return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments()
{
    for (const auto& pTemplate : m_templates) pTemplate->CloseAllDocuments();
}

// ---- Main frame ----

CMDIFrameWndEx::CMDIFrameWndEx() : CWnd(nullptr)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainWindow = new QMainWindow(this, Qt::Widget);
    // QMainWindow adds the window flag whatever it is given; inside the
    // frame it is a child.
    m_pMainWindow->setWindowFlags(Qt::Widget);
    m_pMdiArea = new QMdiArea(m_pMainWindow);
    m_pMdiArea->setViewMode(QMdiArea::TabbedView);
    m_pMdiArea->setTabsClosable(true);
    m_pMainWindow->setCentralWidget(m_pMdiArea);
    pLayout->addWidget(m_pMainWindow);
    // Messages sent to this handle end up in FrameProc. The callback holds this frame's pointer,
    // so the destructor has to destroy the handle.
    m_hWndFrame = KwCreateMessageTarget(u"CptBoardFrame", nullptr,
                                        [this](HWND, UINT m, WPARAM w, LPARAM l) { return FrameProc(m, w, l); },
                                        KWMT_TOPLEVEL);
    QObject::connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* pSub) {
        // Nothing is active while another window has the focus or the last
        // child closes: the child stays the frame's active one, and the
        // frame's menu returns once the last child is gone.
        if (pSub == nullptr) return;
        m_pLastActive = pSub;
        SyncMenuBar(dynamic_cast<CMDIChildWndEx*>(pSub->widget()));
        OnUpdateFrameTitle(TRUE);
    });
    // OnAboutToWait runs each time the event loop has nothing left to do and is about to sleep.
    if (QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnAboutToWait(); });
}

CMDIFrameWndEx::~CMDIFrameWndEx()
{
    // The tab area and its children outlive this part of the frame while
    // the window is torn down: their signals must not reach it.
    QObject::disconnect(m_pMdiArea, nullptr, this, nullptr);
    for (QMdiSubWindow* pSub : m_pMdiArea->subWindowList()) QObject::disconnect(pSub, nullptr, this, nullptr);
    if (m_hWndFrame != nullptr) DestroyWindow(m_hWndFrame);
    // Code that runs after the frame is gone then finds no main window instead of a dead one.
    if (s_pApp != nullptr && s_pApp->m_pMainWnd == this) s_pApp->m_pMainWnd = nullptr;
}

BOOL CMDIFrameWndEx::LoadFrame(UINT nIDResource, DWORD dwStyle)
{
    ModifyStyle(0, dwStyle);
    m_nIDResource = nIDResource;
    ShowMenuBar(nIDResource);
    // Without a string for this ID the window title stays as it is, and loading still succeeds.
    if (KwLoadString(nIDResource, m_strFrameTitle)) setWindowTitle(ToQ(m_strFrameTitle));
    return TRUE;
}

void CMDIFrameWndEx::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CString strText = m_strFrameTitle;
    const CMDIChildWndEx* pChild = MDIGetActive();
    if (const CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr; bAddToTitle && pDoc) {
        // For a frame titled "App" and a document "a.qvo", the prefix style gives "a.qvo - App"
        // and the other "App - a.qvo".
        if (GetStyle() & FWS_PREFIXTITLE) strText = pDoc->GetTitle() + u" - " + m_strFrameTitle;
        else strText = m_strFrameTitle + u" - " + pDoc->GetTitle();
    }
    setWindowTitle(ToQ(strText));
}

void CMDIFrameWndEx::ActivateSubWindow(QMdiSubWindow* pSub)
{
    if (pSub == nullptr || !m_pMdiArea->subWindowList().contains(pSub)) return;
    // Recorded even while the area is hidden, so that PostActivateLast can activate it once the
    // frame is shown.
    m_pLastActive = pSub;
    if (!m_pMdiArea->isVisible()) return;   // the frame's first show activates it
    m_pMdiArea->setActiveSubWindow(pSub);
    if (m_pMdiArea->activeSubWindow() == pSub || !(pSub->windowState() & Qt::WindowActive)) return;
    // A sub-window that became visible with a hidden area keeps Qt's active
    // mark without being the area's active one, and then refuses every
    // activation; a deactivation clears the mark.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(pSub, &deactivate);
    m_pMdiArea->setActiveSubWindow(pSub);
}

void CMDIFrameWndEx::PostActivateLast()
{
    // Queued so that the show or activation event in progress is finished first. A child that has
    // become active by then is left alone.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pLastActive != nullptr && m_pMdiArea->activeSubWindow() == nullptr) ActivateSubWindow(m_pLastActive);
            OnUpdateFrameTitle(TRUE);
        },
        Qt::QueuedConnection);
}

void CMDIFrameWndEx::showEvent(QShowEvent* pEvent)
{
    CWnd::showEvent(pEvent);
    PostActivateLast();
}

bool CMDIFrameWndEx::event(QEvent* pEvent)
{
    // The tab area forgets its active child when the window is activated
    // before any child was; the frame's is brought back.
    if (pEvent->type() == QEvent::WindowActivate) PostActivateLast();
    return CWnd::event(pEvent);
}

BOOL CMDIFrameWndEx::SaveAndCloseAllDocuments()
{
    if (s_pApp == nullptr || s_pApp->m_pMainWnd != this || s_pApp->m_pDocManager == nullptr) return TRUE;
    // Every document is asked about before any is closed, so a Cancel leaves them all open.
    if (!s_pApp->m_pDocManager->SaveAllModified()) return FALSE;
    s_pApp->m_pDocManager->CloseAllDocuments();
    return TRUE;
}

void CMDIFrameWndEx::OnClose()
{
    if (SaveAndCloseAllDocuments()) m_bCloseAccepted = true;
}

void CMDIFrameWndEx::closeEvent(QCloseEvent* pEvent)
{
    // The flag starts false, and only an OnClose that sets it lets the window close; an override
    // that does nothing refuses.
    m_bCloseAccepted = false;
    OnClose();
    if (m_bCloseAccepted) pEvent->accept();
    else pEvent->ignore();
}

void CMDIFrameWndEx::SyncMenuBar(const CMDIChildWndEx* pChild)
{
    if (m_nIDResource == 0) return;   // no frame menu loaded yet
    const CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
    UINT nIDMenu = m_nIDResource;
    std::vector<CKwMenuItem> probe;
    // The document's menu is used only if one exists under its template's ID; otherwise the
    // frame's own menu stays. The probe list serves only this test.
    if (pDoc && pDoc->GetDocTemplate() && KwFindMenu(pDoc->GetDocTemplate()->GetResourceID(), probe))
        nIDMenu = pDoc->GetDocTemplate()->GetResourceID();
    if (nIDMenu != m_nIDMenuShown) ShowMenuBar(nIDMenu);
}

void CMDIFrameWndEx::ShowMenuBar(UINT nIDMenu)
{
    CMenu menu;
    if (!menu.LoadMenu(nIDMenu)) return;
    // OnResetMenu gets the loaded menu before the Qt bar is filled, so its changes show up on the
    // bar.
    OnResetMenu(nIDMenu, &menu);
    auto* pBar = dynamic_cast<CMFCMenuBar*>(m_pMainWindow->menuWidget());
    // A bar the frame installed itself may not have built its menu yet.
    if (pBar != nullptr && pBar->GetMenuBar() == nullptr && !pBar->CreateFromMenu(nIDMenu)) return;
    if (pBar == nullptr) {
        pBar = new CMFCMenuBar(this);
        if (!pBar->CreateFromMenu(nIDMenu)) {
            delete pBar;
            return;
        }
        pBar->SetRouteCommandsViaFrame(FALSE);
        // Commands go to this owner, which passes them to OnCommand, so they take the frame's
        // message path rather than a direct call.
        pBar->SetOwner(new CMenuOwner(this));
        m_pMainWindow->setMenuWidget(pBar);
    }
    KwFillQtMenu(pBar->GetMenuBar(), menu.GetItems(), KwMenuHooksFor(this));
    // Recorded only after the bar was filled, so SyncMenuBar tries again after a failed load.
    m_nIDMenuShown = nIDMenu;
}

CMDIChildWndEx* CMDIFrameWndEx::MDIGetActive() const
{
    const QList<QMdiSubWindow*> subs = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt's active child comes first, then the last one recorded if it is still in the area, then
    // the most recently activated. The result is null if there are no children.
    QMdiSubWindow* pSub = m_pMdiArea->activeSubWindow();
    if (pSub == nullptr && m_pLastActive != nullptr && subs.contains(m_pLastActive)) pSub = m_pLastActive;
    if (pSub == nullptr && !subs.isEmpty()) pSub = subs.last();
    return pSub ? dynamic_cast<CMDIChildWndEx*>(pSub->widget()) : nullptr;
}

void CMDIFrameWndEx::AddChild(CMDIChildWndEx* pChild)
{
    QMdiSubWindow* pSub = m_pMdiArea->addSubWindow(pChild);
    pSub->setAttribute(Qt::WA_DeleteOnClose);
    pChild->show();   // made without a parent, it would stay hidden in its sub-window
    pChild->m_pSubWindow = pSub;
    SyncMenuBar(pChild);
    // The signal comes while the sub-window is being destroyed. Queuing the update lets the area
    // drop it first, so MDIGetActive can't return it.
    QObject::connect(pSub, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                SyncMenuBar(MDIGetActive());
                OnUpdateFrameTitle(TRUE);
            },
            Qt::QueuedConnection);
    });
}

void CMDIFrameWndEx::OnMessage(UINT nMessage, MessageHandler fn) { m_messageMap.emplace_back(nMessage, std::move(fn)); }

LRESULT CMDIFrameWndEx::FrameProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Registered handlers come before the defaults, so one for WM_COMMAND or WM_CLOSE replaces the
    // frame's own treatment. The first one registered for a message wins.
    for (const auto& [nID, fn] : m_messageMap)
        if (nID == nMessage) return fn(wParam, lParam);
    if (nMessage == WM_COMMAND) return OnCommand(wParam, lParam);
    if (nMessage == WM_CLOSE) close();
    return 0;
}

BOOL CMDIFrameWndEx::OnCommand(WPARAM wParam, LPARAM)
{
    // Only the low word, the ID, is used. Menu items (code 0) and accelerators (code 1) therefore
    // run the same handler.
    return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr);
}

BOOL CMDIFrameWndEx::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The first handler that returns TRUE ends the route, so the frame can override the view, and
    // the view its document. The application is asked last, even with no child open.
    if (m_cmdTarget.OnCmdMsg(nID, nCode, pExtra)) return TRUE;
    if (CMDIChildWndEx* pChild = MDIGetActive()) {
        if (CView* pView = pChild->GetActiveView(); pView && pView->OnCmdMsg(nID, nCode, pExtra)) return TRUE;
        if (pChild->m_cmdTarget.OnCmdMsg(nID, nCode, pExtra)) return TRUE;
    }
    return s_pApp != nullptr && s_pApp->OnCmdMsg(nID, nCode, pExtra);
}

// Asks for an update handler first and probes for a command handler only if there is none. A
// command with just a command handler keeps its present state.
void CMDIFrameWndEx::UpdateCmdUI(CCmdUI* pCmdUI)
{
    // A command nobody handles is disabled, as the framework does.
    if (!OnCmdMsg(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, pCmdUI) && !OnCmdMsg(pCmdUI->m_nID, KW_CN_PROBE, nullptr))
        pCmdUI->Enable(FALSE);
}

void CMDIFrameWndEx::DragAcceptFiles(BOOL bAccept) { setAcceptDrops(bAccept != FALSE); }

void CMDIFrameWndEx::OnDropFiles(const std::vector<CString>& files)
{
    if (s_pApp == nullptr) return;
    for (const CString& strFile : files) s_pApp->OpenDocumentFile(strFile.GetString());
}

void CMDIFrameWndEx::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData()->hasUrls()) pEvent->acceptProposedAction();
}

void CMDIFrameWndEx::dropEvent(QDropEvent* pEvent)
{
    std::vector<CString> files;
    // Any dragged URL is let in on entry, but only local files count here. If none is left, the
    // drop isn't accepted.
    for (const QUrl& url : pEvent->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(FromQ(url.toLocalFile()));
    if (files.empty()) return;
    pEvent->acceptProposedAction();
    OnDropFiles(files);
}

BOOL CMDIFrameWndEx::TranslateAccelerator(UINT nVirtKey, BYTE fModifiers)
{
    for (const ACCEL& accel : m_accels) {
        // Modifiers must match exactly: an entry for Ctrl+S ignores Ctrl+Shift+S. The mask drops
        // other fVirt bits, which would spoil the comparison.
        if ((accel.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT)) != fModifiers || accel.key != nVirtKey)
            continue;
        // Sent as a message so that handlers in m_messageMap see it too. The key counts as taken
        // even if nobody handles the command.
        SendMessage(m_hWndFrame, WM_COMMAND, MAKEWPARAM(accel.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}

UINT KwVirtualKeyFromQt(int nQtKey, bool bKeypad)
{
    // The keypad has codes of its own: 5 gives 0x65 there and 0x35 on the main row. Keypad keys
    // missing from this part, such as the arrows, fall through to the general table.
    if (bKeypad) {
        if (nQtKey >= Qt::Key_0 && nQtKey <= Qt::Key_9) return 0x60 + (nQtKey - Qt::Key_0);
        constexpr struct { int nQt; UINT nVk; } s_keypad[] = {
            {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B}, {Qt::Key_Minus, 0x6D},
            {Qt::Key_Period, 0x6E}, {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
        };
        for (const auto& k : s_keypad)
            if (k.nQt == nQtKey) return k.nVk;
    }
    if (nQtKey >= Qt::Key_A && nQtKey <= Qt::Key_Z) return 'A' + (nQtKey - Qt::Key_A);
    if (nQtKey >= Qt::Key_0 && nQtKey <= Qt::Key_9) return '0' + (nQtKey - Qt::Key_0);
    if (nQtKey >= Qt::Key_F1 && nQtKey <= Qt::Key_F24) return 0x70 + (nQtKey - Qt::Key_F1);
    // The sign keys follow the Japanese layout the shortcuts are named for:
    // ";" and "+" share key 187, "-" and "=" key 189.
    constexpr struct { int nQt; UINT nVk; } s_keys[] = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D}, {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, 0x21},
        {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23}, {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25},
        {Qt::Key_Up, 0x26}, {Qt::Key_Right, 0x27}, {Qt::Key_Down, 0x28}, {Qt::Key_Insert, 0x2D},
        {Qt::Key_Delete, 0x2E}, {Qt::Key_Semicolon, 0xBB}, {Qt::Key_Plus, 0xBB}, {Qt::Key_Equal, 0xBD},
        {Qt::Key_Comma, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Period, 0xBE}, {Qt::Key_Slash, 0xBF},
        {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD},
    };
    for (const auto& k : s_keys)
        if (k.nQt == nQtKey) return k.nVk;
    // Zero means no code is known; KwPreTranslateKey then leaves the key to Qt.
    return 0;
}

// ---- Application ----

CWinAppEx::CWinAppEx(const char16_t* pszAppName) : m_strAppName(pszAppName)
{
    s_pApp = this;
    m_pDocManager = new CDocManager;
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

void CWinAppEx::OnAppExit()
{
    // Leaves through the frame's close, so the questions about unsaved documents are asked as they
    // are for the close box.
    if (m_pMainWnd != nullptr) SendMessage(m_pMainWnd->GetFrameHwnd(), WM_CLOSE, 0, 0);
}

CWinAppEx::~CWinAppEx()
{
    // s_pApp is still set here, because deleting the templates closes their documents and that
    // code reads it.
    delete m_pDocManager;
    if (s_pApp == this) s_pApp = nullptr;
}

int CWinAppEx::Run()
{
    // The pump lives on the stack, so it is there for InitInstance, the event loop and
    // ExitInstance. A failed InitInstance skips the loop but not ExitInstance.
    CKwQtMessagePump pump;
    if (!InitInstance())
        return ExitInstance();
    QApplication::exec();
    return ExitInstance();
}

int CWinAppEx::DoMessageBox(const char16_t* pszPrompt, UINT nType, UINT)
{
    return KwMessageBox(pszPrompt, m_strAppName, nType);
}

CDocument* CWinAppEx::OpenDocumentFile(const char16_t* pszFileName, BOOL bAddToMRU)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(pszFileName, bAddToMRU) : nullptr;
}

void CWinAppEx::AddDocTemplate(CDocTemplate* pTemplate) { m_pDocManager->AddDocTemplate(pTemplate); }

void CWinAppEx::OnFileNew() { m_pDocManager->OnFileNew(); }
void CWinAppEx::OnFileOpen() { m_pDocManager->OnFileOpen(); }

BOOL CWinAppEx::ProcessShellCommand(const std::vector<CString>& args)
{
    // The first argument is the program itself. "-x", "/n" and "/embedding" are skipped as
    // options, while "/home/a.qvo" has a second slash at 5 and counts as a path. Only the first
    // path is opened.
    for (size_t i = 1; i < args.size(); ++i) {
        const CString& arg = args[i];
        if (!arg.IsEmpty() && (arg[0] == u'/' ? arg.GetLength() <= 2 || arg.Find(u'/', 1) < 0 : arg[0] == u'-'))
            continue;   // an option
        return OpenDocumentFile(arg.GetString()) != nullptr;
    }
    // OnFileNew returns nothing, so a grown document count is what shows that it worked.
    const size_t nBefore = m_pDocManager->GetDocuments().size();
    OnFileNew();
    return m_pDocManager->GetDocuments().size() > nBefore;
}

void CWinAppEx::InstallKeyFilter()
{
    // The application object owns the filter. The pointer turns null when that object goes, so a
    // later one gets its own filter, and repeated calls install only one.
    static QPointer<CKeyFilter> s_pFilter;
    if (s_pFilter == nullptr) {
        s_pFilter = new CKeyFilter(qApp);
        qApp->installEventFilter(s_pFilter);
    }
}

CWinAppEx* AfxGetApp() { return s_pApp; }

// Returns -1 without a main frame, otherwise TRUE or FALSE for whether an accelerator took the
// key. Modifiers come from the stored key states, where a negative value means held.
int KwOfferKeyToFrame(UINT nVirtKey)
{
    CMDIFrameWndEx* pFrame = s_pApp != nullptr ? s_pApp->m_pMainWnd : nullptr;
    if (pFrame == nullptr) return -1;
    BYTE fMods = FVIRTKEY;
    if (KwGetKeyState(0x10) < 0) fMods |= FSHIFT;
    if (KwGetKeyState(0x11) < 0) fMods |= FCONTROL;
    if (KwGetKeyState(0x12) < 0) fMods |= FALT;
    return pFrame->TranslateAccelerator(nVirtKey, fMods) ? TRUE : FALSE;
}

int AfxMessageBox(const char16_t* pszText, UINT nType, UINT nIDHelp)
{
    // Without an application the box still appears, with an empty caption.
    if (s_pApp != nullptr) return s_pApp->DoMessageBox(pszText, nType, nIDHelp);
    return KwMessageBox(pszText, CString(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    // The prompt's own ID serves as the help ID when none is given.
    return AfxMessageBox(KwLoadString(nIDPrompt).GetString(), nType, nIDHelp ? nIDHelp : nIDPrompt);
}
