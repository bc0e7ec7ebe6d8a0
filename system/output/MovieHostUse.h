#pragma once
// The output interfaces' uses of the movie host bridge. Each window or
// board output opened as a main interface holds one use from its Open to
// its Close; the last use given back stops the host. Until the bridge
// runs the host out of process, movies are decoded in this process
// (CQtHostClient) and the uses are only counted.

#include <cstdint>

// Takes one use.
void AddMovieHostUse();
// Gives back one use; never below 0.
void ReleaseMovieHost();
// The uses held now.
uint32_t GetMovieHostUseCount();
