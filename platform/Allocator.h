#pragma once
// The process's allocator, set for a program that draws frames: blocks it
// frees stay with the process for the next frame.
//
// The engine allocates and frees frame-sized buffers and large rasters for
// every caption it loads and draws (8 MB a 1080p frame). Left to its
// defaults the allocator maps the larger of these afresh and hands them
// back to the system when they are freed, so every frame pays a page fault
// for each 4 kB it touches, and more in a program that frees in another
// order than the allocator adapts to. Kept, they cost nothing the next
// time; the price is that the process holds on to its largest working set.

// Blocks up to 32 MB (the most the allocator allows) come from the heap,
// and the heap keeps up to 1 GB of freed memory instead of trimming it.
// Set once, before the blocks in question are allocated; calling it again
// changes nothing. False when the allocator refused a setting.
bool KwKeepFreedMemory();
