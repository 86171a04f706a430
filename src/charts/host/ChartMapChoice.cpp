/*
 * Reads a view's stored data choice and hands back its map kind and chart name, leaving the
 * defaults when the record cannot be read or its stream has run out.
 */
#include "charts/host/ChartMapChoice.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "base/streams/Stream.h"

void LoadChartMapChoice(int16_t view, tChartMapChoice* choice) {
    *choice = tChartMapChoice();
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(kMapDataChoiceRecord, view, stream) != 0) return;
    // Stream order: int16 detail, bool boundaries, int16 map kind, bool land fill, text name.
    int32_t detail = 0;
    // Both bools share this variable: they are read just to reach the next field.
    bool flag = false;
    int32_t kind = 0;
    ReadInt16AsInt32(stream, &detail);
    stream.ReadBool(&flag);
    ReadInt16AsInt32(stream, &kind);
    stream.ReadBool(&flag);
    tString name;
    name.ReadFrom(stream);
    if (stream.EndOfData()) return;
    choice->mMapKind = kind;
    choice->mChartName = name;
}
