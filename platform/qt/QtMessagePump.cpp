#include "platform/qt/QtMessagePump.h"

#include "platform/MessageTarget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <atomic>

struct CKwQtMessagePump::CImpl {
    QObject context;                    // queued calls die with it
    std::atomic<bool> bPending {false}; // one queued drain at a time

    void Drain()
    {
        bPending = false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                QCoreApplication::exit(static_cast<int>(msg.wParam));
                return;
            }
            DispatchMessage(&msg);
        }
    }
};

CKwQtMessagePump::CKwQtMessagePump() : m_pImpl(std::make_unique<CImpl>())
{
    CImpl* p = m_pImpl.get();
    KwSetMessageWakeup([p] {
        if (!p->bPending.exchange(true))
            QMetaObject::invokeMethod(&p->context, [p] { p->Drain(); }, Qt::QueuedConnection);
    });
    // Messages that came before the pump.
    QMetaObject::invokeMethod(&p->context, [p] { p->Drain(); }, Qt::QueuedConnection);
}

CKwQtMessagePump::~CKwQtMessagePump()
{
    // Once this returns no other thread queues a call to the context.
    KwSetMessageWakeup(nullptr);
}
