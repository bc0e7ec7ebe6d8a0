#pragma once
// The scene-store filing commands of the server: caption save (2), global
// and schedule address save (4, 5), schedule information update and add
// (3, 6), the extended 3D commands (25, 26) and the update notice (41),
// and the real-time update of WM_COPYDATA code 100. One filing object per
// channels object holds what they share; the handlers keep it alive.

#include "platform/CString.h"

class CCptWebConv2Channels;

// Before the channels start. Reads the program folder's environments.
void RegisterFilingHandlers(CCptWebConv2Channels& channels);

// The real-time update on the filing of these channels: its result, or 0
// when no filing was registered on them.
int FilingRealTimeUpdate(CCptWebConv2Channels& channels, const CString& strFolder, int nArea, int nAddress,
                         int bForced);
