#pragma once
// The private $KW_ROOT and $XDG_CONFIG_HOME of the platform tests, held
// by a board fixture.

#include "platform/tests/FilesTestSupport.h"

class CPrivateRoot : public CTempRootTest {
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
};
