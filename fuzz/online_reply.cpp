// Replies and notices of the online-client protocol as they arrive from
// the output server, one frame per input.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/net/OnlineClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb > (1u << 20)) return 0;
    static COnlineClient s_client;
    // Every input is also a reply to the command it names, so the value
    // parser is reached as well as the notices.
    const std::string strHead(reinterpret_cast<const char*>(pData), cb < 16 ? cb : 16);
    s_client.ExpectReplyForTest(static_cast<int>(std::strtol(strHead.c_str(), nullptr, 10)));
    // The receiver owns the frame: a 4-byte length, then the text.
    BYTE* pFrame = new BYTE[cb + 4];
    const uint32_t n = static_cast<uint32_t>(cb);
    std::memcpy(pFrame, &n, 4);
    if (cb) std::memcpy(pFrame + 4, pData, cb);
    s_client.OnReceive(u"127.0.0.1", nullptr, 0, pFrame, static_cast<int>(cb + 4));
    return 0;
}
