#pragma once
// How a frame buffer reaches the screen: an image over the buffer's own
// memory. The buffer's words are 0xAARRGGBB with straight colour, which is
// the toolkit's non-premultiplied ARGB32 on this little-endian machine, so
// nothing is converted or copied.

#include <QImage>

class CKWFrameBuffer;

// Valid while the buffer keeps its memory; a null image for an empty one.
QImage FrameBufferImage(const CKWFrameBuffer& fb);
