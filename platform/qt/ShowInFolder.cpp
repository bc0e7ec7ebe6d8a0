#include "platform/qt/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

std::function<void(const CString&)>& Hook()
{
    static std::function<void(const CString&)> s_fn;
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
    return bus.call(msg, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void KwShowFileInFolder(const CString& strPath)
{
    if (Hook()) {
        Hook()(strPath);
        return;
    }
    const QString strLocal = QString::fromUtf16(strPath.GetString(), strPath.GetLength());
    if (!ShowItems(strLocal)) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(strLocal).absolutePath()));
}

void KwSetShowFileInFolderHook(std::function<void(const CString&)> fn) { Hook() = std::move(fn); }
