#pragma once
// The next picture handed to a next-preview window: the registered
// message "KwNextPicture", posted owned with a heap CKWFrameBuffer* copy
// in wParam. The handler owns the copy and deletes it; the queue frees it
// only when the message is dropped undelivered.

#include "platform/WinTypes.h"

UINT KwNextPictureMessage();
