#pragma once
// The machine the virtual board runs on: one per process, with up to two
// cards as its machine file describes them. The file is the setting
// KW_VBOARD (a path, or "none" for a machine without a card), else
// $KW_ROOT/vboard.ini; without a file the machine has one card:
//
//   [Machine]
//   CardCount=1
//   [Card0]
//   Serial=VB0001
//   Name=XMIO5/X2 Virtual
//   Type=44
//   SdiInputs=2
//   SdiOutputs=10
//   AesEbuPairs=2                   ; output pairs
//   AesEbuInputPairs=2
//   EmbeddedPairs=4                 ; per SDI connector
//   InputPositions=1,2              ; position numbers, in connector order
//   OutputPositions=3,4,...,12
//   InputCompanions=0-1             ; pairs of connector indices
//   OutputCompanions=0-2,1-3
//   InputSources=bars,black         ; bars, black or still:<image path>
//   Genlock=locked                  ; locked or unlocked
//   GenlockResolution=1920,1080,10,2,5,1  ; the reference's mode: width,
//                                   ; height, bits, aspect, rate, scan
//
// The file is local configuration, but still checked: at most 2 cards and
// 32 connectors a card, lists of the right length with indices in range.
// A file that fails a check gives a machine without a card and one log
// line.

#include <memory>
#include <string>
#include <vector>

#include "outside/vboard/MvInterfaces.h"

class CVirtualClock;
class CVbGenlock;
class CVbCardErrors;

struct CVbCardSpec {
    std::string strSerial = "VB0001";
    std::string strName = "XMIO5/X2 Virtual";
    uint32_t nType = 44;
    uint32_t nSdiInputs = 2;
    uint32_t nSdiOutputs = 10;
    uint32_t nAesEbuPairs = 2;
    uint32_t nAesEbuInputPairs = 2;
    uint32_t nEmbeddedPairs = 4;
    std::vector<uint32_t> inputPositions;    // one per input
    std::vector<uint32_t> outputPositions;   // one per output
    std::vector<int> inputCompanions;        // index of the companion, -1 none
    std::vector<int> outputCompanions;
    std::vector<std::string> inputSources;   // one per input
    bool bGenlockLocked = true;
    SMvResolutionInfo genlockResolution {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
};

// The default card with its lists filled.
CVbCardSpec VbDefaultCard();

class CVirtualMachine {
public:
    // The machine of the file at strPath ("none": no card; a missing file:
    // the default card).
    static std::unique_ptr<CVirtualMachine> FromFile(const std::string& strPath);
    explicit CVirtualMachine(std::vector<CVbCardSpec> cards);
    ~CVirtualMachine();

    size_t CardCount() const { return m_cards.size(); }
    const CVbCardSpec& Card(size_t n) const { return m_cards[n]; }
    // The card's clock, alive as long as the machine.
    CVirtualClock* Clock(size_t n) const { return m_clocks[n].p(); }
    // The card's genlock and its error notices, alive as long as the
    // machine.
    CVbGenlock* Genlock(size_t n) const { return m_genlocks[n].p(); }
    CVbCardErrors* CardErrors(size_t n) const { return m_errors[n].p(); }

private:
    std::vector<CVbCardSpec> m_cards;
    std::vector<TMvSmartPtr<CVirtualClock>> m_clocks;
    std::vector<TMvSmartPtr<CVbGenlock>> m_genlocks;
    std::vector<TMvSmartPtr<CVbCardErrors>> m_errors;
};

// The process's machine, made from the setting at the first call.
CVirtualMachine& VbMachine();
// Replaces the process's machine by the one of strPath (tests); an empty
// path reads the setting again. Objects handed out before keep the cards
// they were made for.
void VbLoadMachine(const std::string& strPath);
// The machine file the setting names.
std::string VbMachineFile();
