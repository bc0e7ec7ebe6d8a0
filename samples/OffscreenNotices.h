#pragma once
// The Qt sample programs draw their windows on the offscreen platform,
// which reports every window request it cannot carry out (size hints, a
// parent, raising, a keyboard grab) and a missing XDG_RUNTIME_DIR. None of
// that changes a picture the program writes, so on that platform those
// notices are dropped and every other message reaches Qt's own output.
// Called first in main, before the application object.

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kwsamples {

inline QtMessageHandler& PreviousMessageHandler()
{
    static QtMessageHandler s_handler = nullptr;
    return s_handler;
}

inline bool IsOffscreenNotice(QtMsgType type, const QString& msg)
{
    return type == QtWarningMsg &&
           (msg.startsWith(QLatin1String("This plugin does not support")) ||
            msg.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")));
}

inline void QuietOffscreenNotices()
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (pszPlatform == nullptr || std::strcmp(pszPlatform, "offscreen") != 0) return;
    PreviousMessageHandler() =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& msg) {
            if (IsOffscreenNotice(type, msg)) return;
            if (QtMessageHandler previous = PreviousMessageHandler()) {
                previous(type, context, msg);
                return;
            }
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, msg)));
        });
}

} // namespace kwsamples
