#pragma once
// Tests' private folders on the memory file system: with /tmp on a disk
// the program's flushed safe writes (registry keys, settings, captions,
// store files) were most of what a main frame's test waited for (a frame
// saves some thirty keys as it closes).

#include "platform/tests/FilesTestSupport.h"

// CTempRootTest with its folder on the memory file system where it serves
// (kwtest::TestFolderParent).
class CMemoryRootTest : public CTempRootTest {
protected:
    CMemoryRootTest() { m_bInMemory = true; }
    // Qt moves a file to the trash under $XDG_DATA_HOME only from the file
    // system of the home, to a trash on the file's own file system
    // otherwise: a test that looks into that trash calls this in its
    // constructor and keeps its folders in /tmp, beside the home.
    void KeepBesideTheHome() { m_bInMemory = false; }
};
