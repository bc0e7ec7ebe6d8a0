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

// A writer that can write its frame straight into a reader's copy of it,
// instead of into the frame the reader would copy: a 4K frame's copy and
// the clearing around it are as much memory traffic as drawing it.
class IKwFrameRowWriter {
public:
    using CSpans = std::vector<std::pair<uint32_t, uint32_t>>;
    // Writes the frame into pDst (the frame's rows and row bytes), whose
    // row k holds the frame's word outside held[k] (words [first, second);
    // the whole row for a copy nothing is known of), and sets held[k] to
    // the span outside which row k then holds it. The words written.
    virtual uint64_t WriteRows(void* pDst, CSpans& held) = 0;
    // Makes the frame told (pFrame) hold the frame, for a reader that
    // copies it after all.
    virtual void WriteOwnFrame() = 0;

protected:
    ~IKwFrameRowWriter() = default;
};

struct CKwFrameRows {
    const void* pFrame = nullptr;
    size_t nRowBytes = 0;   // a row's bytes, the frame's pitch
    size_t nRows = 0;
    uint32_t nWord = 0;
    // One span of words [first, second) per row; the writer's.
    const std::vector<std::pair<int, int>>* pSpans = nullptr;
    // When given, the frame at pFrame may not hold the frame yet: a reader
    // writes it through the writer, into its copy or into pFrame, before
    // it reads either; the spans are then the frame's new ones.
    IKwFrameRowWriter* pWriter = nullptr;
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

// How long a reader waited, on this thread, for room to take a frame: a
// board queue that was full tells it, the writer takes it after the
// hand-over (0 when none waited), and learns that it runs ahead of the
// reader's takes.
void KwTellFrameWait(uint64_t nMilliseconds);
uint64_t KwTakeFrameWait();
