#pragma once
// SIGTERM as an event of the Qt event loop: a program asked to end (by
// the session, a service manager or kill) ends as its own command would
// end it, on its GUI thread, instead of dying where it stands and leaving
// its half-written files. One at a time per process; while it lives the
// signal no longer ends the process by itself.

#include <functional>
#include <memory>

class QSocketNotifier;

class CKwTermSignal {
public:
    // fnOnTerm runs on the thread that made this object, from its event
    // loop (nested loops of boxes included), once for each SIGTERM.
    explicit CKwTermSignal(std::function<void()> fnOnTerm);
    ~CKwTermSignal();
    CKwTermSignal(const CKwTermSignal&) = delete;
    CKwTermSignal& operator=(const CKwTermSignal&) = delete;

    // False when the signal could not be taken (another object holds it).
    bool IsListening() const { return m_bListening; }

private:
    std::function<void()> m_fnOnTerm;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    bool m_bListening = false;
};
