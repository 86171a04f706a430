// The emulator's options, answered before anything of the unit starts: --help prints the usage
// (models, factory test words, this unit's files, environment variables), --version the
// version, both on standard output; any other argument beginning with '-' is refused.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int32_t kStartTheUnit = -1;
inline constexpr int32_t kExitUsage = 2;

// kStartTheUnit when the arguments start the unit (the factory test words are the unit's
// business), else the exit code: 0 after --help or --version, kExitUsage after an unknown option
// (said on err).
int32_t AnswerOptions(int argc, char** argv, FILE* out, FILE* err);
