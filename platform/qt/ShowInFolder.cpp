/*
 * Asks the desktop's file manager over the session bus to select a file, and opens the containing
 * folder if that call fails. A hook, when set, replaces both and receives the stored path before
 * it is mapped to a local one.
 */
#include "platform/qt/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/WinPath.h"

namespace {

std::function<bool(const CString&)>& Hook()
{
    static std::function<bool(const CString&)> s_fn;
    return s_fn;
}

// A desktop without the file-manager service must not hold the editor for
// the bus's default half minute.
constexpr int kCallTimeoutMs = 3000;

bool ShowItems(const QString& strPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage msg = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_qs, u"/org/freedesktop/FileManager1"_qs,
                                                      u"org.freedesktop.FileManager1"_qs, u"ShowItems"_qs);
    msg << QStringList{QUrl::fromLocalFile(strPath).toString()} << QString();
    // Blocks the calling thread for up to the timeout. An error or a timeout comes back as a
    // message that is not a reply, so the caller goes on to open the folder.
    return bus.call(msg, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool KwShowFileInFolder(const CString& strPath)
{
    if (Hook()) return Hook()(strPath);
    const QString strLocal = QString::fromStdString(kw::LocalPath(strPath));
    if (strLocal.isEmpty()) return false;
    return ShowItems(strLocal) || QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(strLocal).absolutePath()));
}

void KwSetShowFileInFolderHook(std::function<bool(const CString&)> fn) { Hook() = std::move(fn); }
