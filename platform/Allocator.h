#pragma once
#include <cstddef>

// The process's allocator, set once for what the program does with its
// frames: a program that draws them keeps what it frees for the next
// frame; a program that plays them out for days gives each one back.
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
// changes nothing. False when the allocator refused a setting, or when the
// process gives its frames back (KwGiveBackFreedFrames): the first of the
// two a process sets holds.
bool KwKeepFreedMemory();

// A playout engine's frames are made and freed on many threads (loaders,
// output threads, the renderer, the board's copies), to each of which the
// allocator gives an arena of its own (up to eight a core). Kept in those
// arenas, freed frames serve only the thread that freed them, and each
// arena grows on its own to the largest set of frames its thread ever held
// at once, plus the holes between them: the resident size creeps up for as
// long as the threads' cycles drift against each other. Mapped by themselves, frames
// cost fresh pages each time (as frames above 32 MB, a 4K frame, always
// do), and the resident size follows what the process holds.
//
// Blocks of 1 MB and more (every frame from 512 x 512 up) are mapped by
// themselves and unmapped when freed. Set once, before the blocks in
// question are allocated; calling it again changes nothing. False when the
// allocator refused the setting, or when the process keeps freed memory
// (KwKeepFreedMemory): the first of the two a process sets holds.
bool KwGiveBackFreedFrames();

// Hands every whole page the allocator holds free, in all its arenas,
// back to the system, whatever the process keeps (KwKeepFreedMemory): for
// a server once a burst of work has ended, whose freed memory would
// otherwise stay with the threads that freed it. It walks every arena, so
// it is for the end of a burst, not for each request.
void KwGiveBackFreedMemory();

// At most nArenas arenas for the whole process, set at its start before
// its threads: a server that runs a thread per connection would otherwise
// give hundreds of them arenas of their own (up to eight a core), each
// keeping pages of what its thread freed. False when the allocator
// refused.
bool KwBoundArenas(int nArenas);

// Memory of its own pages, outside the allocator, for a large buffer that
// grows while it is filled and must go back to the system the moment it
// is freed, whatever the allocator keeps: the pages are taken as they are
// first written, growing moves no bytes where the system can remap, and
// freeing unmaps them. Null when the system refuses.
void* KwMapPages(size_t cb);
// The buffer at its new size (its bytes kept), or null with the old one
// left as it was.
void* KwRemapPages(void* p, size_t cbOld, size_t cbNew);
void KwUnmapPages(void* p, size_t cb);
