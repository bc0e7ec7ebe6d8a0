#pragma once
// Process-wide picture services outside the image classes: the switch for
// EPS and PDF pictures and a PNG decoder for bytes a program carries.

#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

// EPS, PostScript and PDF pictures load only while this is on (off until a
// program switches it on); off, such a file is refused as an unknown
// format, and the picture dialogs leave their entries out.
void KwSetPagePictureSupport(int bOn);
int KwIsPagePictureSupport();

// Decodes PNG bytes in memory: top-down rows of nWidth x 4 bytes (blue,
// green, red, alpha), nBits the file's bits per pixel (24 for RGB, 32 for
// RGB with alpha). 1 on success; 0 leaves the outputs empty.
int KwDecodePngMemory(const BYTE* pData, size_t cbData, int& nWidth, int& nHeight, int& nBits,
                      std::vector<BYTE>& pixels);
