#pragma once
// CGVHQCtrl: the system library's reader and writer of HQ/HQX AVI movies,
// used for the output's HQ saves and the first frames of ".avi" movies.
// It differs from the drawing engine's class of the same name where the
// output's callers expect it: the codec is the stream header's handler
// alone, the first chunk of the movie list is frame 0 whatever its id, every
// standard index is padded past its 1024-byte boundary, and the movie is
// written beside its target and renamed over it only when closed whole.
// It lives in the system library's namespace, for the library's own use.

#include "outside/gvcodec/GVHQCore.h"

namespace kw::syslib {

class CGVHQCtrl : private CGVHQCore {
public:
    CGVHQCtrl();
    explicit CGVHQCtrl(const CGVHQCodec& codec);
    virtual ~CGVHQCtrl();

    using CGVHQCore::CloseReadVideoFile;
    using CGVHQCore::CloseWriteVideoFile;
    using CGVHQCore::GetLastError;
    using CGVHQCore::GetReadVideoFreams;
    using CGVHQCore::GetReadVideoHeight;
    using CGVHQCore::GetReadVideoWidth;
    using CGVHQCore::OpenReadVideoFile;
    using CGVHQCore::OpenWriteVideoFile;
    using CGVHQCore::AddWriteVideoFile;
    using CGVHQCore::SetWriteEncoders;
    using CGVHQCore::GetRepeatedFrames;
    bool ReadVideoFrame(int nSlot, int nFrame, CKWFrameBuffer* pTarget)
    {
        return CGVHQCore::ReadVideoFrame(nSlot, nFrame, pTarget);
    }

protected:
    using CGVHQCore::ChangeFbtoHQX;
    using CGVHQCore::ReadVideoFrameHQ;
    using CGVHQCore::ReadVideoFrameHQX;
};

} // namespace kw::syslib
