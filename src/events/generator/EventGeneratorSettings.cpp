#include "events/generator/EventGeneratorSettings.h"

#include "base/streams/Stream.h"

tLastPosition DefaultLastPosition(int32_t /*productKind*/) {
    // Every model starts from the same place.
    return {kCommonDefaultPosition, kCommonDefaultAltitude, 0.0};
}

void WriteGpsAlarmSettings(tStream& stream, const tGpsAlarmSettings& value) {
    stream.WriteBool(value.anchorOn).WriteDouble(value.anchorRadius);
    stream.WriteBool(value.arrivalOn).WriteDouble(value.arrivalDistance);
    stream.WriteBool(value.offCourseOn).WriteDouble(value.offCourseLimit);
    stream.WriteBool(value.destinationPassedOn);
}

void ReadGpsAlarmSettings(tStream& stream, tGpsAlarmSettings* value) {
    stream.ReadBool(&value->anchorOn).ReadDouble(&value->anchorRadius);
    stream.ReadBool(&value->arrivalOn).ReadDouble(&value->arrivalDistance);
    stream.ReadBool(&value->offCourseOn).ReadDouble(&value->offCourseLimit);
    stream.ReadBool(&value->destinationPassedOn);
}

void WriteLastPosition(tStream& stream, const tLastPosition& value) {
    SerializePosition(stream, value.position);
    stream.WriteDouble(value.altitude).WriteDouble(value.course);
}

void ReadLastPosition(tStream& stream, tLastPosition* value) {
    stream.ReadDouble(&value->position.mLatitude).ReadDouble(&value->position.mLongitude);
    stream.ReadDouble(&value->altitude).ReadDouble(&value->course);
}

void WriteUpTimerSettings(tStream& stream, const tUpTimerSettings& value) {
    stream.WriteBool(value.running).WriteBool(value.alarmOn).WriteInt32(value.alarmTime);
}

void ReadUpTimerSettings(tStream& stream, tUpTimerSettings* value) {
    stream.ReadBool(&value->running).ReadBool(&value->alarmOn).ReadInt32(&value->alarmTime);
}

void WriteDownTimerSettings(tStream& stream, const tDownTimerSettings& value) {
    stream.WriteBool(value.running).WriteBool(value.alarmOn).WriteInt32(value.start);
}

void ReadDownTimerSettings(tStream& stream, tDownTimerSettings* value) {
    stream.ReadBool(&value->running).ReadBool(&value->alarmOn).ReadInt32(&value->start);
}

void WriteAlarmClockSettings(tStream& stream, const tAlarmClockSettings& value) {
    stream.WriteBool(value.on).WriteInt16(value.second).WriteInt16(value.minute);
    stream.WriteInt16(value.hour);
}

void ReadAlarmClockSettings(tStream& stream, tAlarmClockSettings* value) {
    stream.ReadBool(&value->on).ReadInt16(&value->second).ReadInt16(&value->minute);
    stream.ReadInt16(&value->hour);
}

void WriteTripCalculatorSettings(tStream& stream, const tTripCalculatorSettings& value) {
    stream.WriteBool(value.on).WriteDouble(value.speedThreshold);
}

void ReadTripCalculatorSettings(tStream& stream, tTripCalculatorSettings* value) {
    stream.ReadBool(&value->on).ReadDouble(&value->speedThreshold);
}

void WriteTripData(tStream& stream, const tTripData& value) {
    stream.WriteInt32(value.movingTime).WriteDouble(value.distanceTotal);
    stream.WriteDouble(value.tripDistance).WriteDouble(value.maximumSpeed);
    stream.WriteInt32(value.speedSamples).WriteDouble(value.averageSpeed);
}

void ReadTripData(tStream& stream, tTripData* value) {
    stream.ReadInt32(&value->movingTime).ReadDouble(&value->distanceTotal);
    stream.ReadDouble(&value->tripDistance).ReadDouble(&value->maximumSpeed);
    stream.ReadInt32(&value->speedSamples).ReadDouble(&value->averageSpeed);
}

