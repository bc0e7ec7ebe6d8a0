#pragma once
// A cursor picture of the program (":/CURSOR/<id>", a PNG) with its hot
// spot; the arrow when it is missing.

#include <QCursor>

#include "platform/WinTypes.h"

QCursor ToolCursor(UINT nID);
