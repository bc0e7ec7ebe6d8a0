/*
 * Defines the constructor and destructor out of line, both defaulted.
 */
#include "engine/scenestore/GVHQCtrl.h"

namespace kw::engine {

CGVHQCtrl::CGVHQCtrl() = default;
CGVHQCtrl::~CGVHQCtrl() = default;

} // namespace kw::engine
