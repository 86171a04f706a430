// Writes the user data of the store in the file or block form: the version, the reserved word
// and the four sections, an empty one (count 0) for each section flag that is clear, with the
// progress of each selected section.
#pragma once

#include <cstdint>

#include "search/userdata/UserDataOutput.h"
#include "search/userdata/UserDataProgress.h"
#include "search/userdata/UserDataStore.h"

class tUserDataWriter {
public:
    tUserDataWriter(tUserDataStore store, tUserDataForm form, tUserDataOutput& out,
                    tUserDataProgress& progress)
        : mStore(store), mEncoder(form, out), mProgress(progress) {}

    void Write(uint16_t sections);

private:
    void _Waypoints(bool selected);
    void _Routes(bool selected);
    void _Icons(bool selected);
    void _Trails(bool selected);
    void _Trail(uint16_t trail, int32_t position, int32_t count);

    tUserDataStore mStore;
    tUserDataEncoder mEncoder;
    tUserDataProgress& mProgress;
};
