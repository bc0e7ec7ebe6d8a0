#pragma once
// The MXF file writer. Its part writers (MxfPartWriters.h) write through
// its one output file while they are attached to it.

#include "platform/File.h"

class CMxfWriter {
public:
    // First member: the output file every attached part writer uses.
    CFile m_file;
};
