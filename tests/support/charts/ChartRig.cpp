#include "support/charts/ChartRig.h"

#include "base/ByteStream.h"
#include "base/String.h"
#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartHeaderRecord.h"
#include "charts/engine/ChartRecord.h"
#include "charts/engine/ChartTextSets.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/host/ChartMapChoice.h"
#include "storage/devices/CardFileKind.h"

int32_t tChartMemoryDevice::GetFileKind(int16_t index) {
    tString name;
    GetFileName(name, index);
    return GetFileKindOfName(name);
}

tChartRig::tChartRig() {
    mManager = std::make_unique<tStorageManager>([this](int16_t slot) -> tRefPtr<tStorageDevice> {
        if (slot != 0) return nullptr;
        mDevice = MakeRef<tChartMemoryDevice>(slot, tStorageDevice::kKindCardImage, &mFiles);
        return tRefPtr<tStorageDevice>(mDevice);
    });
    InstallStorageManager(mManager.get());
    mManager->Start();
    InstallChartHost(&mHost);
    RegisterChartHost();
}

tChartRig::~tChartRig() {
    InstallChartHost(nullptr);
    InstallStorageManager(nullptr);
    // A started host registers its fonts in the engine's process-wide font slots and its font
    // initialiser for the indexed drawing; a later test in the same process draws without them.
    for (int32_t slot = 0; slot < kRasterFontSlots; ++slot) RegisterFont(nullptr, slot);
    SetIndexedFontInitialiser(nullptr);
}

int32_t tChartRig::AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const int16_t index = mDevice->AddFile(name, bytes);
    mManager->AddDeviceFiles(0);
    return mDevice->GetFileId(index);
}

void tChartRig::ReplaceFile(int32_t fileId, const std::vector<uint8_t>& bytes) {
    for (int16_t i = 0; i < static_cast<int16_t>(mFiles.size()); ++i)
        if (mFiles[i].id == fileId) mDevice->ReplaceFile(i, bytes);
}

void tChartRig::ChooseMap(int32_t mapKind, const std::string& chartName) {
    tByteStream stream;
    WriteInt16To(stream, 2);
    stream.WriteBool(true);
    WriteInt16To(stream, static_cast<int16_t>(mapKind));
    stream.WriteBool(false);
    tString(chartName.c_str()).WriteTo(stream);
    stream.WriteBool(false);
    WriteInt16To(stream, 0);
    mSettings.WriteSettingsRecord(kMapDataChoiceRecord, 0, stream);
}

int32_t tChartRig::LoadChart(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto loaded = mLoaded.find(name);
    if (loaded == mLoaded.end())
        loaded = mLoaded.emplace(name, AddFile(name, bytes)).first;
    else
        ReplaceFile(loaded->second, bytes);
    ChooseMap(kMapKindVectorCharts, name);
    mHost.Start();
    return loaded->second;
}

void ExerciseCharts(tChartHost& host) {
    for (int16_t n = 0; n < tChartHost::kContextCount; ++n) {
        tMutexLock lock(host.ContextMutex(n));
        tChartEngineContext* context = host.ContextAt(n);
        if (!context) return;
        const int32_t handle = ChartHandle(n, 0);
        tChartHeaderRecord header;
        ReadChartHeaderRecord(handle, &header);
        tChartStartEntry entry{handle, nullptr};
        for (int32_t i = 0; i < context->mIndexCount && i < 8; ++i) {
            tChartCell cell;
            ChartEngineReadIndexedCell(entry, i, i * 17, &cell);
        }
        for (uint16_t key = 0; key < 40; ++key) {
            uint8_t text[64];
            int32_t length = sizeof(text);
            ChartEngineGetText(context->mSelection, key, text, &length);
        }
        tChartRecordCursor record;
        ChartCursorInit(record.mCursor, handle, 0);
        for (int32_t code : {4, 5, 9, 16, 17}) {
            ChartCursorSetPosition(record.mCursor, 0);
            ChartFindRecord(record, code);
        }
        host.CloseReadSlot(n);
    }
}
