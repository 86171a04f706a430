// The product models: one executable emulates the whole family, and its own file name chooses
// the model (a case-insensitive prefix match against the model table, first row wins). The
// model decides the skin and key layout, metric defaults, sensor fields and menu items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct tProductRow {
    const char* namePrefix;
    int32_t kind;  // 0..4; kind 4 has the second skin and key table
    int32_t hidesGpsMenuItems;
    int32_t hasVoltage;
    int32_t metric;
    int32_t hasSensors;
    int32_t interfaceMode;
    int32_t extendedScale;  // the speed display's full scale may grow to 1500 (not only 300)
};

// The first table row whose name prefix begins baseName (ignoring case), or nullptr.
const tProductRow* FindProductRow(std::string_view baseName);
// The values used when no row matches.
const tProductRow& NoProductRow();
int32_t ProductRowCount();
const tProductRow& ProductRow(int32_t index);  // 0 <= index < ProductRowCount()

// On the first call identifies the product from ExecutableBaseName(); returns whether the kind
// is 4. Safe to call from any thread.
bool IdentifyProduct();
int32_t ProductKind();
bool ProductKindIs4();
bool ProductMetric();
bool ProductHasSensors();
bool ProductInterfaceMode();
bool ProductHasExtendedScale();
int32_t ProductHidesGpsMenuItems();
int32_t ProductHasVoltage();

// The executable's file name without folder and extension (from the host file names).
const std::string& ExecutableBaseName();

// Fixed answers about the emulated hardware and the host.
bool HostFeatureStub();
int32_t HostBatteryVoltage();
int32_t FirmwareLayoutRowCount();

struct tHostVersion {
    int16_t major;
    int16_t minor;
    int16_t build;
};
// The host family: 2 and 1 name two families of another operating system; this host is
// neither, so the platform is 0 and the version is left unchanged.
void GetWindowsVersion(int32_t* platform, tHostVersion* version);
