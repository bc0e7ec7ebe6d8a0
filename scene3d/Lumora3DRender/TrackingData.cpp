// The tracking parameters of a pass: channel 0 takes the receiver's
// current record over into the block, and every channel hands the block
// to its scene draw context.

#include <cstring>

#include "scene3d/Lumora3DRender/TrackingData.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"

void CVyr3DRender::ApplyTrackingData(int nChannel, DrawContext* pDestination)
{
    TrackingReceiver* pReceiver = m_pTracking.load();
    if (!pReceiver || !pDestination || nChannel < 0 || nChannel >= kChannels) return;
    TRACKING_PARAMETERS& t = m_tracking;
    // The loops call this while they render channel 0, so the block moves
    // on at most once per pass and stands still while channel 0 is off.
    if (nChannel == 0) {
        TrackingRecord packet;
        std::memset(&packet, 0, sizeof(packet));
        pReceiver->GetRecord(&packet);
        std::memcpy(t.block.afHeader, packet.afHeader, sizeof(t.block.afHeader));
        t.block.nHeaderNumber = packet.nHeaderNumber;
        t.block.bValid = 0;
        for (float f : packet.afHeader)
            if (f != 0.0f) t.block.bValid = 1;
        const int nHoldFrames = m_nHoldFrames.load();
        for (int i = 0; i < kTrackingEntries; ++i) {
            TrackingEntry& e = packet.aEntries[i];
            TrackingHold& h = t.aHold[i];
            if (e.afMatrix[15] == 1.0f) {
                h.entry = e;
                h.nRemaining = nHoldFrames;
            } else if (h.nRemaining > 0) {
                e = h.entry;
                --h.nRemaining;
            }
            t.block.aEntries[i] = e;
        }
    }
    ArTrackingEntry* pTable = t.aTables[nChannel];
    for (int i = 0; i < kTrackingEntries; ++i) {
        pTable[i].nMarkerID = t.block.aEntries[i].nMarkerID;
        std::memcpy(pTable[i].afMatrix, t.block.aEntries[i].afMatrix, sizeof(pTable[i].afMatrix));
    }
    pDestination->tracking.nCount = t.block.bValid ? kTrackingEntries : 0;
    pDestination->tracking.bResetLost = 0;
    pDestination->tracking.pEntries = pTable;
    std::memcpy(pDestination->afArProjection, t.block.afHeader, sizeof(pDestination->afArProjection));
}
