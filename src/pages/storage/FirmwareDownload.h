// Firmware images on the memory card sent to the hardware: the GPS receiver's firmware goes to
// the software update window together with the receiver's download program from the card; an
// image named after a model of the family goes out at once as one binary packet of the PC
// link on serial port 1.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/flash/StorageManager.h"

class tWindow;

struct tFirmwareModelRow {
    const char* prefix;  // lower case, compared with the lower-cased file name
    uint8_t code;
};

// The model table: one row per product of the family, first match wins.
int32_t FirmwareModelCount();
tFirmwareModelRow FirmwareModel(int32_t row);
// The further prefix outside the table, sent with image class 1 and model code 0.
inline constexpr const char* kFurtherFirmwarePrefix = "wfx";
inline constexpr const char* kReceiverFirmwareName = "vqx12w.bin";
inline constexpr const char* kReceiverProgramName = "Sirfdl.bin";
inline constexpr int32_t kReceiverProgramMinimum = 100;
inline constexpr int32_t kFirmwareBaud = 115200;
inline constexpr int16_t kFirmwarePort = 1;

// Image class and model code of a lower-cased 8-bit name; false when nothing matches.
bool MatchFirmwareModel(const char* lowerName, uint8_t* imageClass, uint8_t* modelCode);

// The packet: 0xAA 0x55, type 2, the 24-bit size (most significant byte first), the image
// class, the model code, the CRC-8 of those eight bytes, the image, and the CRC-16 of the
// image (high byte first).
std::vector<uint8_t> BuildFirmwarePacket(const std::vector<uint8_t>& image, uint8_t imageClass,
                                         uint8_t modelCode);

// The software update window's image constructor (made by the GPS pages); returns false when
// no window could be made.
using tReceiverUpdateWindowMaker = bool (*)(const tRefPtr<tWindow>& parent,
                                            std::vector<uint8_t> program,
                                            std::vector<uint8_t> firmware);
// Null restores the stand-in, which keeps the two buffers (ReceiverUpdateBuffers).
void SetReceiverUpdateWindowMaker(tReceiverUpdateWindowMaker maker);
struct tReceiverUpdateBuffers {
    int32_t count = 0;  // how often the stand-in was asked for the window
    std::vector<uint8_t> program;
    std::vector<uint8_t> firmware;
};
tReceiverUpdateBuffers ReceiverUpdateBuffers();

enum class tFirmwareOutcome : int8_t {
    kIgnored,         // the name matched nothing
    kPacketSent,      // the packet was queued on port 1
    kUpdateWindow,    // the update window took the receiver firmware
    kProgramMissing,  // the download program is missing or too short
    kFailed,          // the file could not be read or the port not written
};

// Sends the card file as firmware (the page shows the "not found" box for kProgramMissing).
tFirmwareOutcome SendFirmwareFile(const tRefPtr<tWindow>& parent, const tFileInfo& file);
