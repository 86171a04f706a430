// A small reader and writer of private-profile files (<exe>.ini): [sections] of key=value lines,
// names compared without regard to case, blanks around names and values ignored. Writing
// replaces or adds the one key and keeps every other line as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class tIniFile {
public:
    // The key's value, or fallback when the file, the section or the key is missing.
    static std::string GetString(const std::string& path, std::string_view section,
                                 std::string_view key, std::string_view fallback);
    // Sets the key (creating the file and the section as needed); false when the file cannot
    // be written. The file is replaced as a whole, so a failed write leaves the old one intact.
    static bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view value);

    // A decimal int32 value; empty when missing, not a number, or outside the int32 range
    // (the default "2147483648" of the window position is thus "unset").
    static std::optional<int32_t> GetInt32(const std::string& path, std::string_view section,
                                           std::string_view key);
};
