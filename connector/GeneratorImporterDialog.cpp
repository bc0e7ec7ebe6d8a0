/*
 * Saves the host's picture at the play position as the caption editor's background, starts the
 * editor and ends the host's setup through an OK click posted from a timer. The importer drives
 * the dialog through a small setup object, whose Create builds the controls and finishes in
 * OnInitDialog. Clicks reach accept or reject, which tell the host first that the parameter
 * changed and then that the setup closed. The current value reaches the importer's parameter in
 * Apply, under the dialog's lock. A count of running handlers decides whether Release deletes the
 * dialog at once or leaves that to the last handler.
 */
#include "connector/GeneratorImporterDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimerEvent>

#include <atomic>
#include <climits>
#include <filesystem>
#include <new>
#include <system_error>

#include "connector/ConnectorLog.h"
#include "connector/KwComObject.h"
#include "connector/QvoFile.h"
#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "platform/qt/Dialog.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

#define CONNECTOR_UNIT "GeneratorImporterDialog"

namespace OVRINCaptoConnector {

using namespace edius;

namespace {

// Stored low byte first, the value is 42 47 52 33, the letters B, G, R, 3: three bytes a pixel,
// blue first.
constexpr uint32_t FOURCC_BGR3 = 0x33524742;
// The numbers index m_nQtTimer directly, and the loops from 1 to 3 rely on them to stop every
// timer; a fourth timer needs both widened.
constexpr UINT TIMER_FIVE_SECONDS = 1, TIMER_WHEN_INACTIVE = 2, TIMER_CLICK_OK = 3;
constexpr DWORD OK_WAIT_MS = 1500;
// The largest picture the background is made from (an 8K frame): a host
// picture claiming more is not copied, and nothing is allocated for it.
constexpr int64_t MAX_BACKGROUND_PIXELS = int64_t{8192} * 8192;

// Null means Qt's own timers are used. The pointer is borrowed, so whoever sets it must keep the
// object alive while dialogs exist.
std::atomic<IGeneratorImporterTimers*> s_pTimers{nullptr};

// A counted host object released on every path.
template <class T>
using CHostRef = OVRINCaptoConnector::CKwComPtr<T>;

// The host's length for a sequence without one.
bool IsNoLength(int64_t nLength) { return nLength == INT32_MIN || nLength == int64_t{0x80000000}; }

// Only a file (or a link) goes: a folder of the picture's name stays.
void DeleteBackgroundFile(const std::u16string& strPath)
{
    const std::string strLocal = kw::LocalPath(CString(strPath));
    if (strLocal.empty()) return;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder counts as a link and is removed
    // itself, while the folder it points to stays.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(strLocal, ec))) return;
    // The error code overload does not throw for a failed removal, and a file that is already
    // missing is no error.
    std::filesystem::remove(strLocal, ec);
}

// sscanf's "%d" on the text: optional blanks and sign, then digits; a
// value beyond the int's range stays beyond 255 or below 0.
bool ReadDecimal(const QString& strText, int64_t& nValue)
{
    int i = 0;
    const int n = static_cast<int>(strText.size());
    while (i < n && (strText[i] == u' ' || strText[i] == u'\t')) ++i;
    bool bNegative = false;
    if (i < n && (strText[i] == u'-' || strText[i] == u'+')) bNegative = strText[i++] == u'-';
    // isDigit also accepts digits of other scripts; the second test leaves just 0 to 9, which the
    // subtraction below relies on.
    if (i >= n || !strText[i].isDigit() || strText[i].unicode() > u'9') return false;
    nValue = 0;
    // From 2^40 (about 1.1e12) on, further digits are passed over. Twenty nines stop growing at
    // thirteen nines, which is far inside int64 and still above 255.
    for (; i < n && strText[i].unicode() >= u'0' && strText[i].unicode() <= u'9'; ++i)
        if (nValue < INT64_C(1) << 40) nValue = nValue * 10 + (strText[i].unicode() - u'0');
    if (bNegative) nValue = -nValue;
    return true;
}

// Position and size in dialog units, which depend on the font; they become pixels in Create.
struct CItem {
    UINT nID;
    int x, y, cx, cy;
};
constexpr CItem s_items[] = {
    {IDC_STATIC_Y, 15, 16, 8, 8},       {IDC_EDIT_Y, 32, 13, 50, 14},         {IDC_STATIC_U, 15, 34, 8, 8},
    {IDC_EDIT_U, 32, 31, 50, 14},       {IDC_STATIC_V, 15, 52, 8, 8},         {IDC_EDIT_V, 32, 49, 50, 14},
    {IDC_BUTTON_SETTING, 86, 49, 50, 14}, {IDOK_BUTTON, 32, 67, 50, 14},     {IDCANCEL_BUTTON, 86, 67, 50, 14},
};

}  // namespace

// Null goes back to Qt's timers. KillTimer stops a Qt timer in either case, so one started before
// the change is not left running.
void SetGeneratorImporterTimers(IGeneratorImporterTimers* pTimers) { s_pTimers = pTimers; }

// Example: accept raises the depth to 1 and the host calls Release from inside CloseSetup. Release
// then merely marks the dialog, and this destructor brings the depth to 0 and queues the deletion.
// With nested handlers the outermost one does it.
CGeneratorImporterDialog::CHandler::~CHandler()
{
    // Deleted later, never here: Qt's own code that called the handler
    // (a button's click, an event's delivery) may still use the window.
    if (--m_p->m_nHandlerDepth == 0 && m_p->m_bReleased) m_p->deleteLater();
}

CGeneratorImporterDialog::CGeneratorImporterDialog(uint64_t nInstance, IKwUnknown* pRenderer,
                                                   ICtsPlugInServiceFactory* pFactory)
    : QDialog(nullptr), m_nInstance(nInstance), m_pIPlugInRenderer(pRenderer), m_pServiceFactory(pFactory)
{
    if (m_pIPlugInRenderer) m_pIPlugInRenderer->AddRef();
    if (m_pServiceFactory) m_pServiceFactory->AddRef();
    if (m_pServiceFactory) {
        ICtsPlugInNotifierSuite* pNotifier = nullptr;
        // The returned reference is kept until the destructor. Without a notifier the dialog still
        // works, but its two notify methods answer E_PENDING.
        const HRESULT hr = m_pServiceFactory->CreateSuite(m_pIPlugInRenderer, m_nInstance, SUITE_PlugInNotifier,
                                                          reinterpret_cast<void**>(&pNotifier));
        if (SUCCEEDED(hr)) m_pIPlugInNotifier = pNotifier;
        else if (pNotifier) pNotifier->Release();
    }
    std::lock_guard lock(m_lock);
    IGeneratorImporterObject* pImporter = nullptr;
    // The renderer is the importer itself, asked here under a second interface. The extra
    // reference is given back at once; m_pIPlugInRenderer goes on holding the importer.
    if (m_pIPlugInRenderer &&
        SUCCEEDED(m_pIPlugInRenderer->QueryInterface(IID_ImporterObject, reinterpret_cast<void**>(&pImporter))) &&
        pImporter) {
        m_strFileName = pImporter->GetFileName();
        m_pParameter = pImporter->GetParameter();
        // Both copies start from the importer's value: the saved one is what OnCancel goes back
        // to.
        if (m_pParameter) m_nSavedParameter = m_nCurrentParameter = m_pParameter->m_nValue;
        pImporter->Release();
    }
}

CGeneratorImporterDialog::~CGeneratorImporterDialog()
{
    // An installed timer source was given this dialog's pointer and must let go of it before the
    // memory goes.
    for (UINT n = 1; n <= 3; ++n) KillTimer(n);
    if (m_pIPlugInNotifier) m_pIPlugInNotifier->Release();
    if (m_pServiceFactory) m_pServiceFactory->Release();
    if (m_pIPlugInRenderer) m_pIPlugInRenderer->Release();
}

QRect CGeneratorImporterDialog::ItemRect(UINT nID)
{
    for (const CItem& item : s_items)
        if (item.nID == nID) return QRect(item.x, item.y, item.cx, item.cy);
    return {};
}

bool CGeneratorImporterDialog::Create(QWidget* pParent)
{
    // Keeps the dialog alive if the host releases it during OnInitDialog, which calls into host
    // suites.
    CHandler h(this);
    // Pop-up with caption, system menu and modal frame; the title is empty.
    setParent(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    const auto place = [&](QWidget* pItem, UINT nID) {
        const QRect dlu = ItemRect(nID);
        // QRect's right() is left + width - 1, so the edges are computed from the width instead:
        // 32, 13, 50, 14 becomes 32, 13, 82, 27.
        RECT rc{dlu.left(), dlu.top(), dlu.left() + dlu.width(), dlu.top() + dlu.height()};
        KwMapDialogUnits(font, &rc);
        pItem->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        // The decimal id is the name that GetDlgItem searches for.
        pItem->setObjectName(QString::number(nID));
    };
    const char16_t* const pszLabels[3] = {u"&Y:", u"&U:", u"&V:"};
    const auto* pDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Counting up from IDC_STATIC_Y and IDC_EDIT_Y needs the ids of Y, U and V to be consecutive.
    // Otherwise ItemRect finds no entry and the item gets an empty rectangle.
    for (int i = 0; i < 3; ++i) {
        auto* pLabel = new QLabel(QString::fromUtf16(pszLabels[i]), this);
        place(pLabel, IDC_STATIC_Y + i);
        m_pEdit[i] = new QLineEdit(this);
        m_pEdit[i]->setValidator(pDigits);
        place(m_pEdit[i], IDC_EDIT_Y + i);
        pLabel->setBuddy(m_pEdit[i]);
    }
    m_pSetting = new QPushButton(QStringLiteral("&Setting"), this);
    // Enter goes to this button, since OK and Cancel give up the autoDefault that buttons in a
    // QDialog get by themselves.
    m_pSetting->setDefault(true);
    place(m_pSetting, IDC_BUTTON_SETTING);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setAutoDefault(false);
    place(m_pOk, IDOK_BUTTON);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setAutoDefault(false);
    m_pCancel->setEnabled(false);
    place(m_pCancel, IDCANCEL_BUTTON);
    RECT rcClient{0, 0, 150, 93};
    // The rectangle starts at 0, 0, so after the mapping its right and bottom are the client width
    // and height.
    KwMapDialogUnits(font, &rcClient);
    resize(rcClient.right, rcClient.bottom);

    connect(m_pOk, &QPushButton::clicked, this, &CGeneratorImporterDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CGeneratorImporterDialog::reject);
    // The V field alone is watched; its value is brought into range when it loses the focus.
    m_pEdit[2]->installEventFilter(this);
    // WM_ACTIVATEAPP: the host application's activation as Qt sees it.
    if (auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(pApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            CHandler hState(this);
            OnActivateApp(state == Qt::ApplicationActive ? TRUE : FALSE);
        });
    // Comes last because it starts the timers and resizes the finished window. Its result is not
    // passed on: Create reports true even when the background could not be made.
    OnInitDialog();
    return true;
}

void CGeneratorImporterDialog::DestroyWindow()
{
    if (m_bWindowGone) return;
    // The Qt object itself lives on until Release. With the flag set, accept and reject return at
    // once and PostOkClick posts nothing.
    m_bWindowGone = true;
    for (UINT n = 1; n <= 3; ++n) KillTimer(n);
    // A click posted before is dropped with the window, as Windows drops
    // the messages of a destroyed window.
    if (m_pOk) QCoreApplication::removePostedEvents(m_pOk);
    if (auto* pApp = QCoreApplication::instance()) disconnect(pApp, nullptr, this, nullptr);
    hide();
}

void CGeneratorImporterDialog::Release()
{
    DestroyWindow();
    // With a handler still running this mark is all that happens here, and the handler's end
    // deletes the dialog. Nothing may touch a member after the delete below.
    m_bReleased = true;
    if (m_nHandlerDepth == 0) delete this;
}

void CGeneratorImporterDialog::Apply()
{
    std::lock_guard lock(m_lock);
    // OnOK does not write the value itself; the importer's parameter changes when Apply is called.
    if (m_pParameter) m_pParameter->m_nValue = m_nCurrentParameter;
}

QWidget* CGeneratorImporterDialog::GetDlgItem(UINT nID) const
{
    return findChild<QWidget*>(QString::number(nID), Qt::FindDirectChildrenOnly);
}

BOOL CGeneratorImporterDialog::OnInitDialog()
{
    static const char* const pszOp = "CGeneratorImporterDialog::OnInitDialog";
    // Set before anything can fail: the early returns below skip the editor, but the tick still
    // posts the OK click that tells the host the setup is over.
    SetTimer(TIMER_CLICK_OK, 1);
    if (m_pServiceFactory != nullptr) {
        CHostRef<ICtsPlugInPlaybackControlSuite> playback;
        CHostRef<ICtsPlugInSequenceSuite> sequence;
        CHostRef<ICtsCorePixColorSpaceConverter> converter;
        HRESULT hr = m_pServiceFactory->CreateSuite(m_pIPlugInRenderer, m_nInstance,
                                                    IID_ICtsPlugInPlaybackControlSuite, playback.OutVoid());
        if (FAILED(hr) || !playback) {
            CONNECTOR_LOG_ERROR(pszOp, "CreateSuite(ICtsPlugInPlaybackControlSuite) Error. Ret = %d, End = %d",
                                FAILED(hr) ? hr : E_POINTER, 0);
            return FALSE;
        }
        hr = m_pServiceFactory->CreateSuite(m_pIPlugInRenderer, m_nInstance, IID_ICtsPlugInSequenceSuite,
                                            sequence.OutVoid());
        if (FAILED(hr) || !sequence) {
            CONNECTOR_LOG_ERROR(pszOp, "CreateSuite(ICtsPlugInSequenceSuite) Error. Ret = %d, End = %d",
                                FAILED(hr) ? hr : E_POINTER, 0);
            return FALSE;
        }
        hr = m_pServiceFactory->CreateSuite(nullptr, 0, IID_ICtsCorePixColorSpaceConverter, converter.OutVoid());
        if (FAILED(hr) || !converter) {
            CONNECTOR_LOG_ERROR(pszOp, "CreateSuite(ICtsCorePixColorSpaceConverter) Error. Ret = %d, End = %d",
                                FAILED(hr) ? hr : E_POINTER, 0);
            return FALSE;
        }
        std::u16string strPath;
        // Without a path nothing is deleted or saved further down, yet the editor is still
        // started.
        const bool bPath = CQvoFile::GetCaptoEditorBackgroundImagePath(strPath) != 0 && !strPath.empty();
        const int64_t nLength = sequence->GetLength();
        const int64_t nPosition = playback->GetCurrentPosition(0);
        // With a length of 300 the positions 0 to 299 have a picture. At any other position the
        // old background is deleted, so that the editor does not show a picture from an earlier
        // setup.
        if (nPosition < 0 || nPosition >= nLength || IsNoLength(nLength)) {
            if (bPath) DeleteBackgroundFile(strPath);
        } else {
            CHostRef<ICtsPix> source;
            // A picture the host does not deliver is no error: the earlier background stays and
            // the editor starts. A picture that was delivered but could not be converted ends the
            // method before the editor.
            hr = sequence->GetPicture(nullptr, nPosition, source.Out());
            if (SUCCEEDED(hr) && source && !SaveBackground(source.Get(), converter.Get(), strPath, bPath))
                return FALSE;
        }
    }
    // Called after the background has been dealt with, so that the editor finds the file in its
    // new state.
    CQvoFile::CallCaptoEditor(m_strFileName);
    // Overrides the size set in Create: the caption is edited in the editor, not in this window.
    setGeometry(0, 0, 0, 0);
    // Polls every millisecond; OnTimer acts on it once the host is inactive and the five seconds
    // are over.
    SetTimer(TIMER_WHEN_INACTIVE, 1);
    return TRUE;
}

// Has the host convert the picture to 24-bit BGR, widens that to four bytes a pixel and saves it.
// The references are held in CHostRef, so each early return gives them back.
BOOL CGeneratorImporterDialog::SaveBackground(ICtsPix* pSource, ICtsCorePixColorSpaceConverter* pConverter,
                                              const std::u16string& strPath, bool bPath)
{
    static const char* const pszOp = "CGeneratorImporterDialog::OnInitDialog";
    CHostRef<ICtsVideoInfo> info;
    HRESULT hr = m_pServiceFactory->CreateVideoInfo(info.Out());
    if (FAILED(hr) || !info) {
        CONNECTOR_LOG_ERROR(pszOp, "CreateVideoInfo() Error. Ret = %d, End = %d", FAILED(hr) ? hr : E_POINTER, 0);
        return FALSE;
    }
    // The target takes the source's size, so the conversion does not have to scale.
    if (FAILED(hr = info->SetFrameSize(pSource->GetWidth(), pSource->GetHeight()))) {
        CONNECTOR_LOG_ERROR(pszOp, "SetFrameSize() Error. Ret = %d, End = %d", hr, 0);
        return FALSE;
    }
    if (FAILED(hr = info->SetPixelDepth(24))) {
        CONNECTOR_LOG_ERROR(pszOp, "SetPixelDepth() Error. Ret = %d, End = %d", hr, 0);
        return FALSE;
    }
    info->SetPixelAspect(1, 1);
    if (FAILED(hr = info->SetCompression(FOURCC_BGR3))) {
        CONNECTOR_LOG_ERROR(pszOp, "SetCompression() Error. Ret = %d, End = %d", hr, 0);
        return FALSE;
    }
    CHostRef<ICtsPix> rgb;
    hr = m_pServiceFactory->CreatePix(info.Get(), 1, rgb.Out());
    if (FAILED(hr) || !rgb) {
        CONNECTOR_LOG_ERROR(pszOp, "CreatePix() Error. Ret = %d, End = %d", FAILED(hr) ? hr : E_POINTER, 0);
        return FALSE;
    }
    if (FAILED(hr = pConverter->Convert_YCbCr_to_RGB_Frame(pSource, 2, 0, 0, false, rgb.Get(), 3, 0, 0))) {
        CONNECTOR_LOG_ERROR(pszOp, "Convert_YCbCr_to_RGB_Frame() Error. Ret = %d, End = %d", hr, 0);
        return FALSE;
    }
    // The host's picture is outside input: its rows are read only within
    // the size and pitch it states, and a size no frame has makes no image.
    const int32_t nWidth = rgb->GetWidth(), nHeight = rgb->GetHeight(), nPitch = rgb->GetRowBytes();
    const auto* pRows = static_cast<const uint8_t*>(rgb->GetBuffer());
    // The product is taken in 64 bits, as 65536 x 65536 would wrap in 32. An 8K frame of 7680 x
    // 4320 has 33,177,600 pixels and passes the limit of 67,108,864. That limit is tested before
    // the pitch, so nWidth * 3 cannot overflow. A negative pitch is refused too, while padding is
    // fine: width 1919 needs 5757 bytes and a pitch of 5760 passes.
    if (pRows == nullptr || nWidth <= 0 || nHeight <= 0 || int64_t{nWidth} * nHeight > MAX_BACKGROUND_PIXELS ||
        nPitch < nWidth * 3)
        return FALSE;
    CKWFrameBuffer image;
    if (image.CreateFrameBuffer(nWidth, nHeight, 1) != 0) return FALSE;
    // Row y of the picture is row y of the image counted from the top.
    for (int32_t y = 0; y < nHeight; ++y) {
        // Each side steps by its own row length, since the picture's rows may be padded
        // differently from the image's. The casts keep the offset out of 32-bit arithmetic.
        const uint8_t* pIn = pRows + static_cast<size_t>(y) * static_cast<size_t>(nPitch);
        uint8_t* pOut = image.GetBufferByte() + static_cast<size_t>(y) * image.GetLineByte();
        // Pixel 10 is read from byte 30 and written to byte 40 of its row. The colour bytes keep
        // their order, and the added fourth byte is 0xFF.
        for (int32_t x = 0; x < nWidth; ++x, pIn += 3, pOut += 4) {
            pOut[0] = pIn[0];
            pOut[1] = pIn[1];
            pOut[2] = pIn[2];
            pOut[3] = 0xFF;
        }
    }
    // The saver writes beside the file and renames it over, so the editor
    // never reads half a picture.
    if (bPath) CImgFile().SaveImage(&image, strPath.c_str());
    // Also reached without a path or after a failed save, so a background that could not be
    // written does not keep the editor from starting.
    return TRUE;
}

void CGeneratorImporterDialog::SetTimer(UINT nIDEvent, UINT nElapse)
{
    if (IGeneratorImporterTimers* pTimers = s_pTimers.load()) {
        pTimers->SetTimer(this, nIDEvent, nElapse);
        return;
    }
    // Setting an id that is already running restarts it, as SetTimer does on Windows; without the
    // kill the old Qt timer would go on under a lost id.
    if (m_nQtTimer[nIDEvent]) killTimer(m_nQtTimer[nIDEvent]);
    m_nQtTimer[nIDEvent] = startTimer(static_cast<int>(nElapse), Qt::PreciseTimer);
}

void CGeneratorImporterDialog::KillTimer(UINT nIDEvent)
{
    if (IGeneratorImporterTimers* pTimers = s_pTimers.load()) pTimers->KillTimer(this, nIDEvent);
    // Done even with a timer source installed, as the Qt timer may be older than the source. Zero
    // marks a stopped timer, so killing twice does no harm, and a source must accept ids that are
    // not running.
    if (m_nQtTimer[nIDEvent]) killTimer(m_nQtTimer[nIDEvent]);
    m_nQtTimer[nIDEvent] = 0;
}

void CGeneratorImporterDialog::timerEvent(QTimerEvent* pEvent)
{
    // Translates Qt's timer id back to the dialog's own number; a timer that is not one of the
    // three goes to QDialog.
    for (UINT n = 1; n <= 3; ++n)
        if (m_nQtTimer[n] != 0 && m_nQtTimer[n] == pEvent->timerId()) {
            Tick(n);
            return;
        }
    QDialog::timerEvent(pEvent);
}

void CGeneratorImporterDialog::PostOkClick()
{
    // BM_CLICK posted: the click comes from the event loop, after this tick.
    if (m_pOk && !m_bWindowGone) QMetaObject::invokeMethod(m_pOk, &QPushButton::click, Qt::QueuedConnection);
}

void CGeneratorImporterDialog::OnTimer(UINT nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_CLICK_OK:
        PostOkClick();
        break;
    case TIMER_FIVE_SECONDS:
        // Qt timers repeat, so this one is stopped at its first tick and leaves just the flag
        // behind.
        KillTimer(TIMER_FIVE_SECONDS);
        m_bFiveSeconds = true;
        break;
    case TIMER_WHEN_INACTIVE:
        // Both conditions must hold at the same tick. A host that goes inactive after 2 seconds
        // gets the click after 5; one that is active again by then gets none until it is left
        // again.
        if (m_bHostInactive && m_bFiveSeconds) {
            // Stopped before posting, so that the next poll does not post a second click.
            KillTimer(TIMER_WHEN_INACTIVE);
            PostOkClick();
        }
        break;
    default:
        break;
    }
}

void CGeneratorImporterDialog::OnKillfocusEditV()
{
    QLineEdit* pEdit = m_pEdit[2];
    int64_t nValue = 0;
    // Empty text holds no number and stays as it is.
    if (!pEdit || !ReadDecimal(pEdit->text(), nValue)) return;
    // The text is rewritten just when it is out of range: 300 becomes 255, while 12 and 012 stay
    // as typed.
    if (nValue < 0) pEdit->setText(QStringLiteral("0"));
    else if (nValue > 255) pEdit->setText(QStringLiteral("255"));
}

void CGeneratorImporterDialog::OnActivateApp(BOOL bActive) { m_bHostInactive = !bActive; }

void CGeneratorImporterDialog::showEvent(QShowEvent* pEvent)
{
    CHandler h(this);
    QDialog::showEvent(pEvent);
    // The five seconds count from the first show; hiding and showing the dialog again does not
    // restart them.
    if (!m_bShown) {
        m_bShown = true;
        SetTimer(TIMER_FIVE_SECONDS, 5000);
    }
}

// The dialog draws nothing of its own; its child controls still paint themselves.
void CGeneratorImporterDialog::paintEvent(QPaintEvent*) {}

void CGeneratorImporterDialog::closeEvent(QCloseEvent* pEvent)
{
    // A dialog's close box is its Cancel, and does nothing while Cancel is
    // disabled.
    if (m_pCancel && !m_pCancel->isEnabled()) {
        pEvent->ignore();
        return;
    }
    // For a visible dialog QDialog's handler calls the virtual reject, so the close box ends in
    // OnCancel.
    QDialog::closeEvent(pEvent);
}

bool CGeneratorImporterDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pEdit[2] && pEvent->type() == QEvent::FocusOut) {
        CHandler h(this);
        OnKillfocusEditV();
    }
    // The event is merely watched: passing it on lets the field handle its own loss of focus.
    return QDialog::eventFilter(pWatched, pEvent);
}

