/*
 * Keeps the compass orientation as one int16 in the settings store. Loading can also write: when
 * no usable value is found it saves Heading Up, which commits the record as well.
 */
#include "plotter/view/CompassSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "storage/store/DataStorageClient.h"

void SaveCompassSettings(const tMailboxAddress* reply, int32_t orientation) {
    tByteStream stream;
    stream.WriteInt16(static_cast<int16_t>(orientation));
    SettingsStore().WriteSettingsRecord(kCompassSettingsRecord, 0, stream);
    tDataStorageClient(reply).CommitSettingsRecord(kCompassSettingsRecord, 0);
}

void LoadCompassSettings(const tMailboxAddress* reply, int32_t* orientation) {
    *orientation = kCompassHeadingUp;
    tByteStream stream;
    int16_t value = kCompassHeadingUp;
    if (SettingsStore().ReadSettingsRecord(kCompassSettingsRecord, 0, stream) == 0) {
        stream.ReadInt16(&value);
        // EndOfData tells that the record was too short for the int16, so the value counts only
        // when it is clear.
        if (!stream.EndOfData()) {
            *orientation = value;
            return;
        }
    }
    SaveCompassSettings(reply, kCompassHeadingUp);
}
