#pragma once
// Board-library tests of output sessions: the session rig on the board
// log fixture, so that the clock is driven by hand, sleeps return at once,
// and the test ends with the sessions gone before the board and every pool
// holding its buffers.

#include "board/tests/BoardLogFixture.h"
#include "board/tests/SessionRig.h"

class CSessionTest : public CBoardLogTest, public CSessionRig {
protected:
    void TearDown() override
    {
        CloseRig();
        CBoardLogTest::TearDown();
    }
};

// A board set up the way the facade sets it up, its sessions' threads not
// running unless asked. The board goes before the card managers it was
// given.
class CBoardSetupTest : public CSessionTest {
protected:
    void TearDown() override
    {
        CloseBoard();
        CSessionTest::TearDown();
    }
    void CloseBoard()
    {
        if (!m_pBoard) return;
        std::vector<CMioCardRecord> cards = std::move(m_pBoard->m_cards);
        m_pBoard->m_cards.clear();
        m_pBoard.reset();
        for (auto& card : cards)
            if (card.pManager) card.pManager->_Release();
    }
    CMioBase& SetUpBoard(bool bThreads = false, int32_t nType = 1)
    {
        CMioBase& board = Board();
        board.m_bSessionThreads = bThreads;
        m_clock.m_sleeps.clear();
        EXPECT_TRUE(board.Setup(nType, nType, u"KW"));
        return board;
    }
};
