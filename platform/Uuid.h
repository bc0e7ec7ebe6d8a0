#pragma once
// Fresh GUIDs as the Windows RPC run time makes them: random (version 4,
// RFC 4122 variant) from the kernel's generator. Tests replace the source
// to make identifiers repeatable or to make creation fail.

#include <functional>
#include <string>

#include "platform/WinTypes.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using UUID = GUID;

constexpr long RPC_S_OK = 0;
constexpr long RPC_S_UUID_NO_ADDRESS = 1739;  // the run time's "no GUID" result

// 0 with a new GUID in *pUuid, otherwise a failure code and *pUuid untouched.
long UuidCreate(UUID* pUuid);

// The GUID's 36-character text, lower case as the RPC run time writes it:
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
std::string KwUuidToString(const UUID& uuid);

namespace kw {

// Replaces the generator for the whole process: the source fills 16 bytes
// and answers false to make UuidCreate fail. An empty function restores
// the kernel's generator. Tests only; not thread-safe against callers.
using UuidSource = std::function<bool(BYTE (&bytes)[16])>;
void SetUuidSourceForTest(UuidSource source);

}  // namespace kw
