#include "windows/registry/WindowManagerClient.h"

#include "base/streams/ByteStream.h"
#include "storage/store/DataStorageClient.h"
#include "windows/registry/WindowManager.h"

namespace {

void _Write(const tInterfaceModes& modes, tByteStream& stream) {
    stream.WriteBool(modes.easyMode);
    stream.WriteBool(modes.gpsFeaturesHidden);
    stream.WriteInt32(modes.variant);
    stream.WriteBool(modes.byte2);
    stream.WriteBool(modes.byte3);
}

}  // namespace

int32_t tWindowManagerClient::LoadInterfaceModes(tInterfaceModes* modes) {
    *modes = tInterfaceModes();
    tDataStorageClient store;
    tByteStream stream;
    const int32_t result = store.ReadSettingsRecord(kInterfaceModesRecord, 0, stream);
    if (result == 0) {
        stream.ReadBool(&modes->easyMode);
        stream.ReadBool(&modes->gpsFeaturesHidden);
        stream.ReadInt32(&modes->variant);
        stream.ReadBool(&modes->byte2);
        stream.ReadBool(&modes->byte3);
    }
    if (result != 0 || stream.EndOfData()) {
        tByteStream out;
        _Write(*modes, out);
        store.WriteSettingsRecord(kInterfaceModesRecord, 0, out);
    }
    return 0;
}

int32_t tWindowManagerClient::SaveInterfaceModes(const tInterfaceModes* modes) {
    tByteStream out;
    _Write(*modes, out);
    tDataStorageClient().WriteSettingsRecord(kInterfaceModesRecord, 0, out);
    TheWindowManager().SetInterfaceModes(*modes);
    return 0;
}

int32_t tWindowManagerClient::RebuildDefaultGroups(bool deleteAll) {
    return TheWindowManager().BuildDefaultGroups(deleteAll);
}
