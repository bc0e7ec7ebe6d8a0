#pragma once
// Large blocks that a drawing writes soon after allocating them (frames,
// scratch frames): the kernel is asked to back the block's whole 2 MB
// spans with huge pages. A program's first frame then takes one page
// fault for each 2 MB it writes instead of one for each 4 kB (about 2 000
// for a 1080p frame), and the pages of each span are cleared in one go.
// Smaller blocks are left alone. Where the kernel has no huge pages, or
// gives them to no one, the advice changes nothing; a block's contents
// are never changed by it.

#include <cstddef>

// Blocks of at least this many bytes are advised.
constexpr size_t kKwHugePageMinBlock = size_t(4) << 20;

// Advises the whole 2 MB spans of [p, p + cb) when cb is at least
// kKwHugePageMinBlock; best done before the block is first written.
void KwAdviseHugePages(void* p, size_t cb);
