// Another program, in tests only: posts one message to a window of the
// editor and ends. Arguments: the window's handle, the message, wParam and
// lParam, all decimal. Exits 0 when the message was posted.

#include <cstdint>
#include <cstdlib>

#include "platform/MessageTarget.h"

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    const auto hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[1], nullptr, 10)));
    const auto nMessage = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
    const auto wParam = static_cast<WPARAM>(std::strtoull(argv[3], nullptr, 10));
    const auto lParam = static_cast<LPARAM>(std::strtoll(argv[4], nullptr, 10));
    return PostMessage(hWnd, nMessage, wParam, lParam) ? 0 : 1;
}
