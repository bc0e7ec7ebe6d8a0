/*
 * Turns SIGTERM into a callback on the event loop through a pipe: the handler writes a byte, and a
 * socket notifier reads it and calls the function. The descriptors and the previous signal action
 * are process-wide, so a second object finds the pipe taken and does not listen.
 */
#include "platform/qt/TermSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <QSocketNotifier>

namespace {

// The handler may only write: the pipe carries the signal to the loop.
std::atomic<int> s_fdWrite {-1};
int s_fdRead = -1;
struct sigaction s_old {};

void OnSignal(int)
{
    // The signal can land between a failed call and its check of errno, which write may change.
    const int nSaved = errno;
    const int fd = s_fdWrite.load();
    if (fd >= 0) {
        const char c = 't';
        (void)!::write(fd, &c, 1);
    }
    errno = nSaved;
}

} // namespace

CKwTermSignal::CKwTermSignal(std::function<void()> fnOnTerm) : m_fnOnTerm(std::move(fnOnTerm))
{
    if (s_fdWrite.load() >= 0) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    s_fdRead = fds[0];
    // The pipe is in place before the handler is installed, so the first signal already has
    // somewhere to go.
    s_fdWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &s_old) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        s_fdRead = -1;
        s_fdWrite = -1;
        return;
    }
    m_pNotifier = std::make_unique<QSocketNotifier>(s_fdRead, QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] {
        char buffer[16];
        int nSignals = 0;
        // Reads until the non-blocking pipe is empty; three bytes waiting at one wake-up make
        // three calls.
        for (ssize_t n; (n = ::read(s_fdRead, buffer, sizeof buffer)) > 0;) nSignals += static_cast<int>(n);
        for (int i = 0; i < nSignals; ++i)
            if (m_fnOnTerm) m_fnOnTerm();
    });
    m_bListening = true;
}

CKwTermSignal::~CKwTermSignal()
{
    if (!m_bListening) return;
    // The notifier goes before its descriptor is closed.
    m_pNotifier.reset();
    ::sigaction(SIGTERM, &s_old, nullptr);
    const int fdWrite = s_fdWrite.exchange(-1);
    ::close(fdWrite);
    ::close(s_fdRead);
    s_fdRead = -1;
}
