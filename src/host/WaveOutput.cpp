#include "host/WaveOutput.h"

#include <cstdlib>

#include "host/QtWaveOutput.h"
#include "host/WavFileOutput.h"

std::unique_ptr<tWaveOutput> CreateWaveOutput() {
    const char* path = std::getenv(kWavOutputVariable);
    if (path && *path) return std::make_unique<tWavFileOutput>(path);
    return std::make_unique<tQtWaveOutput>();
}
