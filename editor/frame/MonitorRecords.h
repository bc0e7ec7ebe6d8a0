#pragma once
// The editor's side of the preview-monitor link as the monitor program sees
// it: the names both sides open, the WM_COPYDATA kinds and their records,
// byte for byte. Neither side may use Qt here: the monitor includes this
// header as it is.
//
// Records are little-endian with every field at its fixed offset; texts
// are UTF-16, cut to 260 units and always NUL-terminated, so a reader may
// treat each text field as a C string without looking further.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the records are sent in memory order");

// The mutex and window property of a running monitor, and its program file.
inline constexpr char16_t MONITOR_MUTEX_NAME[] = u"CptMonitor";
inline constexpr char16_t MONITOR_PROPERTY_NAME[] = u"CptMonitor";
inline constexpr char16_t MONITOR_PROGRAM_NAME[] = u"CptMonitor";
// How long a monitor starting waits for an ending one to let its mutex go.
inline constexpr uint32_t MONITOR_PREDECESSOR_WAIT_MS = 10000;
// The frame memory the monitor makes, and the mutex held for each copy.
inline constexpr char16_t MONITOR_MEMORY_NAME[] = u"Lumora Monitior Memory File Name";
inline constexpr char16_t MONITOR_MEMORY_MUTEX_NAME[] = u"Lumora Monitior Memory File Mutex";
inline constexpr uint64_t MONITOR_MEMORY_SIZE = 128ull * 1024 * 1024;
// The monitor asks for the effect preview again with these.
inline constexpr char16_t MONITOR_SKIP_MESSAGE[] = u"Lumora Message Monitor Skip";
inline constexpr char16_t MONITOR_BACK_MESSAGE[] = u"Lumora Message Monitor Back";
// The monitor tells its editors it is closing.
inline constexpr char16_t MONITOR_QUIT_MESSAGE[] = u"Lumora Message Monitor Quit";

// WM_COPYDATA kinds (the dwData of the message).
inline constexpr uint32_t COPYDATA_MONITOR_RESET = 1;
inline constexpr uint32_t COPYDATA_MONITOR_CAPTO = 2;
inline constexpr uint32_t COPYDATA_MONITOR_FILE = 3;
inline constexpr uint32_t COPYDATA_MONITOR_FOREGROUND = 4;
inline constexpr uint32_t COPYDATA_MONITOR_FRAME = 5;
inline constexpr uint32_t COPYDATA_DRAW_PREVIEW = 6;

// A text field's units, the closing NUL included.
inline constexpr size_t MONITOR_TEXT_UNITS = 261;
// The 512-byte event information record of a saved caption.
inline constexpr size_t MONITOR_EVENT_INFO_SIZE = 512;

#pragma pack(push, 1)
// Kind 3: the preview background.
struct MONITOR_FILE_RECORD {
    int32_t nKind;
    int32_t nValue;
    char16_t szPath[MONITOR_TEXT_UNITS];
};
// Kind 4: the foreground picture; an empty path takes it away.
struct MONITOR_FOREGROUND_RECORD {
    char16_t szPath[MONITOR_TEXT_UNITS];
};
// Kind 5: the frame just copied to the start of the frame memory, rows
// top to bottom, pixels B, G, R, A.
struct MONITOR_FRAME_RECORD {
    int32_t nWidth;
    int32_t nHeight;
};
// Kinds 2 and 6: stand by the caption saved at szPath under szTitle (kind 6
// for the editor's own preview of it).
struct MONITOR_DRAW_PREVIEW_RECORD {
    uint8_t EventInfo[MONITOR_EVENT_INFO_SIZE];
    char16_t szPath[MONITOR_TEXT_UNITS];
    char16_t szTitle[MONITOR_TEXT_UNITS];
};
#pragma pack(pop)

static_assert(sizeof(MONITOR_FILE_RECORD) == 530);
static_assert(offsetof(MONITOR_FILE_RECORD, nValue) == 4);
static_assert(offsetof(MONITOR_FILE_RECORD, szPath) == 8);
static_assert(sizeof(MONITOR_FOREGROUND_RECORD) == 522);
static_assert(sizeof(MONITOR_FRAME_RECORD) == 8);
static_assert(offsetof(MONITOR_FRAME_RECORD, nHeight) == 4);
static_assert(sizeof(MONITOR_DRAW_PREVIEW_RECORD) == 1556);
static_assert(offsetof(MONITOR_DRAW_PREVIEW_RECORD, szPath) == 512);
static_assert(offsetof(MONITOR_DRAW_PREVIEW_RECORD, szTitle) == 1034);

// Copies at most 260 units of the text (nLength units, or up to its NUL
// when nLength is negative) and zeroes the rest of the field.
inline void KwCopyMonitorText(char16_t (&szField)[MONITOR_TEXT_UNITS], const char16_t* pszText, ptrdiff_t nLength = -1)
{
    std::memset(szField, 0, sizeof szField);
    if (pszText == nullptr) return;
    size_t n = 0;
    const size_t nMax = MONITOR_TEXT_UNITS - 1;
    while (n < nMax && (nLength < 0 ? pszText[n] != 0 : n < static_cast<size_t>(nLength))) ++n;
    std::memcpy(szField, pszText, n * sizeof(char16_t));
}