void CGeneratorImporterDialog::accept()
{
    // A click that arrives after DestroyWindow must not notify the host again about a setup it has
    // already taken down.
    if (m_bWindowGone) return;
    CHandler h(this);
    OnOK();
}

void CGeneratorImporterDialog::reject()
{
    if (m_bWindowGone) return;
    CHandler h(this);
    OnCancel();
}

void CGeneratorImporterDialog::OnOK()
{
    // The window is hidden before the host is told, and the change is reported before the close.
    // The host may release the dialog during CloseSetup; the handler count taken in accept keeps
    // it alive through the wait.
    QDialog::accept();
    NotifyeChangeParameter();
    NotifyeCloseSetup(1);
    // The host's window thread waits, as the setup always made it wait.
    ::Sleep(OK_WAIT_MS);
}

void CGeneratorImporterDialog::OnCancel()
{
    QDialog::reject();
    {
        // The value goes back before the host is notified, so an Apply that follows writes the old
        // one. The lock ends with this block because the host may call Apply, which takes it
        // again, from inside the notification.
        std::lock_guard lock(m_lock);
        m_nCurrentParameter = m_nSavedParameter;
    }
    NotifyeChangeParameter();
    NotifyeCloseSetup(0);
}

HRESULT CGeneratorImporterDialog::NotifyeChangeParameter()
{
    // The callers ignore the result, so without a notifier the log entry is the one trace that the
    // host was not told.
    if (m_pIPlugInNotifier && m_pIPlugInRenderer)
        return m_pIPlugInNotifier->ChangeParameter(m_nInstance, m_pIPlugInRenderer);
    CONNECTOR_LOG_ERROR("CGeneratorImporterDialog::NotifyeChangeParameter",
                        "!m_pIPlugInNotifier || !m_pIPlugInRenderer. End = %d", E_PENDING);
    return E_PENDING;
}

