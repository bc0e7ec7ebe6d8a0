#pragma once
// The output interfaces' uses of the movie host bridge. Each window or
// board output opened as a main interface holds one use from its Open to
// its Close; the last use given back stops the host (clients only start
// it: system/output/QtHostClient.h).

#include <cstdint>

// Takes one use.
void AddMovieHostUse();
// Gives back one use; the last one (or none held) stops the host: its
// input is closed, it gets 5 s to end, then it is ended.
void ReleaseMovieHost();
// The uses held now.
uint32_t GetMovieHostUseCount();