void WriteTrailOptions(tStream& stream, const tTrailOptions& value) {
    stream.WriteBool(value.recordingOn).WriteInt32(value.recordingMode);
    stream.WriteInt32(value.timeInterval).WriteDouble(value.distanceInterval);
}

void ReadTrailOptions(tStream& stream, tTrailOptions* value) {
    stream.ReadBool(&value->recordingOn).ReadInt32(&value->recordingMode);
    stream.ReadInt32(&value->timeInterval).ReadDouble(&value->distanceInterval);
}

void WriteNavigationAlarmLatches(tStream& stream, const tNavigationAlarmLatches& value) {
    stream.WriteBool(value.anchorRaised).WriteBool(value.offCourseRaised);
    stream.WriteBool(value.arrivalRaised).WriteBool(value.destinationPassedRaised);
}

void ReadNavigationAlarmLatches(tStream& stream, tNavigationAlarmLatches* value) {
    stream.ReadBool(&value->anchorRaised).ReadBool(&value->offCourseRaised);
    stream.ReadBool(&value->arrivalRaised).ReadBool(&value->destinationPassedRaised);
}

void WriteOdometer(tStream& stream, const tOdometer& value) {
    stream.WriteDouble(value.distanceTotal).WriteUInt32(value.counter);
}

void ReadOdometer(tStream& stream, tOdometer* value) {
    stream.ReadDouble(&value->distanceTotal).ReadUInt32(&value->counter);
}

void WriteSensorCalibration(tStream& stream, const tSensorCalibration& value) {
    stream.WriteBool(value.compassOn != 0);
    stream.WriteInt32(value.compassHeading).WriteInt32(value.compassRefreshMs);
    stream.WriteInt32(value.knownAltitude).WriteInt32(value.compassOffset);
    stream.WriteInt32(value.compassScale);
    stream.WriteBool(value.calibrated != 0).WriteInt32(value.sampleCount);
    stream.WriteDouble(value.presentPressure).WriteDouble(value.temperature);
    stream.WriteDouble(value.pressureRange);
    stream.WriteInt16(value.compassX).WriteInt16(value.compassY).WriteUInt32(value.historyStart);
    stream.WriteDouble(value.seaLevelPressure).WriteDouble(value.seaLevelTemperature);
    for (double pressure : value.pressureHistory) stream.WriteDouble(pressure);
    for (uint32_t time : value.historyTimes) stream.WriteUInt32(time);
    for (int32_t altitude : value.altitudeHistory) stream.WriteInt32(altitude);
}

void ReadSensorCalibration(tStream& stream, tSensorCalibration* value) {
    bool flag = value->compassOn != 0;
    stream.ReadBool(&flag);
    value->compassOn = flag ? 1 : 0;
    stream.ReadInt32(&value->compassHeading).ReadInt32(&value->compassRefreshMs);
    stream.ReadInt32(&value->knownAltitude).ReadInt32(&value->compassOffset);
    stream.ReadInt32(&value->compassScale);
    flag = value->calibrated != 0;
    stream.ReadBool(&flag);
    value->calibrated = flag ? 1 : 0;
    stream.ReadInt32(&value->sampleCount);
    stream.ReadDouble(&value->presentPressure).ReadDouble(&value->temperature);
    stream.ReadDouble(&value->pressureRange);
    stream.ReadInt16(&value->compassX).ReadInt16(&value->compassY).ReadUInt32(&value->historyStart);
    stream.ReadDouble(&value->seaLevelPressure).ReadDouble(&value->seaLevelTemperature);
    for (double& pressure : value->pressureHistory) stream.ReadDouble(&pressure);
    for (uint32_t& time : value->historyTimes) stream.ReadUInt32(&time);
    for (int32_t& altitude : value->altitudeHistory) stream.ReadInt32(&altitude);
}
