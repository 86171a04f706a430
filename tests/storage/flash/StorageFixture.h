// A storage manager over host folders for tests: the executable's folder with "Maps0" in a
// temporary folder, a card drive whose insertion, exchange and removal the test scripts, and a
// mailbox that collects the manager's notices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/CardDrive.h"
#include "host/HostFileNames.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/Mailbox.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/flash/StorageManager.h"

class tStorageFixture : public ::testing::Test {
protected:
    tStorageFixture();
    ~tStorageFixture() override;

    // Writes a host file of size bytes (a pattern that differs per file) and returns its path.
    std::string WriteFile(const std::string& path, int32_t size, uint32_t seed = 1);
    void InsertCard(int32_t identity, const std::string& folder);
    void RemoveCard() { mCardPresent = false; }
    // The notices queued so far as "id:key:slot" texts; the queue is emptied.
    std::vector<std::string> TakeNotices();
    // Catalogue ids of the slot's files, in catalogue order.
    std::vector<int32_t> IdsOf(int16_t slot);
    static std::string Sha256(const std::string& path);

    std::string mRoot;   // the executable's folder
    std::string mMaps;   // mRoot/Maps0
    std::string mCardA;  // two folders that stand for cards
    std::string mCardB;
    tHostFileNames mOldNames;
    bool mCardPresent = false;
    tCardDriveVolume mCard;
    std::unique_ptr<tStorageManager> mManager;
    tRefPtr<tMailbox> mMailbox;
};
