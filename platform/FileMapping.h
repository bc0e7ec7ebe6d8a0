#pragma once
// File mapping: a view of the first cb bytes of an open file, shared with
// the file (the Windows mapping object and its view in one step, as the
// system only ever maps whole files). Changes through a writable view go
// to the file.

#include <cstddef>

#include "platform/WinTypes.h"

// The view's address, or null when the file cannot be mapped (cb 0
// included). hFile is the descriptor of a CFile (m_hFile).
void* KwMapViewOfFile(int hFile, size_t cb, BOOL bWritable);
// Releases a view made by KwMapViewOfFile with the same size.
void KwUnmapViewOfFile(void* pView, size_t cb);
