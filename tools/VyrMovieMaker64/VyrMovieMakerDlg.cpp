#include "tools/VyrMovieMaker64/VyrMovieMakerDlg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/WinPath.h"
#include "platform/qt/ShowInFolder.h"

namespace {

constexpr int kPollMs = 30;

bool IsSwallowedKey(const QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::ShortcutOverride) return false;
    const int nKey = static_cast<const QKeyEvent*>(pEvent)->key();
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
}

// Why the draw file did not open, as far as the disk tells it; a file that
// is there and readable is one the library could not read as a caption.
CString OpenReason(const CString& strPath)
{
    namespace fs = std::filesystem;
    const std::string strLocal = kw::LocalPath(strPath);
    std::error_code ec;
    const fs::file_status status = fs::status(strLocal, ec);
    if (!fs::exists(status)) return CString(u"ファイルが見つかりません。");
    if (fs::is_directory(status)) return CString(u"フォルダです。");
    if (!std::ifstream(strLocal, std::ios::binary)) return CString(u"ファイルを読むことができません（権限がありません）。");
    return CString(u"描画ファイルとして読み込めません。");
}

// Why a file cannot be written into folder: the error of a small file
// made there and removed again; empty when the folder takes one. A pseudo
// file system (/proc, /sys) reports no space at all, so its free space
// says nothing: the error of the write does.
CString FolderWriteReason(const std::filesystem::path& folder)
{
    std::string strProbe = (folder / ".kwprobe-XXXXXX").string();
    const int fd = ::mkstemp(strProbe.data());
    int nError = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A block's worth, so that a disk without room answers too.
        const std::vector<char> block(64 * 1024, 0);
        if (::write(fd, block.data(), block.size()) < 0 || ::fsync(fd) != 0) nError = errno;
        ::close(fd);
        ::unlink(strProbe.c_str());
    }
    switch (nError) {
    case 0: return CString();
    case ENOSPC:
    case EDQUOT: return CString(u"ディスクの空き容量が足りません。");
    case EACCES:
    case EPERM: return CString(u"保存先のフォルダに書き込む権限がありません。");
    case EROFS: return CString(u"保存先のフォルダは読み取り専用です。");
    default: return CString(u"保存先のフォルダにはファイルを作れません。");
    }
}

// Why the movie could not be written, from the library's answer and what
// the movie's folder shows.
CString WriteReason(const CString& strPath, int nResult)
{
    namespace fs = std::filesystem;
    if (nResult == VYR_ERR_ARGUMENT) return CString(u"描画ファイル自身のファイルには書き込めません。");
    if (nResult == VYR_ERR_CANCELLED) return CString(u"書き込みが中断されました。");
    const fs::path folder = fs::path(kw::LocalPath(strPath)).parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return CString(u"保存先のフォルダが見つかりません。");
    const CString strReason = FolderWriteReason(folder);
    if (!strReason.IsEmpty()) return strReason;
    // The folder took a small file; a real disk nearly full takes no movie.
    const fs::space_info space = fs::space(folder, ec);
    if (!ec && space.capacity > 0 && space.available < (uint64_t(16) << 20))
        return CString(u"ディスクの空き容量が足りません。");
    return CString(u"ムービーファイルを書き込めません（保存先の権限などを確認してください）。");
}

CString WithFile(const char16_t* pszTitle, const CString& strPath, const CString& strReason)
{
    CString str;
    str.Format(u"%s\n\n%s\n\n%s", pszTitle, strPath.GetString(), strReason.GetString());
    return str;
}

} // namespace

CVyrMovieMakerDlg::CVyrMovieMakerDlg(const CVyrMovieMakerArgs& args)
    : CDialogEx(IDD, CSize(186, 52), u"MS UI Gothic", 9, nullptr), m_args(args)
{
    SetWindowText(CString(u"VyrMovieMaker"));
    setWindowTitle(u"VyrMovieMaker"_qs);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPollMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CVyrMovieMakerDlg::~CVyrMovieMakerDlg() = default;

int CVyrMovieMakerDlg::DoModal()
{
    if (!CreateDlg(nullptr)) return IDCANCEL;
    // A fixed frame with its caption and without a system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    if (!m_bEnded) {
        show();
        m_loop.exec();
    }
    return IDCANCEL;
}

BOOL CVyrMovieMakerDlg::OnInitDialog()
{
    m_pCount = new QLabel(this);
    m_pCount->setObjectName(u"1001"_qs);
    m_pCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceItem(m_pCount, RECT{7, 7, 179, 17});
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(u"1000"_qs);
    m_pProgress->setTextVisible(false);
    PlaceItem(m_pProgress, RECT{7, 19, 179, 29});
    m_pCancel = new QPushButton(u"キャンセル"_qs, this);
    m_pCancel->setObjectName(u"2"_qs);
    PlaceItem(m_pCancel, RECT{68, 33, 118, 47});
    QObject::connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    for (QObject* pChild : {static_cast<QObject*>(this), static_cast<QObject*>(m_pCount),
                            static_cast<QObject*>(m_pProgress), static_cast<QObject*>(m_pCancel)})
        pChild->installEventFilter(this);
    m_pTerm = std::make_unique<CKwTermSignal>([this] { OnTerminate(); });
    if (!StartWrite()) PostCancel();
    return TRUE;
}

