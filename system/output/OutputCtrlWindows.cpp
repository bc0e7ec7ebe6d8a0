#include "system/output/OutputCtrlWindows.h"

#include <atomic>

namespace ovrin::plumo {

namespace {

std::atomic<IKwOutputCtrlWindows*> s_pWindows{nullptr};

} // namespace

void KwSetOutputCtrlWindows(IKwOutputCtrlWindows* pWindows) { s_pWindows = pWindows; }
IKwOutputCtrlWindows* KwGetOutputCtrlWindows() { return s_pWindows; }

} // namespace ovrin::plumo
