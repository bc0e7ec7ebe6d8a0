// The GDI text layer lives in its own library: a program that reads data
// and draws no text links only the core and never loads the font libraries.

#include "platform/tests/IpcTestSupport.h"

#include <gtest/gtest.h>

TEST(KwPlatformText, CoreAloneLoadsNoFontLibraries)
{
    kwtest::CPeerProcess peer({"fontlibs"});
    ASSERT_TRUE(peer.Started());
    EXPECT_EQ(peer.ReadLine(), "fontlibs none");
}
