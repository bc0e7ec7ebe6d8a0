#pragma once
// Board-library tests of a whole board object: a board set up the way the
// facade sets it up, on the virtual machine. The board goes before the
// card managers it was given.

#include <vector>

#include "board/core/MioBase.h"
#include "board/tests/SessionFixture.h"

class CBoardTest : public CSessionTest {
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
    CMioBase& SetUpBoard(bool bThreads = false)
    {
        CMioBase& board = Board();
        board.m_bSessionThreads = bThreads;
        m_clock.m_sleeps.clear();
        EXPECT_TRUE(board.Setup(1, 1, u"KW"));
        return board;
    }
};
