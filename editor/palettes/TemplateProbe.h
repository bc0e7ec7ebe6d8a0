#pragma once
// The look at a draw file's first line that decides how its small picture
// is framed: the format word and the canvas format code after it.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile;

// The canvas format code of a first line: "QVO4" and "QVO3" (exactly, case
// counts) carry it in field 3, "QVO2" in field 8, as the field's leading
// integer (0 without one). FALSE for any other word.
BOOL TemplateFormatCode(const CString& strLine, int* pnCode);
// The same from the first line of an open draw file, read in code page 932;
// FALSE for an empty file too.
BOOL ReadTemplateFormatCode(CFile* pFile, int* pnCode);
