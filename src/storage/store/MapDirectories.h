// The five card map folders, kept as settings record 106 (sub-entry 0) and handed to the
// storage manager, which applies them to the memory card's file scan.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"

inline constexpr int32_t kMapDirectoriesRecord = 106;
inline constexpr int16_t kMapDirectoryCount = 5;

// Empties the five texts and fills the defaults.
void DefaultMapDirectories(tString folders[kMapDirectoryCount]);
void ReadMapDirectories(tStream& stream, tString folders[kMapDirectoryCount]);
void WriteMapDirectories(tStream& stream, const tString folders[kMapDirectoryCount]);
// The stored folders over the defaults; a missing or short record is written back completed.
void LoadMapDirectories(tString folders[kMapDirectoryCount]);
// Stores the folders and applies them to the storage manager.
void SaveMapDirectories(const tString folders[kMapDirectoryCount]);
