// Per-task CPU time, in microseconds, by task name index (index 0 is "IRQ", the time spent
// inside interrupt entries). The system information page switches accounting on and draws
// load bars from the snapshot of the last completed one-second window.
#pragma once

#include <cstdint>

inline constexpr int32_t kTaskNameCount = 20;

void SetCpuAccounting(bool on);
bool CpuAccounting();
// Charges the time since the last charge to a name index (called under the kernel lock).
void ChargeCpuTime(int32_t nameIndex);
// Copies the last completed window into out (kTaskNameCount entries), under the kernel lock.
void CpuTimeSnapshot(int32_t* out);
int32_t CpuTimeTotal(int32_t nameIndex);

// The task name table: entry 0 is "IRQ"; tasks take the next index in creation order.
// Returns -1 when the table is full (such a task is not accounted).
int32_t TakeTaskNameIndex(const char* name);
const char* TaskName(int32_t nameIndex);
void ResetTaskNames();
