#pragma once
// The render library 2's video-memory queries. The library does not
// measure video memory: every answer is 0 (kilobytes).

extern "C" {
int GetVram2_DedicatedVidmemKb();
int GetVram2_TotalAvailableMemKb();
int GetVram2_AvailableMemKb();
}
