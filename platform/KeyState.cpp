#include "platform/KeyState.h"

#include <atomic>

namespace {

std::atomic<bool> s_aDown[256];

} // namespace

void KwSetKeyState(UINT nVirtKey, int bDown)
{
    if (nVirtKey < 256) s_aDown[nVirtKey].store(bDown != 0);
}

SHORT KwGetKeyState(UINT nVirtKey)
{
    if (nVirtKey >= 256) return 0;
    return s_aDown[nVirtKey].load() ? SHORT(0x8000) : SHORT(0);
}
