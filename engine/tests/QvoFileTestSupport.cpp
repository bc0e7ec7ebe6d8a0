#include "engine/tests/QvoFileTestSupport.h"

namespace qvotest {

// Here rather than in the header: only this file carries the checkout's
// data folder on its command line.
std::string ShippedCaptions() { return std::string(KW_SOURCE_DATA_DIR) + "/captions"; }

} // namespace qvotest
