#pragma once
// Image files read for the library's textures. Every read of the library
// goes through LoadZilImage, which serialises them across the process:
// the movie-stream threads load sequence frames through it as well.

struct ZilImage;

// A 32-bit BGRA image of a BMP, GIF (first frame), JPEG, PNG, Targa, DDS
// or TIFF file; null for any other kind (AVI, PSD, unknown, missing) or a
// file its reader refuses, with the error's code and text to DebugTrace.
// The caller releases the image with zilReleaseImage.
ZilImage* LoadZilImage(const char16_t* pszPath);

// Tests: called with 1 as a load takes the image loader lock and 0 as it
// lets it go (null: nothing called).
void Lm3dSetImageLoadProbeForTest(void (*pfnProbe)(int bEnter));
