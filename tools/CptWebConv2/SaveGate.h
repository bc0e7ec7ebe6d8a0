#pragma once
// The server's saves code their pictures a few at a time. A save is
// processor work until its files are written (drawing, scaling, the
// picture coders), so ten channels saving at once on three cores would
// each take a third of a core and all end late together, holding ten
// saves' pictures in memory at once; let in as many as there are cores, in
// the order they came, the first end after one save's time and the rest
// follow. What a save does after its files are written mostly waits for
// the disk, so it gives its turn up then rather than hold a core idle.
// Each channel's commands still run on its own thread, in its own order,
// with the same answers and files: a save only waits for its turn before
// it starts. A save that gave its turn up never asks for one again, so a
// save inside that waits for a lock one outside still holds (the address's
// save lock while that one puts its set in place) waits for the disk, never
// in a circle.
//
// A slot that is given up goes straight to the first saver waiting, which
// alone is woken: the others stay asleep instead of waking at every turn
// to find it is not theirs, taking the cores from the saves inside.

#include <condition_variable>
#include <deque>
#include <mutex>

class CCptWebConv2SaveGate {
public:
    explicit CCptWebConv2SaveGate(int nSlots);
    CCptWebConv2SaveGate(const CCptWebConv2SaveGate&) = delete;
    CCptWebConv2SaveGate& operator=(const CCptWebConv2SaveGate&) = delete;

    // Waits until this caller's turn has come and a slot is free.
    void Enter();
    void Leave();

    int Slots() const { return m_nSlots; }
    // For the tests: callers inside and callers waiting for their turn;
    // WaitForCounts waits, at most nMilliseconds, until they are these.
    int Inside() const;
    int Waiting() const;
    bool WaitForCounts(int nInside, int nWaiting, int nMilliseconds) const;

    // The server's gate: one slot for each core this process may run on.
    static CCptWebConv2SaveGate& Saves();

private:
    struct CWaiter {
        std::condition_variable cv;
        bool bIn = false;   // guarded by the gate's m_mutex: handed a slot
    };

    const int m_nSlots;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cvCounts;   // for WaitForCounts only
    std::deque<CWaiter*> m_waiting;   // guarded by m_mutex: in the order they came
    int m_nInside = 0;                // guarded by m_mutex
};

// Holds a turn of the gate until Leave or its end, whichever comes first.
//
// A turn left early goes on putting its files in place: a few moments of
// work between waits for the disk, while the saves that came in after it
// compute on every core. Until its end the thread runs with a short slice
// (KwSetThisThreadSlice), so that each time the disk answers it goes on at
// once instead of waiting out a writer's turn on the core; the end gives
// the thread its own slice back.
class CCptWebConv2SaveTurn {
public:
    explicit CCptWebConv2SaveTurn(CCptWebConv2SaveGate& gate) : m_gate(gate) { m_gate.Enter(); }
    ~CCptWebConv2SaveTurn();
    CCptWebConv2SaveTurn(const CCptWebConv2SaveTurn&) = delete;
    CCptWebConv2SaveTurn& operator=(const CCptWebConv2SaveTurn&) = delete;

    void Leave();

    // The slice a turn left early runs with, in microseconds.
    static constexpr int kFinishingSlice = 100;

private:
    CCptWebConv2SaveGate& m_gate;
    bool m_bLeft = false;
    bool m_bShortSlice = false;
};
