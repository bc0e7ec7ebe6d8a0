#pragma once
// The rendering controller: one object that owns a GL context bound to a
// window, the scenes drawn in it and every per-frame setting. Here are the
// fields its logs, result codes and record-space check read and write.

#include <cstdint>

class CqglRendCtrl {
public:
    // Empties the process-wide extension dump file name, so a probe writes
    // only to a log named since this controller was made.
    CqglRendCtrl();
    // Removes the debug log of this run, when it is one (the daily file
    // stays).
    ~CqglRendCtrl();
    CqglRendCtrl(const CqglRendCtrl&) = delete;
    CqglRendCtrl& operator=(const CqglRendCtrl&) = delete;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    char m_szLogFile[256] = {};         // controller log; empty: none
    int32_t m_nLastResult = 0;
    char m_szRecordFile[256] = {};      // Windows form, as the caller set it
};
