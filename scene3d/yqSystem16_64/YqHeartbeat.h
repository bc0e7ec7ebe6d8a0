#pragma once
// The 512-byte heartbeat record "YQS_Perf" that other processes read: the
// rendered-frame counter and the counter samples of two marks per frame.
// The whole record is read, changed and written back, so bytes the server
// does not write survive. Only this user can open it (mode 0600).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CKwSharedMemory;

class CyqHeartbeat {
public:
    static constexpr int kSize = 512;

    CyqHeartbeat();
    ~CyqHeartbeat();
    CyqHeartbeat(const CyqHeartbeat&) = delete;
    CyqHeartbeat& operator=(const CyqHeartbeat&) = delete;

    // Creates or opens the named record; false when it cannot be had (the
    // marks then work on the local copy alone).
    bool Open(const std::u16string& strName);
    void Close();

    // Mark A: frequency and counter sampled into 152 and 184, the running
    // means at 160 and 192, the frame counter at 0 plus one.
    void MarkA();
    // Mark B: frequency and counter sampled into 144 and 176.
    void MarkB();

    // The record as last read or written.
    const uint8_t* Copy() const { return m_copy; }

private:
    void Read();
    void Write();

    // The render thread marks every frame while the server's thread may
    // open the record again (a second initialisation) or close it: the
    // mapping and the copy are touched only under the lock.
    std::mutex m_lock;
    std::unique_ptr<CKwSharedMemory> m_pMapping;
    uint8_t m_copy[kSize] = {};
};
