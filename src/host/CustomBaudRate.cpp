/*
 * Writes a numeric rate into the terminal's settings, then reads them back to learn which rate was
 * really taken.
 */
#include "host/CustomBaudRate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetCustomBaudRate(int fd, int32_t baud) {
    if (baud <= 0) return false;
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0) return false;
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = static_cast<speed_t>(baud);
    settings.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &settings) != 0) return false;
    termios2 applied{};
    if (ioctl(fd, TCGETS2, &applied) != 0) return false;
    const int64_t error = static_cast<int64_t>(applied.c_ospeed) - baud;
    // Multiplying by 50 keeps the 2% test in integers: at 250000 baud an error of 5000 passes,
    // 5001 fails.
    return (error < 0 ? -error : error) * 50 <= baud;
}
