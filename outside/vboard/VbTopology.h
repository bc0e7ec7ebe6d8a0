#pragma once
// The topology of a virtual card: card nodes, the mixer stream with its
// thread, SDI output streams into the connectors' rings, SDI input
// streams fed by the connectors' signals, and transform streams.
//
// Timing. A node content's time is its surface's (or, without one, its
// audio's) time stamp plus the node's delay. The frame (progressive) or
// field pair (interlaced, timed by its first field) of time T is composed
// on the mixer's thread one unit before T, from the input list, settings
// and contents in force at T. A list node without a content for T shows
// its last one again and marks the frame a repeat; a content whose time
// has passed is dropped with its read completed and told to the error
// callbacks (MV_E_NODE_CONTENT_DROPPED). Each composed frame goes to the
// ring of every output stream's connectors (VbConnectors.h). A mixer
// composes every frame after the unit it was made in, however late its
// thread first runs; one more than 16 units behind starts again at the
// present.
//
// Pictures of an input stream are a function of the unit: colour bars
// with the unit's index coded on line 0 (32 blocks of 16 pixels, bit 0
// first, white for 1), black, or a still picture, keyed by the luminance
// of the key connector's signal when there is one. Transform streams scale
// their source node's picture of each unit into their target node.

#include <cstdint>
#include <vector>

#include "outside/vboard/MvTopology.h"

// A topology on card nCard of the process's machine, on that card's clock,
// outside the system's list (tests of single streams).
HRESULT VbCreateSystemTopology(uint32_t nCard, const char* pszName, IMvSystemTopology** ppTopology);
// A topology of the system (IMvSystemConfiguration::CreateSystemTopology):
// listed until its DestroyTopology, running on card nCard's clock and
// giving back pClock as its system clock.
HRESULT VbCreateSystemTopologyOn(uint32_t nCard, const char* pszName, IMvSystemClock* pClock,
                                 IMvSystemTopology** ppTopology);
// The topologies of the system now, each with a reference.
std::vector<TMvSmartPtr<IMvSystemTopology>> VbSystemTopologies();
// Tells the topology's error callbacks of a notice, on the caller's
// thread: the file readers' late transfers, and tests.
HRESULT VbRaiseTopologyError(IMvSystemTopology* pTopology, const SMvTopologyErrorInfo& info);
// Threads each mixer and transform composes on: 1, or 2 (the default).
void VbSetStreamThreads(int nThreads);
// The unit index coded on line 0 of an input picture (BGRA row of at
// least 512 pixels); -1 when the line carries no code.
int64_t VbDecodeUnitIndex(const uint32_t* pRow, uint32_t nWidth);
