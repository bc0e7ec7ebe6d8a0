#pragma once
// A run-length Targa file (image type 10, 32 bits a pixel, top-left
// origin) of width x height 4-byte pixels, written in the byte order
// given. Runs of equal pixels become run packets, other pixels raw
// packets, at most 128 pixels each. The file replaces its target whole:
// 1 when every pixel was written, 0 when nothing could be (null pixels, a
// size below 1 or above what the 16-bit header holds, a file that cannot
// be created or written), and then the target is unchanged.

int WriteTgaRle(const char16_t* pszPath, const void* pPixels, int nWidth, int nHeight);
