/*
 * Sets up the system library's HQ movie reader and writer: both constructors put the same four
 * flags on the core before a file can be opened.
 */
#include "system/videowriters/GVHQCtrl.h"

namespace kw::syslib {

namespace {

CGVHQFlavour OutputFlavour()
{
    CGVHQFlavour f;
    f.bHandlerOnly = true;
    f.bFirstChunkAnyId = true;
    f.bIndexPadAlways = true;
    f.bWriteBesideTarget = true;
    return f;
}

} // namespace

CGVHQCtrl::CGVHQCtrl() { SetFlavour(OutputFlavour()); }
CGVHQCtrl::CGVHQCtrl(const CGVHQCodec& codec) : CGVHQCore(codec) { SetFlavour(OutputFlavour()); }
CGVHQCtrl::~CGVHQCtrl() = default;

} // namespace kw::syslib
