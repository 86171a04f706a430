// A memory card in SPI mode simulated over a host image file: the card reader's port drives it
// byte by byte in place of the parallel port's lines. It answers the commands the reader uses
// (reset, initialise, CSD, CID, status, single-block read and write, write protection, CRC
// on), checks command CRC7 and data CRC-16, and offers faults for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class tSimulatedSpiCard {
public:
    tSimulatedSpiCard() = default;
    ~tSimulatedSpiCard();
    tSimulatedSpiCard(const tSimulatedSpiCard&) = delete;
    tSimulatedSpiCard& operator=(const tSimulatedSpiCard&) = delete;

    enum tInsertResult : int32_t {
        kInserted = 0,
        kNoImage = 1,         // cannot be opened (errno says why)
        kImageInUse = 2,      // another card (in this process or another) holds the image
        kTooSmall = 3,        // under kSmallestImageBytes
        kNotWholeBlocks = 4,  // its size is not a whole number of 512-byte blocks
    };
    // A smaller image makes no card: the unit formats none that small, and mkfs.fat makes no
    // volume under 52 KiB.
    static constexpr int64_t kSmallestImageBytes = 65536;

    // Opens an existing image (never creates or truncates it) and locks it for this card until
    // it is removed. An image this host lets us only read (no write permission in its mode, which
    // counts even for the superuser, or a read-only file system) is a write-protected card. Any
    // result but kInserted leaves no card inserted.
    tInsertResult Insert(const std::string& imagePath);
    // What Insert would find, without inserting or locking: the result (kImageInUse never), the
    // image's size and whether it is read-only; errno says why for kNoImage.
    static tInsertResult Examine(const std::string& imagePath, int64_t* bytes, bool* readOnly);
    void Remove();
    bool Inserted() const { return mFile >= 0; }
    // The inserted image is read-only: the card is write-protected.
    bool ReadOnly() const { return mReadOnly; }

    void Select(bool selected);
    // Clocks one byte out to the card and returns the byte the card sent meanwhile.
    uint8_t Exchange(uint8_t out);

    // Faults for tests.
    int32_t failReadBlock = -1;        // a read of this block sends no data token
    int32_t badCrcReadBlock = -1;      // a read of this block sends a wrong CRC-16
    int32_t failWritesFromBlock = -1;  // writes at or above this block fail on the medium
    bool writeProtected = false;       // the card's switch (a read-only image is protected too)
    int32_t initialiseBusyCount = 2;   // CMD1 answers idle this many times after a reset
    uint8_t serialByte = 0x5A;         // varies the CID serial number

    int64_t blockReads = 0;
    int64_t blockWrites = 0;

private:
    // Opens the image for reading and writing, or for reading only when that is all the host
    // allows (readOnly set); -1 with errno on failure.
    static int _OpenImage(const std::string& imagePath, bool* readOnly);
    static tInsertResult _CheckSize(int64_t bytes);
    bool _Protected() const { return writeProtected || mReadOnly; }
    void _Command(const uint8_t* frame);
    void _DataBlock(const std::vector<uint8_t>& block);
    void _QueueRegister(const uint8_t* reg);
    void _Queue(uint8_t byte) { mOut.push_back(byte); }

    int mFile = -1;
    bool mReadOnly = false;
    uint32_t mBlocks = 0;
    bool mSelected = false;
    bool mIdle = true;
    bool mCrcOn = false;
    int32_t mInitialiseLeft = 0;
    uint8_t mStatus = 0;  // second status byte
    std::vector<uint8_t> mIn;
    std::deque<uint8_t> mOut;
    bool mReceivingData = false;
    uint32_t mWriteAddress = 0;
    uint8_t mCsd[16] = {};
    uint8_t mCid[16] = {};
};
