// The parallel port of the card reader. There is no such port on this host: its lines drive a
// simulated memory card in SPI mode backed by a card image file (none configured: no card
// answers). The card locks its image, so that a second emulator given the same image finds it
// in use and has no card, rather than both writing one card.
#pragma once

#include <cstdint>
#include <string>

#include "host/SimulatedSpiCard.h"

// The card image placed in the reader (empty: no card). Set before the reader opens its port.
void SetCardReaderImage(const std::string& path);
// Takes the card image from the settings file (<name>.ini, section CARD READER, key Image): an
// empty or missing key means no card. An image that cannot be opened (with the system's
// reason), one too small for a card and one not of whole 512-byte blocks are said once on
// standard error and mean no card; a read-only image is said to be a write-protected card. The
// image is never created or resized.
void LoadCardReaderImageSetting();
std::string CardReaderImage();

class tCardReaderPort {
public:
    enum tOpenResult : int32_t {
        kOpenDone = 0,
        kOpenBadPort = 1,
        // The port is open, but another card holds the image (said on standard error): no card.
        kOpenCardInUse = 2,
        // The port is open, but the image gives no card (why is said on standard error).
        kOpenNoCard = 3,
    };
    // The card position the simulated card sits in.
    static constexpr uint8_t kCardPosition = 2;

    tCardReaderPort() = default;
    ~tCardReaderPort();
    tCardReaderPort(const tCardReaderPort&) = delete;
    tCardReaderPort& operator=(const tCardReaderPort&) = delete;

    int32_t Open(int16_t port);
    void Close();
    bool IsOpen() const { return mOpen; }

    // Selects a card position (0: none).
    void Select(uint8_t position);
    uint8_t Exchange(uint8_t out);
    tSimulatedSpiCard& Card() { return mCard; }

private:
    bool mOpen = false;
    tSimulatedSpiCard mCard;
};
