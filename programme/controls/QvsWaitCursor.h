#pragma once
// The wait cursor the library's windows show during a long step, for as
// long as the object lives. Only the GUI thread of a running Qt
// application shows it; elsewhere (a worker, a program without windows)
// the object does nothing.

class CQvsWaitCursor {
public:
    CQvsWaitCursor();
    ~CQvsWaitCursor();
    CQvsWaitCursor(const CQvsWaitCursor&) = delete;
    CQvsWaitCursor& operator=(const CQvsWaitCursor&) = delete;

private:
    bool m_bSet = false;
};
