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
