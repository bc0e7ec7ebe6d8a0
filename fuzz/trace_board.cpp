// The trace board as another process may have left it: owner entries,
// slots and counter of any value. The input is the board's bytes (cut or
// zero-filled to its size); a few threads then claim slots and write.

#include <cstring>

#include "scene3d/Lumora3DCommon/MShare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    LM3D_STATE_BOARD board {};
    std::memcpy(&board, pData, cb < sizeof(board) ? cb : sizeof(board));
    const std::u16string strLong(600, u'x');
    for (uint32_t nThread : {1u, 0xFFFFFFFFu, board.owner[3].dwThreadId, board.owner[15].dwThreadId, 0u}) {
        const int nSlot = CMShare::ClaimSlot(&board, nThread);
        if (nSlot < 0 || nSlot > 15) __builtin_trap();
        CMShare::WriteSlot(&board, nSlot, strLong.data(), strLong.size());
        if (board.szMessage[nSlot][511] != 0) __builtin_trap();
    }
    return 0;
}
