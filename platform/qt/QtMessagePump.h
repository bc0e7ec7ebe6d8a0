#pragma once
// Delivers the message targets of the Qt GUI thread on the Qt event loop:
// made on that thread, it handles the thread's sent and posted messages
// whenever some arrive, as a GetMessage/DispatchMessage loop would. A
// WM_QUIT ends the Qt event loop with its exit code.

#include <memory>

class CKwQtMessagePump {
public:
    CKwQtMessagePump();
    ~CKwQtMessagePump();
    CKwQtMessagePump(const CKwQtMessagePump&) = delete;
    CKwQtMessagePump& operator=(const CKwQtMessagePump&) = delete;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
