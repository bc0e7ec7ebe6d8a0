#pragma once
// A test's stand-in for the library's Matrox_Initialize: while set,
// Matrox_Initialize answers what it answers. Null gives the library's own
// answer back.

using PFN_MatroxInitialize = int (*)();

void KwSetMatroxInitialize(PFN_MatroxInitialize pfn);
