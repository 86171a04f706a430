#include "StorageFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kernel/messages/Message.h"
#include "storage/flash/StorageNotices.h"

tStorageFixture::tStorageFixture() {
    char pattern[] = "/tmp/storage-test-XXXXXX";
    mRoot = mkdtemp(pattern);
    mMaps = mRoot + "/Maps0";
    mCardA = mRoot + "/cardA";
    mCardB = mRoot + "/cardB";
    for (const std::string& folder : {mMaps, mCardA, mCardB}) mkdir(folder.c_str(), 0755);
    mOldNames = HostFileNames();
    SetHostFileNames(DeriveHostFileNames(mRoot + "/emulator"));
    SetCardDriveFinder([this](tCardDriveVolume& out) {
        if (!mCardPresent) return false;
        out = mCard;
        return true;
    });
    mManager = std::make_unique<tStorageManager>([](int16_t slot) -> tRefPtr<tStorageDevice> {
        if (slot > 1) return nullptr;
        return MakeRef<tHostDriveDevice>(slot, slot);
    });
    InstallStorageManager(mManager.get());
    mMailbox = MakeRef<tMailbox>();
}

tStorageFixture::~tStorageFixture() {
    mMailbox = nullptr;
    InstallStorageManager(nullptr);
    mManager.reset();
    SetCardDriveFinder(nullptr);
    SetHostFileNames(mOldNames);
    std::filesystem::remove_all(mRoot);
}

std::string tStorageFixture::WriteFile(const std::string& path, int32_t size, uint32_t seed) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    uint32_t state = seed * 2654435761u + 1;
    for (int32_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        out.put(static_cast<char>(state >> 16));
    }
    return path;
}

void tStorageFixture::InsertCard(int32_t identity, const std::string& folder) {
    mCardPresent = true;
    mCard.folder = folder;
    mCard.identity = identity;
    mCard.label = "CARD";
}

std::vector<std::string> tStorageFixture::TakeNotices() {
    std::vector<std::string> notices;
    tRefPtr<tMessage> message;
    while (mMailbox->QueuedCount() > 0 && mMailbox->Get(&message) == kMailboxOk && message) {
        std::string text = std::to_string(message->mId) + ":";
        if (auto* status = dynamic_cast<tStorageStatusNotice*>(message.Get()))
            text += std::to_string(status->mKey);
        if (auto* device = dynamic_cast<tStorageDeviceNotice*>(message.Get()))
            text += std::to_string(device->mKey) + ":" + std::to_string(device->mSlot);
        if (auto* change = dynamic_cast<tStorageDeviceChangeNotice*>(message.Get()))
            text += std::to_string(change->mKey) + ":" + std::to_string(change->mSlot);
        notices.push_back(text);
    }
    return notices;
}

std::vector<int32_t> tStorageFixture::IdsOf(int16_t slot) {
    std::vector<int32_t> ids;
    int16_t count = 0;
    mManager->GetFileCount(count);
    for (int16_t n = 0; n < count; ++n) {
        tFileInfo info;
        if (mManager->GetFileInfo(n, info) == 0 && info.slot == slot) ids.push_back(info.fileId);
    }
    return ids;
}

std::string tStorageFixture::Sha256(const std::string& path) {
    const std::string command = "sha256sum '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char hash[65] = {};
    const size_t got = fread(hash, 1, 64, pipe);
    pclose(pipe);
    return std::string(hash, got);
}
