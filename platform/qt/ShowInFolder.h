#pragma once
// Shows a file selected in the desktop's file manager, in place of starting
// Explorer with "/select,": the file manager's ShowItems call on the session
// bus, else its folder opened by the desktop. GUI thread only.

#include <functional>

#include "platform/CString.h"

void KwShowFileInFolder(const CString& strPath);
// Tests put a recorder in the file manager's place; null restores it.
void KwSetShowFileInFolderHook(std::function<void(const CString&)> fn);
