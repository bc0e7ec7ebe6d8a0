// Datagrams of the tracking input as the receive thread hands them on,
// without a socket: each a sender byte (its low four bits pick one of
// sixteen senders, twice the places of the table of pending buffers), a
// length byte and that many bytes (cut short at the input's end), fed to
// the reassembly into records and the history, which is then asked for
// records as the render thread asks.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "scene3d/Lumora3DRender/TrackingReceiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    TrackingReceiver r;
    TrackingRecord out;
    size_t i = 0;
    while (i + 2 <= cb) {
        const uint64_t nSender = pData[i] & 15;
        const size_t n = std::min<size_t>(pData[i + 1], cb - i - 2);
        r.Feed(pData + i + 2, n, nSender);
        i += 2 + n;
        if (r.GetPending() > TrackingReceiver::kMostPending) std::abort();
        if (r.GetPendingSenders() > TrackingReceiver::kPendingSenders) std::abort();
        // Now and then a pass asks in between.
        if (n % 7 == 0) r.GetRecord(&out);
    }
    for (int k = 0; k < 3; ++k) r.GetRecord(&out);
    return 0;
}
