// A data-field source with the navigation monitor's and EventGenerator's values set by the test,
// registered while it lives.
#pragma once

#include <string>

#include "base/text/Char16.h"
#include "base/text/String.h"
#include "plotter/fields/DataFieldSource.h"

class tFakeDataFieldSource : public tDataFieldSource {
public:
    tFakeDataFieldSource() { RegisterDataFieldSource(this); }
    ~tFakeDataFieldSource() override { RegisterDataFieldSource(nullptr); }

    void ReadNavigation(tDataFieldNavigation* out) override {
        *out = nav;
        ++navigationReads;
    }
    void ReadSensors(tDataFieldSensors* out) override { *out = sensors; }
    int32_t InterfaceVariant() override { return variant; }
    bool HasSensors() override { return sensorFlag; }
    bool HasVoltage() override { return voltageFlag; }
    int32_t ProductKind() override { return kind; }
    double PositionError() override { return nav.values.mPositionError; }

    tDataFieldNavigation nav;
    tDataFieldSensors sensors;
    int32_t variant = 0;
    bool sensorFlag = false;
    bool voltageFlag = false;
    int32_t kind = 0;
    int navigationReads = 0;
};

// The text with the degree sign written as '*' and the narrow space as '_'.
inline std::string PlainText(const tString& text) {
    std::string plain;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint8_t code = tChar16::Code(text.At(i));
        plain += code == 0xB0 ? '*' : (code == 31 ? '_' : static_cast<char>(code));
    }
    return plain;
}
