#pragma once
// The process that started this one, for finding its windows.

#include "platform/WinTypes.h"

// 0 when it cannot be told (the parent has gone and init adopted us).
DWORD KwGetParentProcessId();
