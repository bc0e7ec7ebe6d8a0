#pragma once
// The board object as its output sessions see it: the settings that a
// session copies when it is set up, the card records with their
// configuration managers, the connector lists of the board's connector
// assignment, and the board's last-error text. Board discovery fills the
// settings; the board's own set-up and its export forwarders complete the
// class.

#include <cstdint>
#include <utility>
#include <vector>

#include "board/core/BoardConfigManager.h"
#include "platform/CString.h"
#include "tools/vboard/MvInterfaces.h"

// One input connector of the board's assignment.
struct INPUT_PORT_ST {
    int32_t connector = 0;     // connector bit 2^n
    bool uhd = false;          // serves the resolutions wider than 1920
    bool disabled = false;
    bool keyInput = false;
};

// The outputs of one channel: the OA record (primary) or the NEXT record.
struct OUTPUT_PORT_ST {
    bool primary = false;
    int32_t fill = 0;
    int32_t key = 0;
    int32_t uhdFill = 0;
    int32_t uhdKey = 0;
    std::vector<std::pair<int32_t, int32_t>> more;      // further (fill, key) pairs
    std::vector<std::pair<int32_t, int32_t>> uhdMore;
};

// A card of the board: its description and its configuration manager.
struct CMioCardRecord {
    SMvFlexCardDescription description {};
    TMvSmartPtr<CBoardConfigManager> pManager;
};

class CMioBase {
public:
    CMioBase() = default;
    CMioBase(const CMioBase&) = delete;
    CMioBase& operator=(const CMioBase&) = delete;

    void SetLastError(const CString& strText) { m_strLastError = strText; }
    const CString& GetLastErrorText() const { return m_strLastError; }

    int32_t m_nBoardIndex = 0;
    int32_t m_nInitMode = 0;
    int32_t m_b4K = 0;
    int32_t m_bArgb = 1;
    int32_t m_bSimul = 0;
    uint8_t m_bTopology = 0;
    uint8_t m_bCardKind = 0;
    std::vector<CMioCardRecord> m_cards;
    TMvSmartPtr<IMvSystemConfiguration> m_pSystemConfiguration;
    uint8_t m_bPortLists = 0;
    std::vector<INPUT_PORT_ST> m_inputPorts;
    std::vector<OUTPUT_PORT_ST> m_outputPorts;
    int32_t m_nStreamingCount = 8;
    uint8_t m_bDviBufInp = 0;
    uint8_t m_b3DPBufMode = 0;
    uint8_t m_b3DPBufFrameMode = 0;
    int32_t m_n3DPBufSelect = 0;
    int32_t m_nPBuf2SurfaceKind = 0;

private:
    CString m_strLastError;
};
