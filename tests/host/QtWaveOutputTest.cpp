#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "QtTestApp.h"
#include "host/QtWaveOutput.h"

namespace {

// Prepared before the Qt application exists, the output connects once it is made; with no
// sound device there it opens as having none, refuses buffers, and ends without waiting.
TEST(QtWaveOutput, WithoutASoundDeviceAPreparedOutputOpensAsNoneAndEndsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    {
        tQtWaveOutput output;
        output.Prepare();
        QtTestApp();
        if (tQtWaveOutput::DeviceAvailable()) GTEST_SKIP() << "a sound device is present";
        tHostEvent done;
        EXPECT_FALSE(output.Open(&done));
        std::vector<int16_t> samples(80, 1);
        tWaveBuffer buffer;
        buffer.mSamples = samples.data();
        buffer.mCount = 80;
        buffer.mDone = false;
        EXPECT_FALSE(output.Write(&buffer));
        output.Reset();
        output.Close();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
