#pragma once
// The hand-off of a tag selection to the tag-maintenance program, and the
// test whether a program shows a window. A program's windows are its
// top-level message targets.

#include <cstddef>
#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The block the tag-maintenance program receives: two texts and three
// fields kept zero, UTF-16LE, each field's last unit zero.
struct TAG_SELECT_BLOCK {
    char16_t szText1[1024];
    char16_t szText2[1024];
    char16_t szReserved1[512];
    char16_t szReserved2[512];
    char16_t szReserved3[512];
};
static_assert(sizeof(TAG_SELECT_BLOCK) == 7168);
static_assert(offsetof(TAG_SELECT_BLOCK, szText2) == 2048);
static_assert(offsetof(TAG_SELECT_BLOCK, szReserved1) == 4096);
static_assert(offsetof(TAG_SELECT_BLOCK, szReserved2) == 5120);
static_assert(offsetof(TAG_SELECT_BLOCK, szReserved3) == 6144);

// The name of the message the block travels under (WM_COPYDATA's dwData
// is its registered number).
inline constexpr const char16_t* kTagSelectMessageName = u"OVRIN FARROW Message Tag Select To Tag Maintenance";

// TRUE when the process (id not 0) has a top-level window.
BOOL IsProcessWindowPresent(DWORD dwProcessId);

// The block's bytes for two texts (null leaves a field zero), each cut to
// 1023 characters.
void MakeTagSelectBlock(const char16_t* pszText1, const char16_t* pszText2, BYTE (&block)[7168]);

// Sends the block by value to the process's first top-level window and
// waits up to 5 seconds for its answer; TRUE when the program answered 0.
BOOL SendTagSelect(DWORD dwProcessId, const char16_t* pszText1, const char16_t* pszText2);
