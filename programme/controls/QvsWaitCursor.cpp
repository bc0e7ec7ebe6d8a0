/*
 * Pushes Qt's override cursor on construction and pops it on destruction only if m_bSet records a
 * push, because Qt stacks these cursors.
 */
#include "programme/controls/QvsWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

CQvsWaitCursor::CQvsWaitCursor()
{
    auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (pApp != nullptr && QThread::currentThread() == pApp->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_bSet = true;
    }
}

CQvsWaitCursor::~CQvsWaitCursor()
{
    if (m_bSet) QGuiApplication::restoreOverrideCursor();
}
