#pragma once

// The kernel's change notices (inotify) as the path layer reads them: a
// non-blocking queue drained before an answer is given, so that a change
// any process made before the answer is seen in it.

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace kw {

// Reads every notice queued on the non-blocking inotify descriptor fd and
// hands each to fn, which answers false to stop (the rest is left unread).
// Answers false when fn stopped.
template <class F>
bool ForEachChangeNotice(int fd, F&& fn)
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        for (ssize_t i = 0; i + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + i);
            i += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (!fn(*ev)) return false;
        }
    }
}

} // namespace kw
