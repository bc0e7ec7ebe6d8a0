#pragma once
// The frame buffer's many-readers/one-writer lock.
//
// Readers share the data as a group: the first to arrive passes the writer
// gate, later ones join while the group still reads, and the last to leave
// frees the data, on whatever thread that is. The group belongs to no
// thread, so a reader that has left cannot take the write lock while
// another still reads. A writer holds the gate from its arrival (which
// stops the next first reader) until it lets go, and the data once the
// group has left. Only the writer re-enters: it may take the write lock or
// a read lock again without blocking, and reads it takes are its own, so
// no other reader slips in beside it. A read lock taken by the writer and
// still held when it lets go of the write lock stays as a group read.
// A reader that asks for the write lock waits for itself.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class CKWReadWriteLock {
public:
    CKWReadWriteLock() = default;
    CKWReadWriteLock(const CKWReadWriteLock&) = delete;
    CKWReadWriteLock& operator=(const CKWReadWriteLock&) = delete;

    void ReadLock();
    // A read unlock with no read lock held changes nothing.
    void ReadUnlock();
    void WriteLock();
    // A write unlock with no writer changes nothing.
    void WriteUnlock();

    // How many threads now wait that the present state keeps waiting: a
    // thread already free to go but not yet woken is not counted. Lets a
    // test tell a blocked call from one that has not arrived yet.
    size_t Blocked() const;

private:
    enum class EWait { FirstReader, Gate, Data };
    struct CWaiter {
        EWait m_eWait;
        CWaiter* m_pNext;
    };
    bool MayGo(EWait eWait) const;   // m_mutex held
    void Wait(std::unique_lock<std::mutex>& lock, EWait eWait);

    mutable std::mutex m_mutex;
    std::condition_variable m_cvChanged;
    // All guarded by m_mutex.
    std::thread::id m_gate;          // the writer that arrived, none when free
    uint32_t m_nWriteDepth = 0;      // write holds of m_gate once it has the data
    uint32_t m_nWriterReads = 0;     // read holds taken by that writer
    uint32_t m_nReaders = 0;         // read holds of the group
    CWaiter* m_pWaiters = nullptr;
};
