#pragma once
// The card model number of a card, from the type code and name of its
// card information record: 0 to 7, 0 for cards without a model of their
// own.

#include <cstdint>

#include "outside/vboard/MvDefs.h"

int GetCardModel(const SMvCardInfo& info);
