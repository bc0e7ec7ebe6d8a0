#pragma once
// The engine's bridge reads the movie host's replies with the reader every
// bridge of the process shares.

#include "outside/OvrinQtHost/QtHostReplies.h"

namespace kw::engine {

using CQtHostReply = qthost::CReply;
using CQtHostReplyReader = qthost::CReplyReader;

} // namespace kw::engine
