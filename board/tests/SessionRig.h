#pragma once
// Output sessions on the virtual machine, set up the way the board object
// sets a channel up: a board whose settings, card record and planes the
// caller fills, then _SetBoardInfo, _GetIoDevice and _SetupFlexEngine.
// Close deletes the sessions before the board and its manager. The
// sessions start no threads unless m_bRunThreads is set: the caller drives
// their ticks. Used by the board tests and the board benchmarks.

#include <cstring>
#include <memory>
#include <vector>

#include "board/core/BoardConfigManager.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"

inline SMvResolutionInfo Resolution1080i() { return {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1}; }
inline SMvResolutionInfo Resolution720p() { return {sizeof(SMvResolutionInfo), 1280, 720, 8, 2, 10, 3}; }
inline SMvResolutionInfo Resolution2160p() { return {sizeof(SMvResolutionInfo), 3840, 2160, 10, 2, 10, 3}; }

class CSessionRig {
public:
    CSessionRig() = default;
    CSessionRig(const CSessionRig&) = delete;
    CSessionRig& operator=(const CSessionRig&) = delete;
    ~CSessionRig() { CloseRig(); }

    void CloseRig()
    {
        m_sessions.clear();
        if (m_pBoard)
            for (auto& card : m_pBoard->m_cards)
                if (card.pManager) card.pManager->_Release();
        m_pBoard.reset();
        m_planes.clear();
        m_pRigSystem.Release();
    }

    // The board of card 0 of the machine in use, with its manager.
    CMioBase& Board(const SMvResolutionInfo& r = Resolution1080i())
    {
        if (m_pBoard) return *m_pBoard;
        m_pBoard = std::make_unique<CMioBase>();
        MvCreateInstance(EMvClassId::SystemConfiguration, &m_pRigSystem);
        m_pBoard->m_pSystemConfiguration = m_pRigSystem.p();
        m_pBoard->m_bTopology = 1;
        m_pBoard->m_bCardKind = 1;
        CMioCardRecord card;
        card.description.size = sizeof card.description;
        card.description.ulCardType = 44;
        SMvFlexEngineConfiguration c {};
        c.size = sizeof c;
        std::memcpy(c.cardConfiguration, reinterpret_cast<const uint8_t*>(&card.description) + 4,
                    sizeof c.cardConfiguration);
        c.sResolution = r;
        CBoardConfigManager::CreateBoardConfigManager(m_pRigSystem, c, r, &card.pManager, -1, -1, 0);
        m_pBoard->m_cards.push_back(std::move(card));
        return *m_pBoard;
    }

    // A session of channel c set up for r with output type 1 (channel 0)
    // or 2; null when a set-up step failed (the session is kept).
    CMioSession* Session(int32_t nChannel, const SMvResolutionInfo& r = Resolution1080i(), bool* pResult = nullptr)
    {
        CMioBase& board = Board(r);
        auto pSession = std::make_unique<CMioSession>();
        pSession->m_nChannel = nChannel;
        pSession->m_bRunThreads = m_bRunThreads;
        pSession->m_pSystemConfiguration = board.m_pSystemConfiguration.p();
        for (int i = 0; i < 4; ++i) {
            m_planes.push_back(std::make_unique<CKwfbCs>(static_cast<LONG>(r.ulWidth), static_cast<LONG>(r.ulHeight)));
            pSession->m_pPlanes[i] = m_planes.back().get();
        }
        const int32_t nOutput = nChannel == 0 ? 1 : 2;
        bool bOk = pSession->_SetBoardInfo(&board, nOutput, r);
        if (bOk) bOk = SUCCEEDED(pSession->_GetIoDevice(board.m_cards[0].pManager));
        if (bOk) bOk = pSession->_SetupFlexEngine(&board, nOutput, r);
        if (pResult) *pResult = bOk;
        m_sessions.push_back(std::move(pSession));
        return bOk ? m_sessions.back().get() : nullptr;
    }

    bool m_bRunThreads = false;
    TMvSmartPtr<IMvSystemConfiguration> m_pRigSystem;
    std::unique_ptr<CMioBase> m_pBoard;
    std::vector<std::unique_ptr<CKwfbCs>> m_planes;
    std::vector<std::unique_ptr<CMioSession>> m_sessions;
};
