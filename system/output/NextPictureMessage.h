#pragma once
// The next picture handed to a next-preview window: the registered
// message "KwNextPicture", posted owned with a CKWFrameBuffer* copy in
// wParam that the receiver may keep while it handles the message (the
// queue frees it afterwards).

#include "platform/WinTypes.h"

UINT KwNextPictureMessage();
