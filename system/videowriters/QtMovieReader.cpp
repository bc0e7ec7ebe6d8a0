/*
 * Reads frames through the shared KwReadHostFrame into the reader's own picture.
 */
#include "system/videowriters/QtMovieReader.h"

#include "system/videowriters/QtMovieFile.h"

CKWFrameBuffer* CQtMovieReader::ReadFrame(int nFrame) { return KwReadHostFrame(*this, nFrame, m_frame); }
