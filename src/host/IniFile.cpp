#include "host/IniFile.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string_view _Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool _SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::vector<std::string> _ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a "[name]" line, or nothing.
std::optional<std::string_view> _SectionOf(std::string_view line) {
    std::string_view t = _Trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return _Trim(t.substr(1, close - 1));
}

// Splits "key=value"; false for lines without '=' and for comments.
bool _KeyValue(std::string_view line, std::string_view* key, std::string_view* value) {
    std::string_view t = _Trim(line);
    if (t.empty() || t.front() == ';') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    *key = _Trim(t.substr(0, eq));
    *value = _Trim(t.substr(eq + 1));
    return true;
}

}  // namespace

std::string tIniFile::GetString(const std::string& path, std::string_view section,
                                std::string_view key, std::string_view fallback) {
    bool inSection = false;
    for (const std::string& line : _ReadLines(path)) {
        if (auto name = _SectionOf(line)) {
            inSection = _SameName(*name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && _KeyValue(line, &k, &v) && _SameName(k, key)) {
            // A value in double quotes loses its quotes, as private profiles do.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return std::string(fallback);
}

bool tIniFile::WriteString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view value) {
    std::vector<std::string> lines = _ReadLines(path);
    const std::string entry = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    bool done = false;
    size_t sectionEnd = lines.size();  // where a missing key of the section goes
    bool sectionFound = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        if (auto name = _SectionOf(lines[i])) {
            if (inSection) break;
            inSection = _SameName(*name, section);
            if (inSection) {
                sectionFound = true;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) continue;
        std::string_view k, v;
        if (_KeyValue(lines[i], &k, &v) && _SameName(k, key)) {
            lines[i] = entry;
            done = true;
        } else if (!_Trim(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionFound) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }

    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const std::string& line : lines) out << line << "\n";
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<int32_t> tIniFile::GetInt32(const std::string& path, std::string_view section,
                                          std::string_view key) {
    std::string text = GetString(path, section, key, "");
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}