bool CVyrMovieMakerDlg::StartWrite()
{
    if (!m_render.Load(VyrRenderLibraryPath())) {
        Fail(u"ライブラリ読み込みエラー", false);
        return false;
    }
    m_render.pfnInitLog(u"VyrMovieMaker", 7);
    if (m_render.pfnInitializeVyrRender() != 0) {
        Fail(u"初期化エラー", true);
        return false;
    }
    m_hQvo = m_args.nInterlace != 0 ? m_render.pfnOpenQvoEx(m_args.strQvoPath.GetString(), 0, 30, 1)
                                    : m_render.pfnOpenQvo(m_args.strQvoPath.GetString(), 0);
    if (m_hQvo == nullptr) {
        Fail(WithFile(u"オープンエラー", m_args.strQvoPath, OpenReason(m_args.strQvoPath)), true);
        return false;
    }
    for (unsigned int i = 0; i < 10; ++i)
        m_render.pfnSetQvoImageTake(m_hQvo, i, static_cast<unsigned int>(m_args.nTakes[i]));
    m_finished.CreateEvent(FALSE, FALSE, nullptr);
    const int nSave = m_render.pfnSaveQvoMovieFile(m_hQvo, m_args.strMoviePath.GetString(),
                                                   static_cast<unsigned int>(m_args.nFrames), &m_finished);
    if (nSave != 0) {
        Fail(nSave == VYR_ERR_ARGUMENT ? WithFile(u"スタンバイエラー", m_args.strMoviePath, WriteReason(m_args.strMoviePath, nSave))
                                       : CString(u"スタンバイエラー"),
             true);
        return false;
    }
    m_timer.start();
    return true;
}

void CVyrMovieMakerDlg::Fail(const CString& strMessage, bool bLog)
{
    if (bLog) Log(strMessage.GetString());
    KwMessageBox(strMessage, CString(u"VyrMovieMaker"), MB_OK);
}

void CVyrMovieMakerDlg::Log(const char16_t* pszText)
{
    if (m_render.IsBound()) m_render.pfnWriteLog(pszText);
}

void CVyrMovieMakerDlg::PostCancel()
{
    QMetaObject::invokeMethod(this, [this] { OnCancel(); }, Qt::QueuedConnection);
}

void CVyrMovieMakerDlg::OnTimer()
{
    if (m_bEnded || m_hQvo == nullptr) return;
    int32_t nWritten = 0;
    const int32_t nStatus = m_render.pfnGetQvoMovieFileStatus(m_hQvo, &nWritten);
    m_pCount->setText(QString::fromStdU16String(KwFormat(u"%d / %d", int(nWritten), m_args.nFrames)));
    // Qt shows a range of 0..0 as busy, not empty: no frames show as an
    // empty bar.
    m_pProgress->setRange(0, std::max(1, m_args.nFrames));
    m_pProgress->setValue(m_args.nFrames > 0 ? std::clamp(int(nWritten), 0, m_args.nFrames) : 0);
    if (nStatus == VYR_CHANGED) {
        m_timer.start();
        return;
    }
    if (nStatus != 0)
        Fail(WithFile(u"書き込みエラー", m_args.strMoviePath, WriteReason(m_args.strMoviePath, nStatus)), true);
    PostCancel();
    // A failed write leaves no movie (the older one at most, or no folder
    // at all) for the file manager to show.
    if (nStatus == 0) KwShowFileInFolder(m_args.strMoviePath);
}

void CVyrMovieMakerDlg::OnCancel()
{
    if (m_bEnded) return;
    if (m_hQvo != nullptr) {
        int32_t nWritten = 0;
        if (m_render.pfnGetQvoMovieFileStatus(m_hQvo, &nWritten) == VYR_CHANGED) {
            if (!m_bTerminating &&
                KwMessageBox(CString(u"キャンセルしますか？"), CString(u"VyrMovieMaker"), MB_OKCANCEL) != IDOK)
                return;
            // A SIGTERM while the question was open has ended it all.
            if (m_bEnded) return;
            m_timer.stop();
            Log(u"キャンセル");
            m_render.pfnCancelQvoMovieFile(m_hQvo);
            m_finished.WaitForSingleObject(INFINITE);
        }
        m_timer.stop();
        m_finished.Close();
        m_render.pfnCloseQvo(m_hQvo);
        m_hQvo = nullptr;
    }
    if (m_render.IsBound()) m_render.pfnFinalizeVyrRender();
    Log(u"終了");
    EndDialog();
}

void CVyrMovieMakerDlg::OnTerminate()
{
    if (m_bEnded) return;
    m_bTerminating = true;
    // A box of this dialog has a loop of its own, which this one waits for.
    if (QWidget* pBox = QApplication::activeModalWidget(); pBox != nullptr && pBox != this) pBox->close();
    PostCancel();
}

void CVyrMovieMakerDlg::EndDialog()
{
    m_bEnded = true;
    m_timer.stop();
    hide();
    m_loop.quit();
}

bool CVyrMovieMakerDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The dialog closes only through its Cancel button or by itself.
    if (IsSwallowedKey(pEvent)) {
        pEvent->accept();
        return true;
    }
    return CDialogEx::eventFilter(pWatched, pEvent);
}

void CVyrMovieMakerDlg::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bEnded) pEvent->ignore();
}
