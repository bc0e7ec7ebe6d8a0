#pragma once
// The playout sample of scripts/run: a stored roll caption (its event
// record, its roll record and its roll picture) played through a playout
// engine on the file device into numbered pictures, in the order the
// numbered-image output program drives a caption: a counting pass, then
// the writing pass.

#include <cstdint>
#include <string>

namespace kwplayout {

// The sample's files in the folder: the event record (ROLL.DAT, naming
// ROLL.SCD), the roll record ROLL.SCD and the roll picture ROLL-HDHR.TGA.
constexpr const char* kEventFile = "ROLL.DAT";

// Writes the sample's three files into the folder, which must exist.
bool MakeSample(const std::string& strFolder, std::string& strError);

// Plays the folder's sample into the numbered still pattern (a printf
// pattern with one integer, such as "out/roll%04d.png"). Answers the
// frames written, or -1 with strError telling why.
int64_t PlaySample(const std::string& strFolder, const std::string& strPattern, std::string& strError);

} // namespace kwplayout