HRESULT CGeneratorImporterDialog::NotifyeCloseSetup(int32_t nOk)
{
    if (m_pIPlugInNotifier && m_pIPlugInRenderer) return m_pIPlugInNotifier->CloseSetup(m_pIPlugInRenderer, nOk);
    CONNECTOR_LOG_ERROR("CGeneratorImporterDialog::NotifyeCloseSetup",
                        "!m_pIPlugInNotifier || !m_pIPlugInRenderer. End = %d", E_PENDING);
    return E_PENDING;
}

namespace {

// The importer's setup object: it owns the dialog until the importer lets
// it go, and the dialog then goes when its own code is no longer running.
class CGeneratorImporterSetup final : public IGeneratorImporterSetup {
public:
    explicit CGeneratorImporterSetup(CGeneratorImporterDialog* pDialog) : m_pDialog(pDialog) {}
    ~CGeneratorImporterSetup() override
    {
        // Release instead of delete: the importer may drop this object from within a notification
        // that the dialog itself is sending.
        if (m_pDialog) m_pDialog->Release();
    }
    // The host's parent is a message target, not a Qt window: the dialog
    // is a window of its own.
    bool Create(HWND) override { return m_pDialog && m_pDialog->Create(nullptr); }
    HRESULT Show() override
    {
        if (m_pDialog) m_pDialog->show();
        return S_OK;
    }
    HRESULT Hide() override
    {
        // Hiding leaves the timers running, so the OK click can still come; Destroy stops them.
        if (m_pDialog) m_pDialog->hide();
        return S_OK;
    }
    HRESULT Destroy() override
    {
        if (m_pDialog) m_pDialog->DestroyWindow();
        return S_OK;
    }
    HRESULT Apply() override
    {
        if (m_pDialog) m_pDialog->Apply();
        // The value has been written although the result is E_NOTIMPL, so a caller cannot tell
        // from the result whether it was stored.
        return E_NOTIMPL;
    }
    // A dialog that is gone counts as hidden.
    int32_t Hidden() override { return m_pDialog && m_pDialog->isVisible() ? 0 : 1; }

private:
    // Becomes null by itself if Qt deletes the dialog first; the methods then do nothing instead
    // of using a dangling pointer.
    QPointer<CGeneratorImporterDialog> m_pDialog;
};

}  // namespace

namespace {

// Qt ends the process when a widget is made without a QApplication; a plain QCoreApplication or
// QGuiApplication is not enough.
bool HostRunsWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void RegisterGeneratorImporterDialog()
{
    // The QApplication must exist by the time of this call, as nothing here registers the creator
    // later.
    if (HostRunsWidgets()) SetGeneratorImporterSetupCreator(&CreateGeneratorImporterSetup);
}

IGeneratorImporterSetup* CreateGeneratorImporterSetup(uint64_t nInstance, IKwUnknown* pRenderer,
                                                      ICtsPlugInServiceFactory* pFactory)
{
    // Tested again, as this function can also be called without the registration.
    if (!HostRunsWidgets()) return nullptr;
    auto* pDialog = new (std::nothrow) CGeneratorImporterDialog(nInstance, pRenderer, pFactory);
    if (pDialog == nullptr) return nullptr;
    auto* pSetup = new (std::nothrow) CGeneratorImporterSetup(pDialog);
    // Without a setup object the dialog has no owner. No handler is running yet, so Release
    // deletes it at once and its host references are given back.
    if (pSetup == nullptr) pDialog->Release();
    return pSetup;
}

}  // namespace OVRINCaptoConnector
