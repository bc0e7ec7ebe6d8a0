#pragma once
// The wait cursor for the life of the object, when the process has windows.
// Include from sources only: it brings in Qt's GUI headers.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class CWaitCursor {
public:
    CWaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_bSet = true;
        }
    }
    ~CWaitCursor()
    {
        if (m_bSet) QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bSet = false;
};
