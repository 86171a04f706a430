/*
 * Acts as a memory card on an SPI bus, with an image file as its storage. Insert opens, locks and
 * measures the file and builds the two card registers. Exchange then moves one byte each way:
 * incoming bytes gather in mIn until a command frame or a data block is complete, and _Command or
 * _DataBlock acts on it and queues the reply in mOut for the following exchanges. A write spans
 * both: the command stores the address and sets mReceivingData, and the block that follows is what
 * reaches the file.
 */
#include "host/SimulatedSpiCard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kBlock = 512;
constexpr uint8_t kToken = 0xFE;

// Bitwise CRC with polynomial x^7 + x^3 + 1, highest bit first, starting from 0. The frame 40 00
// 00 00 00 gives 0x4A, which becomes the closing byte 0x95 once shifted left with the end bit set.
uint8_t _Crc7(const uint8_t* data, int32_t length) {
    uint8_t crc = 0;
    for (int32_t i = 0; i < length; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (crc & 0x40) != 0;
            crc = static_cast<uint8_t>((crc << 1) & 0x7F);
            if ((((data[i] >> bit) & 1) != 0) != top) crc ^= 0x09;
        }
    }
    return crc;
}

// Polynomial 0x1021, highest bit first, starting from 0. Card and host must agree on that start
// value, or every block would be refused.
uint16_t _Crc16(const uint8_t* data, int32_t length) {
    uint16_t crc = 0;
    for (int32_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// Stores value in bits high..low of a 16-byte card register (bit 127 leads byte 0).
void _SetBits(uint8_t* reg, int high, int low, uint32_t value) {
    // A field may cross bytes: bits 73..62 lie in bytes 6, 7 and 8. Zero bits are cleared as well,
    // so a field can be rewritten.
    for (int bit = low; bit <= high; ++bit) {
        const int byte = (127 - bit) / 8;
        const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
        if ((value >> (bit - low)) & 1)
            reg[byte] |= mask;
        else
            reg[byte] &= static_cast<uint8_t>(~mask);
    }
}

// Must follow the last _SetBits on a register, since the checksum covers the first 15 bytes.
void _SealRegister(uint8_t* reg) { reg[15] = static_cast<uint8_t>((_Crc7(reg, 15) << 1) | 1); }

}  // namespace

tSimulatedSpiCard::~tSimulatedSpiCard() { Remove(); }

int tSimulatedSpiCard::_OpenImage(const std::string& imagePath, bool* readOnly) {
    struct stat info {};
    *readOnly = stat(imagePath.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
    int file = *readOnly ? -1 : open(imagePath.c_str(), O_RDWR | O_CLOEXEC);
    // Only a refusal of write access leads to the read-only attempt; a missing file keeps the
    // errno of the first open.
    if (file < 0 && (*readOnly || errno == EACCES || errno == EPERM || errno == EROFS)) {
        file = open(imagePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (file >= 0) *readOnly = true;
    }
    return file;
}

tSimulatedSpiCard::tInsertResult tSimulatedSpiCard::_CheckSize(int64_t bytes) {
    // Tested first, so an image of 1000 bytes is reported as too small, not as a broken block
    // count.
    if (bytes < kSmallestImageBytes) return kTooSmall;
    if (bytes % kBlock != 0) return kNotWholeBlocks;
    return kInserted;
}

tSimulatedSpiCard::tInsertResult tSimulatedSpiCard::Examine(const std::string& imagePath,
                                                            int64_t* bytes, bool* readOnly) {
    *bytes = 0;
    const int file = _OpenImage(imagePath, readOnly);
    if (file < 0) return kNoImage;
    struct stat info {};
    const bool known = fstat(file, &info) == 0;
    // close may overwrite errno, which the caller needs when the result is kNoImage.
    const int error = errno;
    close(file);
    errno = error;
    if (!known) return kNoImage;
    *bytes = info.st_size;
    return _CheckSize(info.st_size);
}

tSimulatedSpiCard::tInsertResult tSimulatedSpiCard::Insert(const std::string& imagePath) {
    // Comes before the lock is tried: inserting the same image again would otherwise find this
    // card's own lock on it.
    Remove();
    bool readOnly = false;
    const int file = _OpenImage(imagePath, &readOnly);
    if (file < 0) return kNoImage;
    // The lock belongs to this open file: a second card on the same image, in this process or
    // another emulator, finds it taken; closing the file lets it go.
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        close(file);
        return kImageInUse;
    }
    struct stat info {};
    const tInsertResult sized = fstat(file, &info) == 0 ? _CheckSize(info.st_size) : kNoImage;
    if (sized != kInserted) {
        close(file);
        return sized;
    }
    // The card counts as inserted from here on; the failures above had only the local descriptor
    // to close.
    mFile = file;
    mReadOnly = readOnly;
    mBlocks = static_cast<uint32_t>(info.st_size / kBlock);

    // The smallest multiplier whose size field holds the block count.
    uint32_t multiplier = 0;
    while (multiplier < 7 && mBlocks / (1u << (multiplier + 2)) > 4096) ++multiplier;
    // An image of 64 MiB has 131072 blocks: multiplier 3 makes units of 32 blocks, so size is 4096
    // and the register stores 4095. Blocks beyond the last whole unit are not described.
    uint32_t size = mBlocks / (1u << (multiplier + 2));
    // Multiplier 7 reaches 4096 units of 512 blocks, or 1 GiB. The register describes a larger
    // image as that size, while reads and writes are still checked against mBlocks.
    if (size > 4096) size = 4096;
    std::memset(mCsd, 0, sizeof mCsd);
    _SetBits(mCsd, 127, 126, 1);         // CSD structure
    _SetBits(mCsd, 118, 115, 1);         // TAAC time value 1.0
    _SetBits(mCsd, 114, 112, 1);         // TAAC unit 10 ns
    _SetBits(mCsd, 111, 104, 1);         // NSAC: 100 clocks
    _SetBits(mCsd, 103, 96, 0x32);       // transfer speed
    _SetBits(mCsd, 83, 80, 9);           // READ_BL_LEN 512
    _SetBits(mCsd, 73, 62, size - 1);    // C_SIZE
    _SetBits(mCsd, 49, 47, multiplier);  // C_SIZE_MULT
    _SetBits(mCsd, 28, 26, 2);           // R2W_FACTOR
    _SetBits(mCsd, 25, 22, 9);           // WRITE_BL_LEN 512
    _SealRegister(mCsd);

    std::memset(mCid, 0, sizeof mCid);
    _SetBits(mCid, 127, 104, 0x150000);
    const char* name = "SIMCARD";
    for (int i = 0; i < 7; ++i) _SetBits(mCid, 103 - 8 * i, 96 - 8 * i, uint8_t(name[i]));
    _SetBits(mCid, 47, 44, 1);
    _SetBits(mCid, 43, 40, 0);
    // serialByte is read only here, so a change shows at the next Insert.
    _SetBits(mCid, 39, 16, 0x123400u | serialByte);
    _SetBits(mCid, 15, 12, 6);
    _SetBits(mCid, 11, 8, 9);
    _SealRegister(mCid);

    mIdle = true;
    mCrcOn = false;
    mIn.clear();
    mOut.clear();
    mReceivingData = false;
    return kInserted;
}

void tSimulatedSpiCard::Remove() {
    if (mFile >= 0) close(mFile);
    mFile = -1;
    mReadOnly = false;
    mBlocks = 0;
    mIn.clear();
    mOut.clear();
}

void tSimulatedSpiCard::Select(bool selected) {
    // A write block that has begun survives deselection, and so do reply bytes still queued in
    // mOut.
    if (mSelected && !selected) {
        // A frame cut short by deselection is dropped.
        if (!mReceivingData) mIn.clear();
    }
    mSelected = selected;
}

uint8_t tSimulatedSpiCard::Exchange(uint8_t out) {
    if (mFile < 0 || !mSelected) return 0xFF;
    uint8_t in = 0xFF;
    // The outgoing byte is taken before the incoming one is handled, as both cross the bus at
    // once. A reply can therefore start no earlier than the exchange after a frame's last byte.
    if (!mOut.empty()) {
        in = mOut.front();
        mOut.pop_front();
    }
    if (mReceivingData) {
        // Filler before the start token is skipped. The token itself is stored, so a complete
        // block is 1 + 512 + 2 = 515 bytes.
        if (mIn.empty() && out != kToken) return in;
        mIn.push_back(out);
        if (mIn.size() == 1 + kBlock + 2) {
            const std::vector<uint8_t> block = mIn;
            mIn.clear();
            mReceivingData = false;
            _DataBlock(block);
        }
        return in;
    }
    // A command starts with the bits 01, so the 0xFF bytes a host sends while it reads a reply
    // start no frame.
    if (mIn.empty() && (out & 0xC0) != 0x40) return in;
    mIn.push_back(out);
    if (mIn.size() == 6) {
        uint8_t frame[6];
        std::memcpy(frame, mIn.data(), 6);
        mIn.clear();
        _Command(frame);
    }
    return in;
}

void tSimulatedSpiCard::_QueueRegister(const uint8_t* reg) {
    _Queue(0xFF);
    _Queue(kToken);
    for (int i = 0; i < 16; ++i) _Queue(reg[i]);
    const uint16_t crc = _Crc16(reg, 16);
    _Queue(uint8_t(crc >> 8));
    _Queue(uint8_t(crc));
}

void tSimulatedSpiCard::_Command(const uint8_t* frame) {
    const uint8_t command = frame[0] & 0x3F;
    const uint32_t argument =
        uint32_t(frame[1]) << 24 | uint32_t(frame[2]) << 16 | uint32_t(frame[3]) << 8 | frame[4];
    mOut.clear();
    _Queue(0xFF);  // one byte of command response time
    const uint8_t idle = mIdle ? 0x01 : 0x00;
    const bool crcOk = frame[5] == uint8_t((_Crc7(frame, 5) << 1) | 1);
    // Command 0 needs a correct checksum even while checking is off; the others need one only
    // after command 59 has turned it on.
    if ((command == 0 || mCrcOn) && !crcOk) {
        _Queue(idle | 0x08);
        return;
    }
    // Until command 1 has finished, only commands 0, 1 and 59 are accepted; the rest are answered
    // as illegal.
    if (mIdle && command != 0 && command != 1 && command != 59) {
        _Queue(idle | 0x04);
        return;
    }
    switch (command) {
        case 0:
            mIdle = true;
            mCrcOn = false;
            mInitialiseLeft = initialiseBusyCount;
            _Queue(0x01);
            break;
        case 1:
            // With the default count of 2, the answers after a reset are 0x01, 0x01 and then 0x00.
            if (mInitialiseLeft > 0) {
                --mInitialiseLeft;
                _Queue(0x01);
            } else {
                mIdle = false;
                _Queue(0x00);
            }
            break;
        case 9: {
            // The switch shows in the register as the temporary write protection.
            uint8_t csd[16];
            std::memcpy(csd, mCsd, sizeof csd);
            _SetBits(csd, 12, 12, _Protected() ? 1 : 0);
            // Bit 12 is covered by the checksum, so the copy has to be sealed again.
            _SealRegister(csd);
            _Queue(0x00);
            _QueueRegister(csd);
            break;
        }
        case 10:
            _Queue(0x00);
            _QueueRegister(mCid);
            break;
        case 13:
            _Queue(idle);
            _Queue(mStatus);
            // Reading the status clears it, so a write error is reported once.
            mStatus = 0;
            break;
        case 17: {
            // The argument is a byte address: 1024 means block 2, and 1000 is refused because it
            // is not on a block boundary.
            if (argument % kBlock != 0 || argument / kBlock >= mBlocks) {
                _Queue(0x20);
                break;
            }
            const uint32_t block = argument / kBlock;
            _Queue(0x00);
            _Queue(0xFF);
            // Leaving here sends no token: once the queue is empty the host reads 0xFF until it
            // gives up.
            if (int32_t(block) == failReadBlock) break;
            uint8_t data[kBlock];
            if (pread(mFile, data, kBlock, off_t(argument)) != ssize_t(kBlock)) break;
            ++blockReads;
            _Queue(kToken);
            for (uint8_t byte : data) _Queue(byte);
            uint16_t crc = _Crc16(data, kBlock);
            // Only the checksum is altered; the data sent before it is correct.
            if (int32_t(block) == badCrcReadBlock) crc ^= 0x1234;
            _Queue(uint8_t(crc >> 8));
            _Queue(uint8_t(crc));
            break;
        }
        case 24:
            if (argument % kBlock != 0 || argument / kBlock >= mBlocks) {
                _Queue(0x20);
                break;
            }
            _Queue(0x00);
            mWriteAddress = argument;
            mReceivingData = true;
            mIn.clear();
            break;
        case 29:
            // The protection here is the card's switch: the command cannot clear it.
            _Queue(0x00);
            break;
        case 59:
            mCrcOn = (argument & 1) != 0;
            _Queue(idle);
            break;
        default:
            _Queue(idle | 0x04);
            break;
    }
}

void tSimulatedSpiCard::_DataBlock(const std::vector<uint8_t>& block) {
    // Byte 0 is the token, the data fills bytes 1 to 512, and the checksum follows with its high
    // byte first.
    const uint8_t* data = block.data() + 1;
    const uint16_t crc = uint16_t(block[1 + kBlock] << 8 | block[2 + kBlock]);
    mOut.clear();
    if (crc != _Crc16(data, kBlock)) {
        _Queue(0x0B);
        return;
    }
    const uint32_t index = mWriteAddress / kBlock;
    // Tested before the file is touched. The refusal also leaves a bit in mStatus, which command
    // 13 reports later.
    if (_Protected()) {
        mStatus |= 0x20;
        _Queue(0x0D);
        return;
    }
    if ((failWritesFromBlock >= 0 && int32_t(index) >= failWritesFromBlock) ||
        pwrite(mFile, data, kBlock, off_t(mWriteAddress)) != ssize_t(kBlock)) {
        mStatus |= 0x08;
        _Queue(0x0D);
        return;
    }
    ++blockWrites;
    _Queue(0x05);
    // When these are used up the empty queue reads as 0xFF, which tells the host that the card is
    // ready.
    for (int i = 0; i < 3; ++i) _Queue(0x00);  // busy while programming
}
