#pragma once
// A tally of the passes the playout road makes over frame memory, from the
// renderer's draw to the board's output ring: what each pass read and
// wrote, in bytes. A 4K frame is as large as the processor's last-level
// cache, so each pass that is not the picture's own work costs about what
// a frame's copy costs; the tally shows which passes a frame pays for.
//
// Each pass adds its bytes once per piece of work (a frame, a part of its
// rows), never per row, so the tally costs nothing that shows.

#include <cstdint>

enum EKwFramePass : int {
    kKwPassRenderClear,   // the renderer's clear of what its last frame covered
    kKwPassRenderDraw,    // the renderer's drawing, as the rows it covered
    kKwPassShdConvert,    // the SHD conversion: the drawn spans read, their words written
    kKwPassShdClear,      // the conversion's words of an earlier frame made clear again
    kKwPassQueueCopy,     // the board's frame queue: a told span copied into a surface
    kKwPassQueueClear,    // the queue's clear of what a surface held outside the new spans
    kKwPassQueueWhole,    // the queue's whole copies (rows not told)
    kKwPassFieldSplit,    // the field queue's copy of every second line
    kKwPassPlaneUpload,   // the board's upload of a plane's changed rows into a surface
    kKwPassMixBase,       // the board's mixer reading its background picture
    kKwPassMixSpan,       // the mixer reading its layers' told spans
    kKwPassMixScan,       // the mixer looking whether a layer's untold row holds nothing
    kKwPassMixRow,        // the mixer reading its layers' untold rows
    kKwPassMixWrite,      // the mixer writing the output picture
    kKwPassCount
};

void KwTallyFramePass(EKwFramePass ePass, uint64_t nBytes);
// The bytes counted for the pass since the start of the process.
uint64_t KwFramePassBytes(EKwFramePass ePass);
const char* KwFramePassName(EKwFramePass ePass);
