/*
 * Sends a firmware file from the card to the hardware along one of two paths chosen by its
 * lower-cased name. The exact receiver name loads a second file, the download program, and hands
 * both to a replaceable window maker. A name that starts with a known model prefix is wrapped in a
 * packet and written to the serial port. The window maker and the buffers of its default are
 * shared state behind one mutex, while the prefix table is built once and then only read.
 */
#include "pages/storage/FirmwareDownload.h"

#include <cstring>
#include <mutex>
#include <string>

#include "base/streams/Checksum.h"
#include "gps/serial/SerialClient.h"
#include "host/ComPortTable.h"
#include "host/ProductModel.h"
#include "pages/storage/CardStorage.h"

namespace {

// The products of the family come from the product table; one further row names the base
// station of the family, which no executable emulates.
constexpr const char* kExtraModel = "wayfellbase";
// A model's code is this value plus its row, so the third row has 0x12. Reordering the product
// table therefore changes the codes sent.
constexpr uint8_t kFirstModelCode = 0x10;

// Guards both gMaker and gBuffers.
std::mutex gMakerMutex;
tReceiverUpdateBuffers gBuffers;

// The default window maker: it opens nothing, counts the call and replaces the buffers kept from
// the call before.
bool _KeepBuffers(const tRefPtr<tWindow>&, std::vector<uint8_t> program,
                  std::vector<uint8_t> firmware) {
    std::lock_guard<std::mutex> lock(gMakerMutex);
    ++gBuffers.count;
    gBuffers.program = std::move(program);
    gBuffers.firmware = std::move(firmware);
    return true;
}

// Never null, because the setter swaps null for the default; SendFirmwareFile calls it unchecked.
tReceiverUpdateWindowMaker gMaker = &_KeepBuffers;

// The product prefixes in lower case, made once.
const std::vector<std::string>& _Prefixes() {
    // A function-local static is initialised once even when several threads arrive together. The
    // strings are not changed afterwards, so the c_str pointers handed out by FirmwareModel stay
    // valid.
    static const std::vector<std::string> prefixes = [] {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < ProductRowCount(); ++i) {
            std::string text = ProductRow(i).namePrefix;
            for (char& c : text)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            rows.push_back(text);
        }
        // Added last, so its code follows those of all product rows.
        rows.emplace_back(kExtraModel);
        return rows;
    }();
    return prefixes;
}

// Gives an empty string when the conversion yields no text; such a name matches nothing and the
// file is ignored.
std::string _LowerName(const tString& name) {
    tString lower = name;
    lower.ToLower();
    tRefPtr<char> text;
    const int32_t length = lower.ToMarkupText(&text);
    return text && length > 0 ? std::string(text.Get(), static_cast<size_t>(length))
                              : std::string();
}

}  // namespace

int32_t FirmwareModelCount() { return static_cast<int32_t>(_Prefixes().size()); }

tFirmwareModelRow FirmwareModel(int32_t row) {
    // An unknown row gives an empty prefix and code 0, never a null pointer.
    if (row < 0 || row >= FirmwareModelCount()) return {"", 0};
    return {_Prefixes()[static_cast<size_t>(row)].c_str(),
            static_cast<uint8_t>(kFirstModelCode + row)};
}

bool MatchFirmwareModel(const char* lowerName, uint8_t* imageClass, uint8_t* modelCode) {
    const size_t length = std::strlen(lowerName);
    for (int32_t row = 0; row < FirmwareModelCount(); ++row) {
        const tFirmwareModelRow model = FirmwareModel(row);
        const size_t n = std::strlen(model.prefix);
        // An empty prefix must be skipped, since comparing zero characters would match every name.
        // As the first match wins, a short prefix in an earlier row beats a longer one further
        // down.
        if (n == 0 || n > length || std::strncmp(lowerName, model.prefix, n) != 0) continue;
        *imageClass = 2;
        *modelCode = model.code;
        return true;
    }
    // Tried only after the whole table has failed, so a table row takes precedence. When this
    // fails too, both outputs stay unwritten.
    const size_t n = std::strlen(kFurtherFirmwarePrefix);
    if (length >= n && std::strncmp(lowerName, kFurtherFirmwarePrefix, n) == 0) {
        *imageClass = 1;
        *modelCode = 0;
        return true;
    }
    return false;
}

