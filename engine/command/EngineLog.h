#pragma once
// The engine's own log lines: formatted as printf does, in the C locale,
// and handed to the global log without a flush.

int AddEngineLog(int nLevel, int nType, const char16_t* pszSource, const char16_t* pszFormat, ...);
