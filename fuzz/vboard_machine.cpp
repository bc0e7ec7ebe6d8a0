// The virtual board's machine file: whatever the file holds, the machine
// has at most two cards, each with at most 32 connectors whose lists
// (positions, companions, input sources) have one entry per connector and
// companions that point at each other, at most 16 AES/EBU pairs each way,
// and a genlock mode of a size a frame can have.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "outside/vboard/VirtualMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("vboard.ini", pData, cb);
    const auto pMachine = CVirtualMachine::FromFile(strPath);
    if (pMachine->CardCount() > 2) __builtin_trap();
    for (size_t i = 0; i < pMachine->CardCount(); ++i) {
        const CVbCardSpec& card = pMachine->Card(i);
        if (card.nSdiInputs + card.nSdiOutputs > 32 || card.inputPositions.size() != card.nSdiInputs
            || card.outputPositions.size() != card.nSdiOutputs || card.inputCompanions.size() != card.nSdiInputs
            || card.outputCompanions.size() != card.nSdiOutputs || card.inputSources.size() != card.nSdiInputs
            || card.nAesEbuPairs > 16 || card.nAesEbuInputPairs > 16)
            __builtin_trap();
        const SMvResolutionInfo& g = card.genlockResolution;
        if (g.size != sizeof g || g.ulWidth == 0 || g.ulHeight == 0 || g.ulWidth > 8192 || g.ulHeight > 8192)
            __builtin_trap();
        for (size_t n = 0; n < card.outputCompanions.size(); ++n) {
            const int c = card.outputCompanions[n];
            if (c >= 0 && (static_cast<size_t>(c) >= card.nSdiOutputs || card.outputCompanions[c] != static_cast<int>(n)))
                __builtin_trap();
        }
        for (size_t n = 0; n < card.inputCompanions.size(); ++n) {
            const int c = card.inputCompanions[n];
            if (c >= 0 && (static_cast<size_t>(c) >= card.nSdiInputs || card.inputCompanions[c] != static_cast<int>(n)))
                __builtin_trap();
        }
    }
    return 0;
}
