#pragma once
// The monitor's side of the item downloader, a program outside the system
// that fetches a caption's items into place: it is told which caption file
// comes (kind 1) and asked whether it is done (kind 2).

#include "platform/CString.h"
#include "platform/MessageTarget.h"

inline constexpr char16_t ITEM_DOWNLOADER_NAME[] = u"Ovrin.CptItemDownloader";
inline constexpr int ITEM_DOWNLOADER_ANNOUNCE = 1;
inline constexpr int ITEM_DOWNLOADER_ASK = 2;
inline constexpr unsigned ITEM_DOWNLOADER_TIMEOUT_MS = 2000;
// The path field's units; the path itself at most 259 of them.
inline constexpr int ITEM_DOWNLOADER_PATH_UNITS = 261;
inline constexpr int ITEM_DOWNLOADER_PATH_MAX = 259;

// The downloader's window, or null when none runs.
HWND FindItemDownloader();
// 0 ready or no downloader; 1, 2 or 3 busy; -1 failed, timed out, an
// unknown answer, or a path too long for the field (then nothing is sent).
int SendItemDownloader(HWND hMonitor, int nKind, const CString& strPath);
