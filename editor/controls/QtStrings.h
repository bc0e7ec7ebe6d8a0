#pragma once
// A CString's UTF-16 text as Qt's string, for the editor's windows that
// hand their texts to Qt's widgets.

#include <QString>

#include "platform/CString.h"

inline QString ToQString(const CString& str)
{
    return QString::fromUtf16(str.GetString(), str.GetLength());
}
