// Label texts made of the words of a map's word table: the words of a list joined by one
// blank cell each. The point and line styles build their labels with it.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"

tString JoinMapWords(const tRefArray<int32_t>& words, int16_t mapIndex);
