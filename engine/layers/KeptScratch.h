#pragma once
// One cleared frame kept between save pictures. A save picture draws each
// layer's objects into a scratch of the canvas size and clears the boxes
// they drew into again, so the scratch is all zero whenever a picture is
// done with it; a fresh one would cost a clear of the whole frame (the
// allocator hands back used pages) on every load and render.
//
// Ownership moves by an atomic exchange, so a kept frame has one taker.

#include <memory>

#include "platform/WinTypes.h"

class CKWFrameBuffer;

class CKWKeptScratch {
public:
    // The kept frame when it has the size w x h, else an empty frame (the
    // kept one of another size is freed); null only when out of memory.
    static std::unique_ptr<CKWFrameBuffer> Take(LONG w, LONG h);
    // Keeps fb, whose every pixel must be 0, for the next taker; an empty
    // frame, or one given while another is kept, is freed.
    static void Give(std::unique_ptr<CKWFrameBuffer> fb);
};
