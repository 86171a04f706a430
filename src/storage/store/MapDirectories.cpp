#include "storage/store/MapDirectories.h"

#include "base/streams/ByteStream.h"
#include "storage/flash/StorageManager.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr const char* kDefaults[kMapDirectoryCount] = {
    "maps\\", "maps\\basemaps\\", "maps\\offroad_roads\\", "maps\\topo\\", "",
};

void _Store(const tString folders[kMapDirectoryCount]) {
    tByteStream stream;
    WriteMapDirectories(stream, folders);
    tDataStorageClient client;
    client.WriteSettingsRecord(kMapDirectoriesRecord, 0, stream);
}

}  // namespace

void DefaultMapDirectories(tString folders[kMapDirectoryCount]) {
    for (int16_t i = 0; i < kMapDirectoryCount; ++i) folders[i] = tString(kDefaults[i]);
}

void ReadMapDirectories(tStream& stream, tString folders[kMapDirectoryCount]) {
    for (int16_t i = 0; i < kMapDirectoryCount; ++i) folders[i].ReadFrom(stream);
}

void WriteMapDirectories(tStream& stream, const tString folders[kMapDirectoryCount]) {
    for (int16_t i = 0; i < kMapDirectoryCount; ++i) folders[i].WriteTo(stream);
}

void LoadMapDirectories(tString folders[kMapDirectoryCount]) {
    DefaultMapDirectories(folders);
    tByteStream stream;
    tDataStorageClient client;
    if (client.ReadSettingsRecord(kMapDirectoriesRecord, 0, stream) == 0) {
        ReadMapDirectories(stream, folders);
        if (!stream.EndOfData()) return;
    }
    // A missing or short record: what could be read stands over the defaults and is stored.
    _Store(folders);
}

void SaveMapDirectories(const tString folders[kMapDirectoryCount]) {
    _Store(folders);
    StorageManager().SetMapFolders(folders);
}
