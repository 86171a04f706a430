// Prediction records of the four-constituent method and of tidal-stream tables, written from
// their description, and a database with a standard port, a secondary port and a stream table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/charts/ChartStationWriter.h"

namespace fourtest {

struct tConstants {
    float z0 = 2.5f;
    float g[4] = {120, 160, 40, 20};
    float h[4] = {1.2f, 0.4f, 0.1f, 0.08f};
    float phi4 = 30, f4 = 0.05f, phi6 = 60, f6 = 0.01f;
    float levels[4] = {4.2f, 3.3f, 1.6f, 0.8f};  // MHWS, MHWN, MLWN, MLWS
};

inline void PutF32(std::vector<uint8_t>& out, float v) {
    const auto b = F32Bytes(v);
    out.insert(out.end(), b.begin(), b.end());
}
inline void PutBits(std::vector<uint8_t>& out, uint32_t bits) {
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
inline void PutS16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline std::vector<uint8_t> Head(int16_t zone) {
    std::vector<uint8_t> out;
    PutS16(out, 0);
    PutS16(out, zone);
    return out;
}

// Flags 0x80: one set of constants, seasonal changes when given.
inline std::vector<uint8_t> SingleSet(const tConstants& c, int16_t zone = 0,
                                      const std::vector<float>& seasonal = {}) {
    std::vector<uint8_t> out = Head(zone);
    out.resize(20, 0);
    for (float l : c.levels) PutF32(out, l);
    PutF32(out, c.z0);
    for (int32_t k = 0; k < 4; ++k) PutF32(out, c.g[k]), PutF32(out, c.h[k]);
    for (float v : {c.phi4, c.f4, c.phi6, c.f6}) PutF32(out, v);
    for (float v : seasonal) PutF32(out, v);
    return out;
}

// Flags 0x90: counted blocks; blocks[i] holds one value or twelve.
inline std::vector<uint8_t> MonthlySets(const float levels[4],
                                        const std::vector<std::vector<float>>& blocks) {
    std::vector<uint8_t> out = Head(0);
    out.resize(20, 0);
    for (int32_t i = 0; i < 4; ++i) PutF32(out, levels[i]);
    for (const auto& block : blocks) {
        out.push_back(static_cast<uint8_t>(block.size()));
        for (float v : block) PutF32(out, v);
    }
    return out;
}

inline std::vector<std::vector<float>> Blocks(const tConstants& c) {
    return {{c.z0},   {c.g[0]}, {c.h[0]}, {c.g[1]}, {c.h[1]}, {c.g[2]}, {c.h[2]},
            {c.g[3]}, {c.h[3]}, {c.phi4}, {c.f4},   {c.phi6}, {c.f6}};
}

// A secondary port: times (minutes) HW t1, d1, t2, d2, LW t1, d1, t2, d2; height differences at
// MHWS, MHWN, MLWN, MLWS (bits, so that missing ones can be written).
inline std::vector<uint8_t> Secondary(const std::array<uint32_t, 8>& times,
                                      const std::array<uint32_t, 4>& heights, int16_t zone = 0,
                                      const std::vector<float>& seasonal = {}) {
    std::vector<uint8_t> out = Head(zone);
    for (uint32_t t : times) PutBits(out, t);
    for (uint32_t h : heights) PutBits(out, h);
    for (float v : seasonal) PutF32(out, v);
    return out;
}

struct tStreamEntry {
    int16_t direction;
    float spring;
    float neap;
};

inline std::vector<uint8_t> StreamTable(const std::array<tStreamEntry, 13>& entries) {
    std::vector<uint8_t> out = Head(0);
    PutF32(out, 0);
    for (int32_t i = 0; i < 13; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        PutS16(out, entries[i].direction);
        PutF32(out, entries[i].spring);
        PutS16(out, 0);
        PutF32(out, entries[i].neap);
    }
    return out;
}

// The entries of the spring rates of the hours from -6 to +6: neap rates half the spring ones,
// directions 10 degrees per hour from 0.
inline std::array<tStreamEntry, 13> StreamEntriesOf(const std::array<float, 13>& spring) {
    std::array<tStreamEntry, 13> entries{};
    for (int32_t i = 0; i < 13; ++i)
        entries[i] = {static_cast<int16_t>(10 * i), spring[i], spring[i] * 0.5f};
    return entries;
}

// Slack before flood at -6 hours, maximum flood at -3, slack before ebb at high water, maximum
// ebb at +3.
inline std::array<tStreamEntry, 13> StreamEntries() {
    return StreamEntriesOf(
        {0.1f, 0.9f, 1.8f, 2.4f, 1.9f, 1.0f, 0.2f, 1.1f, 1.9f, 2.2f, 1.6f, 0.8f, 0.3f});
}

enum : int32_t { kStandard = 1, kSecondaryPort = 2, kStream = 3, kMonthly = 4, kFlat = 5,
                 kDiurnal = 6, kFlatSecondary = 7 };

inline uint32_t Minutes(float m) { return F32Bits(m); }

inline tStationDbSpec FourDb() {
    tStationDbSpec spec;
    const tConstants c;
    auto tide = [](const char* name, uint16_t flags, std::vector<uint8_t> data,
                   int32_t reference = 0) {
        tStationSpec s;
        s.name = name;
        s.kind = 5;
        s.tide = tStationRecordSpec{flags, std::move(data), reference};
        return s;
    };
    spec.stations.push_back(tide("standard port", 0x80, SingleSet(c)));
    spec.stations.push_back(tide(
        "secondary port", 0x28,
        Secondary({Minutes(0), Minutes(-30), Minutes(360), Minutes(-50), Minutes(120),
                   Minutes(20), Minutes(480), Minutes(40)},
                  {F32Bits(0.3f), F32Bits(0.2f), F32Bits(0.1f), F32Bits(0.05f)}),
        kStandard));
    tStationSpec stream;
    stream.name = "stream";
    stream.kind = 6;
    stream.stream = tStationRecordSpec{0x20, StreamTable(StreamEntries())};
    stream.stream->tideReference = kStandard;
    spec.stations.push_back(stream);
    spec.stations.push_back(tide("monthly port", 0x90, MonthlySets(c.levels, Blocks(c))));
    tConstants flat = c;
    for (float& h : flat.h) h = 0;
    flat.f4 = flat.f6 = 0;
    spec.stations.push_back(tide("flat port", 0x80, SingleSet(flat)));
    tConstants diurnal = c;
    diurnal.h[0] = diurnal.h[1] = 0;
    diurnal.h[2] = 0.6f, diurnal.h[3] = 0.4f;
    diurnal.f4 = diurnal.f6 = 0;
    spec.stations.push_back(tide("diurnal port", 0x80, SingleSet(diurnal)));
    spec.stations.push_back(tide(
        "flat secondary", 0x20,
        Secondary({Minutes(0), Minutes(-30), Minutes(0), Minutes(0), Minutes(0), Minutes(20),
                   Minutes(0), Minutes(0)},
                  {F32Bits(0.3f), F32Bits(0.2f), F32Bits(0.1f), F32Bits(0.05f)}),
        kFlat));
    return spec;
}

}  // namespace fourtest