std::vector<uint8_t> BuildFirmwarePacket(const std::vector<uint8_t>& image, uint8_t imageClass,
                                         uint8_t modelCode) {
    const auto n = static_cast<int32_t>(image.size());
    // Nine header bytes and two CRC bytes surround the image, hence 11 more.
    std::vector<uint8_t> packet(image.size() + 11);
    packet[0] = 0xAA;
    packet[1] = 0x55;
    packet[2] = 2;
    // The size field holds 24 bits; the image and its CRC always cover the whole file.
    packet[3] = static_cast<uint8_t>(n >> 16);
    // For an image of 70000 bytes (0x011170) the three size bytes are 0x01, 0x11 and 0x70.
    packet[4] = static_cast<uint8_t>(n >> 8);
    packet[5] = static_cast<uint8_t>(n);
    packet[6] = imageClass;
    packet[7] = modelCode;
    // Must follow the writes to bytes 0 to 7, which it covers.
    packet[8] = Crc8(packet.data(), 8);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (n > 0) std::memcpy(packet.data() + 9, image.data(), image.size());
    const uint16_t crc = Crc16(image.data(), n);
    packet[9 + image.size()] = static_cast<uint8_t>(crc >> 8);
    packet[10 + image.size()] = static_cast<uint8_t>(crc);
    return packet;
}

void SetReceiverUpdateWindowMaker(tReceiverUpdateWindowMaker maker) {
    std::lock_guard<std::mutex> lock(gMakerMutex);
    gMaker = maker ? maker : &_KeepBuffers;
}

tReceiverUpdateBuffers ReceiverUpdateBuffers() {
    std::lock_guard<std::mutex> lock(gMakerMutex);
    return gBuffers;
}

tFirmwareOutcome SendFirmwareFile(const tRefPtr<tWindow>& parent, const tFileInfo& file) {
    if (file.fileId < 0) return tFirmwareOutcome::kIgnored;
    tCardStorage& storage = CardStorage();
    const std::string name = _LowerName(file.name);
    if (name == kReceiverFirmwareName) {
        std::vector<uint8_t> program;
        // The program is looked up in the same slot as the firmware file, and one of under 100
        // bytes counts as missing.
        const int32_t programId = storage.FindFile(file.slot, tString(kReceiverProgramName));
        if (programId < 0 || !storage.ReadFile(programId, program) ||
            static_cast<int32_t>(program.size()) < kReceiverProgramMinimum)
            return tFirmwareOutcome::kProgramMissing;
        std::vector<uint8_t> firmware;
        if (!storage.ReadFile(file.fileId, firmware)) return tFirmwareOutcome::kFailed;
        tReceiverUpdateWindowMaker maker = nullptr;
        {
            // The pointer is copied under the lock and called after its release: _KeepBuffers
            // takes the same non-recursive mutex and would otherwise deadlock.
            std::lock_guard<std::mutex> lock(gMakerMutex);
            maker = gMaker;
        }
        return maker(parent, std::move(program), std::move(firmware))
                   ? tFirmwareOutcome::kUpdateWindow
                   : tFirmwareOutcome::kFailed;
    }
    uint8_t imageClass = 0;
    uint8_t modelCode = 0;
    if (!MatchFirmwareModel(name.c_str(), &imageClass, &modelCode))
        return tFirmwareOutcome::kIgnored;
    tSerialClient().SetPort1Busy(true);
    std::vector<uint8_t> image;
    if (!storage.ReadFile(file.fileId, image)) return tFirmwareOutcome::kFailed;
    const std::vector<uint8_t> packet = BuildFirmwarePacket(image, imageClass, modelCode);
    // Closed first so that the port is opened anew at the firmware baud rate.
    tComPortTable::Close(kFirmwarePort);
    tComPortTable::Open(kFirmwarePort, kFirmwareBaud, nullptr, nullptr);
    // Port 1 stays open and marked busy: the receiving unit restarts when it has its image.
    return tComPortTable::Write(kFirmwarePort, packet.data(), static_cast<int32_t>(packet.size()))
               ? tFirmwareOutcome::kPacketSent
               : tFirmwareOutcome::kFailed;
}
