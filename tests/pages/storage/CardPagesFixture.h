// The card pages on the window base with the fake GroupManager mailbox, over a card image made
// by mkfs.fat and filled by mcopy in the reader of storage slot 0, and the "Maps0" host folder
// in slot 1. The requests that change the card go straight to the card's device (or give a
// scripted result) through a recording stand-in for the storage seam.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "host/CardReaderPort.h"
#include "host/HostFileNames.h"
#include "kernel/memory/Heap.h"
#include "pages/storage/CardStorage.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/devices/ParallelPortCardReader.h"
#include "storage/devices/StorageLock.h"
#include "storage/flash/StorageManager.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace cardpages {

inline std::string Text(const tString& s) {
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i) text += static_cast<char>(tChar16::Code(s.At(i)));
    return text;
}

// Runs a shell command (mtools told not to check image geometry); its output.
inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(("export MTOOLS_SKIP_CHECK=1; " + command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int result = pclose(pipe);
    if (status) *status = result;
    return output;
}

inline bool ToolsPresent() {
    return Shell(
               "for t in mkfs.fat mcopy mlabel fsck.fat mdir; do command -v $t >/dev/null || "
               "echo missing; done") == "";
}

// The reader without the power-up wait, so that tests run outside a kernel task.
class tTestCardReader : public tParallelPortCardReader {
public:
    using tParallelPortCardReader::tParallelPortCardReader;

protected:
    void Delay(int32_t) override {}
};

// Requests with a scripted result, or (result -1) carried out on the device as the Flash
// server does.
class tRecordingStorage : public tCardStorage {
public:
    int32_t RenameFile(int32_t fileId, const tString& name) override {
        calls.push_back("rename " + std::to_string(fileId) + " " + Text(name));
        if (result >= 0) return result;
        int16_t slot = -1, index = -1;
        if (!StorageManager().LookupFile(fileId, slot, index)) return 2;
        tStorageLock lock;
        const int32_t done = StorageManager().Device(slot)->RenameFile(index, name);
        if (done == 0) StorageManager().NotifyStatus();
        return done;
    }
    int32_t DeleteFile(int32_t fileId) override {
        calls.push_back("delete " + std::to_string(fileId));
        if (result >= 0) return result;
        int16_t slot = -1, index = -1;
        if (!StorageManager().LookupFile(fileId, slot, index)) return 2;
        tStorageLock lock;
        const int32_t done = StorageManager().Device(slot)->DeleteFile(index);
        if (done == 0) StorageManager().RemoveFile(fileId);
        return done;
    }
    int32_t FormatVolume(int16_t slot, const tString& label) override {
        calls.push_back("format " + std::to_string(slot) + " " + Text(label));
        if (result >= 0) return result;
        tStorageLock lock;
        const int32_t done = StorageManager().Device(slot)->FormatVolume(label);
        if (done == tStorageDevice::kFormatDone || done == tStorageDevice::kFormatFailed) {
            StorageManager().RemoveDeviceFiles(slot, false);
            StorageManager().AddDeviceFiles(slot);
        }
        StorageManager().NotifyStatus();
        return done;
    }
    int32_t SetVolumeName(int16_t slot, const tString& label) override {
        calls.push_back("label " + std::to_string(slot) + " " + Text(label));
        if (result >= 0) return result;
        tStorageLock lock;
        return StorageManager().Device(slot)->SetVolumeName(label);
    }
    float StoreUsedFraction() override { return fraction; }

    int32_t result = -1;
    float fraction = 0.0f;
    std::vector<std::string> calls;
};

class tCardPagesTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        if (!ToolsPresent()) GTEST_SKIP() << "dosfstools and mtools are not installed";
        ASSERT_TRUE(wmtest::StartScratchStore());
        char pattern[] = "/tmp/cardpagesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
        mImage = mDir + "/card.img";
        mOldNames = HostFileNames();
        SetHostFileNames(DeriveHostFileNames(mDir + "/emulator"));
        SetCardStorage(&mStorage);
    }
    void TearDown() override {
        mPage = nullptr;
        SetCardStorage(nullptr);
        InstallStorageManager(nullptr);
        mManager.reset();
        SetCardReaderImage("");
        SetHostFileNames(mOldNames);
        if (!mDir.empty()) std::filesystem::remove_all(mDir);
        tWindowTest::TearDown();
    }

    // A FAT image of the size in KiB holding files of the given names and sizes.
    void MakeCard(int kib, const std::vector<std::pair<std::string, size_t>>& files) {
        ASSERT_EQ(Shell("mkfs.fat -C '" + mImage + "' " + std::to_string(kib) + " >/dev/null"), "");
        for (const auto& [name, size] : files) PutFile(name, std::string(size, 'x'));
    }
    void PutFile(const std::string& name, const std::string& bytes) {
        const std::string host = mDir + "/in";
        FILE* out = fopen(host.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
        int status = 0;
        const std::string said =
            Shell("mcopy -o -i '" + mImage + "' '" + host + "' '::/" + name + "'", &status);
        ASSERT_EQ(status, 0) << said;
    }
    void MakeBlankCard(int kib) {
        std::filesystem::remove(mImage);
        ASSERT_EQ(Shell("truncate -s " + std::to_string(kib) + "K '" + mImage + "'"), "");
    }
    // Maps0 with one file, for the host folder of slot 1.
    void MakeMapsFolder() {
        std::filesystem::create_directories(mDir + "/Maps0");
        FILE* out = fopen((mDir + "/Maps0/HOST.QV7").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fputs("host folder file", out);
        fclose(out);
    }
    // The storage manager over the slots: the card (when an image was made or withCard), then
    // the host folder (when withMaps).
    void StartStorage(bool withCard, bool withMaps) {
        SetCardReaderImage(withCard ? mImage : "");
        const bool maps = withMaps;
        mManager =
            std::make_unique<tStorageManager>([maps](int16_t slot) -> tRefPtr<tStorageDevice> {
                if (slot == 0)
                    return tRefPtr<tStorageDevice>(MemNew<tTestCardReader>(int16_t(0), int16_t(0)));
                if (slot == 1 && maps) return MakeRef<tHostDriveDevice>(int16_t(0), int16_t(1));
                return nullptr;
            });
        InstallStorageManager(mManager.get());
        mManager->Start();
    }
    // The catalogue index of a card file by its shown name; -1 (naming the files there are)
    // when absent.
    int16_t IndexOf(const std::string& name) {
        int16_t count = 0;
        StorageManager().GetFileCount(count);
        std::string names;
        for (int16_t n = 0; n < count; ++n) {
            tFileInfo info;
            if (StorageManager().GetFileInfo(n, info) != 0) continue;
            if (Text(info.name) == name) return n;
            names += " " + Text(info.name);
        }
        ADD_FAILURE() << name << " is not among" << names;
        return -1;
    }
    int32_t IdOf(const std::string& name) {
        tFileInfo info;
        const int16_t index = IndexOf(name);
        return index >= 0 && StorageManager().GetFileInfo(index, info) == 0 ? info.fileId : -1;
    }
    // The first partition of a card formatted by the unit, copied out for the tools; the
    // whole image when it has no partition table.
    std::string Partition() {
        std::string mbr(512, '\0');
        FILE* in = fopen(mImage.c_str(), "rb");
        if (!in) return mImage;
        const size_t got = fread(mbr.data(), 1, mbr.size(), in);
        fclose(in);
        if (got != mbr.size() || uint8_t(mbr[510]) != 0x55 || uint8_t(mbr[511]) != 0xAA ||
            uint8_t(mbr[0]) == 0xEB || uint8_t(mbr[0]) == 0xE9)
            return mImage;
        const auto u32 = [&](size_t at) {
            return uint32_t(uint8_t(mbr[at])) | uint32_t(uint8_t(mbr[at + 1])) << 8 |
                   uint32_t(uint8_t(mbr[at + 2])) << 16 | uint32_t(uint8_t(mbr[at + 3])) << 24;
        };
        const std::string part = mDir + "/part.img";
        Shell("dd if='" + mImage + "' of='" + part + "' bs=512 skip=" +
              std::to_string(u32(446 + 8)) + " count=" + std::to_string(u32(446 + 12)));
        return part;
    }
    // Lets go of the card so that the tools read what it wrote.
    void EjectCard() {
        InstallStorageManager(nullptr);
        mManager.reset();
    }
    std::string Calls() {
        std::string text;
        for (const std::string& call : mStorage.calls) text += (text.empty() ? "" : "; ") + call;
        mStorage.calls.clear();
        return text;
    }
    void Key(int32_t pressEvent) {
        mPage->HandleEvent(pressEvent);
        mPage->HandleEvent(ReleaseEvent(pressEvent));
    }

    std::string mDir;
    std::string mImage;
    tHostFileNames mOldNames;
    std::unique_ptr<tStorageManager> mManager;
    tRecordingStorage mStorage;
    tRefPtr<tWindow> mPage;
};

}  // namespace cardpages
