#include "events/navigation/NavigationState.h"

#include "base/streams/ByteStream.h"
#include "storage/store/DataStorageClient.h"

void SerializeNavigationState(tStream& stream, const tNavigationState& state) {
    stream.WriteUInt8(state.mActive).WriteUInt8(state.mAnchor);
    stream.WriteUInt8(state.mSingleTarget).WriteUInt8(state.mRoute);
    SerializePosition(stream, state.mLegStart);
    SerializePosition(stream, state.mDestination);
    state.mDestinationName.WriteTo(stream);
    stream.WriteInt32(state.mDestinationSymbol);
    stream.WriteInt16(state.mRouteIndex).WriteInt16(state.mRoutePosition);
    stream.WriteUInt8(state.mFromStart);
    stream.WriteInt16(state.mWaypointNumber).WriteInt16(state.mTargetKind);
    stream.WriteUInt8(state.mManOverboard).WriteUInt8(state.mExtraByte);
    stream.WriteInt16(state.mExtraWord);
    SerializePosition(stream, state.mFinalDestination);
    state.mFinalName.WriteTo(stream);
    stream.WriteInt32(state.mFinalSymbol);
}

void DeserializeNavigationState(tStream& stream, tNavigationState* state) {
    tNavigationState read = *state;
    stream.ReadUInt8(&read.mActive).ReadUInt8(&read.mAnchor);
    stream.ReadUInt8(&read.mSingleTarget).ReadUInt8(&read.mRoute);
    DeserializePosition(stream, &read.mLegStart);
    DeserializePosition(stream, &read.mDestination);
    read.mDestinationName.ReadFrom(stream);
    stream.ReadInt32(&read.mDestinationSymbol);
    stream.ReadInt16(&read.mRouteIndex).ReadInt16(&read.mRoutePosition);
    stream.ReadUInt8(&read.mFromStart);
    stream.ReadInt16(&read.mWaypointNumber).ReadInt16(&read.mTargetKind);
    stream.ReadUInt8(&read.mManOverboard).ReadUInt8(&read.mExtraByte);
    stream.ReadInt16(&read.mExtraWord);
    DeserializePosition(stream, &read.mFinalDestination);
    read.mFinalName.ReadFrom(stream);
    stream.ReadInt32(&read.mFinalSymbol);
    *state = read;
}

void LoadNavigationState(tNavigationState* state) {
    tNavigationState defaults;
    defaults.mFinalDestination = state->mFinalDestination;
    defaults.mFinalSymbol = state->mFinalSymbol;
    *state = defaults;
    tDataStorageClient store;
    tByteStream stream;
    int32_t id = tNavigationState::kRecordId;
    if (store.ReadSettingsRecord(id, 0, stream) == 0) {
        DeserializeNavigationState(stream, state);
        if (!stream.EndOfData()) return;
    }
    *state = defaults;
    tByteStream out;
    SerializeNavigationState(out, defaults);
    store.WriteSettingsRecord(id, 0, out);
}

void SaveNavigationState(const tNavigationState& state) {
    tDataStorageClient store;
    tByteStream out;
    SerializeNavigationState(out, state);
    int32_t id = tNavigationState::kRecordId;
    store.WriteSettingsRecord(id, 0, out);
    store.CommitSettingsRecord(id, 0);
}
