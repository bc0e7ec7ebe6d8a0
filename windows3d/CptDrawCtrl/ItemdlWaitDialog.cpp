/*
 * Finds the item downloader's window, asks it about an event file through WM_COPYDATA, and keeps a
 * dialog open while the replies report pending work. OnInitDialog announces the wait and starts
 * the timer, whose ticks run OnPoll until the state allows closing.
 */
#include "windows3d/CptDrawCtrl/ItemdlWaitDialog.h"

#include <algorithm>
#include <array>

#include "platform/NamedSync.h"

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr const char16_t* kDownloaderName = u"Ovrin.CptItemDownloader";

BOOL FindWithProp(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, kDownloaderName) == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

}   // namespace

HWND FindItemDownloaderWindow()
{
    CKwNamedMutex mutex;
    // Creating the mutex is only a probe for whether the name exists. It is closed at once so that
    // this handle does not make the name look taken to a later probe.
    if (!mutex.CreateMutex(TRUE, kDownloaderName)) return nullptr;
    const bool bExisted = mutex.AlreadyExisted();
    mutex.Close();
    if (!bExisted) return nullptr;
    HWND hFound = nullptr;
    EnumWindows(FindWithProp, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

int SendItemDownloader(HWND hSender, int nCode, const CString& strEventPath)
{
    const HWND hDownloader = FindItemDownloaderWindow();
    if (hDownloader == nullptr) return 0;
    // 261 units, zero-filled: a path of up to 259 units and its end.
    std::array<char16_t, 261> path {};
    const int nUnits = std::min(strEventPath.GetLength(), 259);
    std::copy_n(strEventPath.GetString(), nUnits, path.begin());
    // The whole 522-byte buffer is sent whatever the path's length. It may live on the stack
    // because the call is synchronous.
    COPYDATASTRUCT data {static_cast<ULONG_PTR>(nCode), static_cast<DWORD>(sizeof(path)), path.data()};
    DWORD_PTR nReply = static_cast<DWORD_PTR>(-1);
    if (!SendMessageTimeout(hDownloader, WM_COPYDATA, reinterpret_cast<WPARAM>(hSender),
                            reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 20000, &nReply))
        return -1;
    switch (static_cast<int>(nReply)) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return -1;
    }
}

CItemdlWaitDialog::CItemdlWaitDialog(QWidget* pParent)
    : CKwTemplateDialog(7002, CSize(160, 60), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("切り出し設定"));
    setObjectName(QStringLiteral("CItemdlWaitDialog"));
    m_timer.setInterval(100);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnPoll(); });
}

BOOL CItemdlWaitDialog::OnInitDialog()
{
    CreateItems({
        {0xFFFF, u"STATIC", u"ダウンロード完了待ち", kShown | SS_CENTER, 10, 12, 140, 12},
        {IDOK, u"BUTTON", u"スキップ", kShown | BS_DEFPUSHBUTTON, 20, 36, 55, 16},
        {IDCANCEL, u"BUTTON", u"キャンセル", kShown | BS_PUSHBUTTON, 85, 36, 55, 16},
    });
    SetDefID(IDOK);
    // m_strEventPath must be set before the dialog opens. The result is ignored: without a
    // downloader the first poll gets 0 and closes the dialog.
    SendItemDownloader(GetSafeHwnd(), 3, m_strEventPath);
    m_timer.start();
    return TRUE;
}

void CItemdlWaitDialog::OnPoll()
{
    const int nState = SendItemDownloader(GetSafeHwnd(), 2, m_strEventPath);
    // Both 0 and -1 end the wait, so a timeout also closes the dialog with IDOK, the same result
    // as the skip button.
    if (nState >= 1 && nState <= 3) return;
    m_timer.stop();
    EndDialog(IDOK);
}
