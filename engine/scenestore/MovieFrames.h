#pragma once
// The engine's single-frame loaders for movie files. Both answer 0 on
// success, 1 when the file does not exist, 2 when its extension is neither
// ".avi" nor ".mov", 3 when the movie cannot be opened or reports a width,
// height or frame count that is not positive.
//
// ".avi" movies are read through a local CGVHQCtrl, ".mov" movies through
// the movie host, which the first call starts for the rest of the process
// (a failed start is not retried; the engine's unload stops it). A
// CMovieFrameSource installed for the process takes the place of both.

#include <cstdint>

#include "platform/CString.h"

class CKWFrameBuffer;

class CMovieFrameSource {
public:
    virtual ~CMovieFrameSource() = default;
    virtual int ReadFrame(const CString& strPath, CKWFrameBuffer* pFb, int nFrame) = 0;
    virtual int LoadPreview(const CString& strPath, CKWFrameBuffer* pFb, uint32_t* pFrameCount) = 0;
};

// Installs the source for the whole process; null restores the default.
// The caller keeps ownership and uninstalls it before destroying it.
void SetMovieFrameSource(CMovieFrameSource* pSource);

// Decodes frame nFrame of the movie into the caller's frame buffer.
int ReadMovieFileFrame(const CString& strPath, CKWFrameBuffer* pFb, int nFrame);
// A representative frame of the movie into the caller's frame buffer, and
// the movie's frame count.
int LoadMoviePreviewFrame(const CString& strPath, CKWFrameBuffer* pFb, uint32_t* pFrameCount);
