#pragma once
// Whether a box shown now reaches an operator who can answer it: the
// program runs on a window system's screen, not on Qt's offscreen or
// minimal platforms, where a modal box waits for a click that never comes.

#include <QGuiApplication>

inline bool KwOperatorCanAnswer()
{
    const QString strPlatform = QGuiApplication::platformName();
    return !strPlatform.isEmpty() && strPlatform != QLatin1String("offscreen") &&
           !strPlatform.startsWith(QLatin1String("minimal"));
}
