// The base's settings loaders on a real store: defaults are written back, committed by the
// caller, and read again after a restart.
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "base/settings/BaseSettings.h"
#include "base/settings/SettingsStore.h"

using namespace logtest;
using namespace storetest;

namespace {

// The base's access on a test store (the unit's own goes through the DataStorage client).
class tRigAccess : public tSettingsStore {
public:
    explicit tRigAccess(tStoreRig& rig) : mRig(rig) {}
    int32_t ReadSettingsRecord(int32_t id, int16_t sub, tByteStream& out) override {
        int32_t result;
        auto bytes = mRig.Read(id, sub, &result);
        out.Grow(0);
        for (uint8_t b : bytes) out.WriteUInt8(b);
        out.Grow(static_cast<int16_t>(bytes.size()));
        return result;
    }
    int32_t WriteSettingsRecord(int32_t id, int16_t sub, tByteStream& data) override {
        return mRig.Store().WriteSettingsRecord(id, sub, data.Data(), data.WritePosition());
    }

private:
    tStoreRig& mRig;
};

tSettingsProduct _Metric() { return {true, false}; }

}  // namespace

TEST(SettingsDefaults, AreWrittenBackAndSurviveARestartOnceCommitted) {
    tScratch scratch;
    tStoreRig rig(scratch.Path());
    ASSERT_EQ(rig.Restart(), tFlashLog::kCreated);
    tRigAccess access(rig);
    ConnectSettingsStore(&access);
    SetSettingsProductSource(&_Metric);

    int32_t units[kUnitChoices];
    LoadUnitsSettings(nullptr, units);
    EXPECT_EQ(rig.Read(kUnitsRecord, 0),
              (std::vector<uint8_t>{2, 0, 2, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    tDateTimeFormats formats;
    LoadDateTimeFormats(nullptr, &formats);
    // Only what is committed reaches the log.
    ASSERT_EQ(rig.Store().CommitSettingsRecord(kUnitsRecord, 0), 0);

    // After a restart, on a product with other defaults, the stored units still hold.
    ASSERT_EQ(rig.Restart(), tFlashLog::kLoaded);
    SetSettingsProductSource(nullptr);
    int32_t again[kUnitChoices] = {};
    LoadUnitsSettings(nullptr, again);
    EXPECT_EQ(std::vector<int32_t>(again, again + kUnitChoices),
              (std::vector<int32_t>{2, 2, 1, 1, 1, 1}));
    int32_t result;
    rig.Read(kDateTimeFormatsRecord, 0, &result);
    EXPECT_EQ(result, 2);  // written back but never committed

    ConnectSettingsStore(nullptr);
    rig.Stop();
}
