// The FAT layer's operations: files by path and handle, folders, search, attributes, volume
// label and free space, mounting from a partition table or a bare boot sector, and formatting
// a card. Its one user is the FAT volume device. Volume numbers are device slots; paths are
// 8-bit (Latin-1) texts such as "A:\MAPS\CITY.QV7". Every operation takes the storage lock
// for its whole run and reports failures through FatGetError (tFatError).
#pragma once

#include <cstdint>

#include "storage/fat/FatClock.h"
#include "storage/fat/FatError.h"

class tSectorDevice;

inline constexpr int16_t kFatVolumes = 1;
inline constexpr int16_t kFatHandles = 20;

// Open flags.
enum : int16_t {
    kFatOpenRead = 0x000,  // bits 0 and 1: 0 read only, any other value read and write
    kFatOpenReadWrite = 0x002,
    kFatOpenAppend = 0x008,     // every write starts at the end of the file
    kFatOpenCreate = 0x100,     // create when absent
    kFatOpenTruncate = 0x200,   // cut an existing file to length 0
    kFatOpenExclusive = 0x400,  // with kFatOpenCreate: fail with kFatExists when present
};
// Open mode of a created file: kFatModeReadOnly gives it the read-only attribute.
inline constexpr int32_t kFatModeReadOnly = 128;

// A search and its current match.
struct tFatFind {
    char name[9] = {};       // the 8.3 name, blank-padded
    char extension[4] = {};  // blank-padded
    uint8_t attributes = 0;
    uint16_t time = 0;  // FAT format
    uint16_t date = 0;  // FAT format
    uint32_t size = 0;
    int16_t volume = 0;
    char longName[256] = {};  // empty when the entry has none (or one not written in 8 bits)

    // The search's own state.
    char pattern[256] = {};
    uint32_t folderCluster = 0;
    uint8_t fixedRoot = 0;
    uint8_t active = 0;
    uint32_t nextEntry = 0;
    uint32_t generation = 0;
};

// The device that serves a volume (null detaches it; a mounted volume is released).
void FatAttachDevice(int16_t volume, tSectorDevice* device);

int32_t FatInit();
// 1 when mounted (mounting it if needed), else 0.
int32_t FatMountVolume(int16_t volume);
// Unmounts at once, writing nothing: handles and searches of the volume become invalid.
void FatReleaseVolume(int16_t volume);
// Writes back the FAT, then unmounts.
void FatShutdownVolume(int16_t volume);

// A handle 0..19, or -1.
int16_t FatOpen(const char* path, int16_t flags, int32_t mode);
int32_t FatRead(int16_t handle, void* buffer, int32_t count);
int32_t FatWrite(int16_t handle, const void* buffer, int32_t count);
// origin 0 start, 1 current, 2 end; the new position, or -1 with failed = 1.
int32_t FatSeek(int16_t handle, int32_t offset, int16_t origin, int16_t& failed);
int32_t FatTruncate(int16_t handle, int32_t size);
int32_t FatClose(int16_t handle);
int32_t FatMakeDir(const char* path);
int32_t FatDelete(const char* path);
int32_t FatRename(const char* oldPath, const char* newPath);
// The file at newPath takes the place of the file at oldPath: the old name then holds the new
// file's data, size, attributes and dates, and the new name and the old data are gone. Neither
// may be open, and the old file not read-only (kFatAccess). Done so that a stop at any point
// leaves the old name naming a whole file, the old one or the new one, and at worst clusters
// that no entry holds.
int32_t FatReplace(const char* newPath, const char* oldPath);
int32_t FatGetAttributes(const char* path, int16_t& attributes);
int32_t FatSetAttributes(const char* path, int16_t attributes);
int32_t FatFindFirst(tFatFind& find, const char* pattern);
int32_t FatFindNext(tFatFind& find);
void FatFindDone(tFatFind& find);
// Free bytes (mounting if needed); 0 on failure.
uint64_t FatFreeSpace(int16_t volume);
// Bytes per cluster of a mounted volume, else 0.
uint32_t FatClusterSize(int16_t volume);
// Data clusters of a mounted volume, else 0.
uint32_t FatClusterCount(int16_t volume);
int32_t FatSetVolumeLabel(int16_t volume, const char* label);
// True when FatSetVolumeLabel takes the label: letters, digits, blanks and ! # $ % & ' ( ) - @
// ^ _ ` { } ~ in its first 11 characters (the rest is cut), not all of them blank.
bool FatLabelAllowed(const char* label);
// Writes a partition table, a FAT12 or FAT16 boot sector, two FATs and a root folder holding
// the label "DODEVI"; 1 done, 0 on failure.
int32_t FatFormat(int16_t volume);
// 1 when FatFormat would lay out a volume on the volume's device (one it formats, of a size it
// can lay out), else 0 with the error FatFormat would give. Reads and writes nothing.
int32_t FatCanFormat(int16_t volume);
int16_t FatGetError();

// For the layer's own files.
tSectorDevice* FatDeviceOf(int16_t volume);
void FatSetError(int16_t error);
