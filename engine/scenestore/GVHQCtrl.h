#pragma once
// CGVHQCtrl: the drawing engine's reader and writer of HQ/HQX AVI movies.
// Other libraries of the process carry classes of the same name; this one
// lives in the engine's namespace so that the builds never bind to each
// other's members, and callers still write CGVHQCtrl.

#include "outside/gvcodec/GVHQCore.h"

namespace kw::engine {

class CGVHQCtrl : public CGVHQCore {
public:
    CGVHQCtrl();
    ~CGVHQCtrl();

    // Only kept and answered; the file's timing comes from the open call.
    void SetWriteVideoFrameRate(DWORD dwRate) { m_dwWriteFrameRate = dwRate; }
    DWORD GetWriteVideoFrameRate() const { return m_dwWriteFrameRate; }

private:
    DWORD m_dwWriteFrameRate = 60000;
};

} // namespace kw::engine

using kw::engine::CGVHQCtrl;
