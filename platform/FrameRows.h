#pragma once
// What the writer of a frame knows of its rows, told to the readers it
// hands the frame to on its own thread: per row the span of words outside
// which the row holds one word. A caption frame is mostly such words (key
// 0 on black); a reader that copies the frame reads and writes only what
// the spans hold, instead of a whole 4K frame every period.
//
// The spans are the writer's and change with the frame; they hold only
// while the scope that tells them lasts, on that thread.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct CKwFrameRows {
    const void* pFrame = nullptr;
    size_t nRowBytes = 0;   // a row's bytes, the frame's pitch
    size_t nRows = 0;
    uint32_t nWord = 0;
    // One span of words [first, second) per row; the writer's.
    const std::vector<std::pair<int, int>>* pSpans = nullptr;
};

// The rows of a frame told for as long as the scope lasts on this thread;
// an inner scope hides an outer one until it ends.
class CKwFrameRowsScope {
public:
    explicit CKwFrameRowsScope(const CKwFrameRows& rows);
    ~CKwFrameRowsScope();
    CKwFrameRowsScope(const CKwFrameRowsScope&) = delete;
    CKwFrameRowsScope& operator=(const CKwFrameRowsScope&) = delete;

private:
    CKwFrameRows m_rows;
    const CKwFrameRows* m_pOuter;
};

// The rows told on this thread for the frame at pFrame; null when none are.
const CKwFrameRows* KwFindFrameRows(const void* pFrame);
