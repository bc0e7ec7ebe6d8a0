#pragma once
// The board layer over a made board front on the virtual board (one card,
// clock unlocked), for the tests of what drives the board through it.

#include <gtest/gtest.h>

#include "board/front/KwVac.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "system/output/PlumoVac.h"

class CBoardLayerTest : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        ASSERT_TRUE(m_layer.CreateVac());
        ASSERT_TRUE(m_layer.Initialize(eKwGraphicBoardXmio, 0));
        ASSERT_TRUE(m_layer.Setup(1, 0, u"KW"));
    }
    void TearDown() override
    {
        m_layer.Relese();
        m_layer.DestroyVac();
        m_root.Close();
        CBoardLogTest::TearDown();
    }

    CPrivateRoot m_root;
    ovrin::plumo::CPlumoVac m_layer;
};
