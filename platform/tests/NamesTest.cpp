/*
 * Compares the name a thread gives itself and the computer name with what pthread_getname_np and
 * gethostname report, so neither test relies on a fixed machine name.
 */
#include "platform/ComputerName.h"
#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <string>
#include <thread>

TEST(ThreadName, NamesTheCallingThreadCutTo15Characters)
{
    const struct { const char* what; const char* pszName; const char* pszShown; } cases[] = {
        {"short", "KwkSock2Send", "KwkSock2Send"},
        {"exactly 15", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"longer", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char szShown[32] = {};
        // The name is set and read back on a thread of its own, so the thread running the tests
        // keeps its name; join comes before szShown is compared.
        std::thread([&] {
            KwNameThisThread(c.pszName);
            pthread_getname_np(pthread_self(), szShown, sizeof(szShown));
        }).join();
        EXPECT_STREQ(szShown, c.pszShown);
    }
}

TEST(ComputerName, FirstLabelOfTheHostNameInUpperCase)
{
    char szHost[256] = {};
    // One byte is held back and the array starts zeroed, so the text is terminated even if
    // gethostname cuts it.
    ASSERT_EQ(::gethostname(szHost, sizeof(szHost) - 1), 0);
    std::string strExpected(szHost);
    // With no dot, find gives npos and substr keeps the whole name.
    strExpected = strExpected.substr(0, strExpected.find('.'));
    for (char& ch : strExpected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(KwGetComputerName().ToUtf8(), strExpected);
}
