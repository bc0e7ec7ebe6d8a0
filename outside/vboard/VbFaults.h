#pragma once
// Fault injection: a named point of the stand-in ("pool.get",
// "node.create", "topology.create", "reader.read", ...) made to fail its
// next n calls with a given code, so that every failure branch of the
// board library runs in a test without waiting for a real fault.

#include "platform/WinTypes.h"

// The next nCount calls through pszPoint fail with hr (0 clears it),
// after nSkip calls that pass (a later step that shares the point).
void VbInjectFault(const char* pszPoint, int nCount, HRESULT hr, int nSkip = 0);
// Clears every point.
void VbClearFaults();
// What a call through pszPoint returns: the injected code while the
// point's count lasts (one is used up), else S_OK.
HRESULT VbFaultAt(const char* pszPoint);
// Calls through pszPoint still to fail (0 when nothing is injected): an
// injection of S_OK shows whether a call was made at all.
int VbFaultRemaining(const char* pszPoint);

// Call counting, for tests that show how often a call was made: from
// VbResetCallCounts on, every call through a fault point is counted.
void VbResetCallCounts();
int VbCallCount(const char* pszPoint);
