/*
 * Wraps the buffer's pixels without copying; the line byte count lets rows carry padding.
 */
#include "editor/document/FrameBufferImage.h"

#include "raster/KWFrameBuffer.h"

QImage FrameBufferImage(const CKWFrameBuffer& fb)
{
    if (fb.IsBuffer()) return QImage();
    return QImage(fb.GetBufferByte(), int(fb.GetWidth()), int(fb.GetHeight()), qsizetype(fb.GetLineByte()),
                  QImage::Format_ARGB32);
}
