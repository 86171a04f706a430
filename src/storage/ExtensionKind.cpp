#include "storage/ExtensionKind.h"

#include <string>

namespace {

struct tKindRow {
    const char* extension;
    int32_t kind;
};

// Card file kinds by extension, compared in this order.
constexpr tKindRow kKinds[] = {
    {"qv7", 10}, {"tcm", 10}, {"trm", 14}, {"slg", 2},  {"mlb", 17}, {"mdr", 16}, {"usr", 3},
    {"txt", 4},  {"taf", 5},  {"bt1", 8},  {"bt2", 7},  {"tdr", 9},  {"tqp", 11}, {"nav", 12},
    {"001", 12}, {"nv2", 12}, {"tcf", 13}, {"bt5", 1},  {"blg", 15}, {"png", 18}, {"jpg", 19},
    {"wav", 20}, {"ogg", 21}, {"mp3", 23}, {"wma", 22}, {"aac", 24}, {"tuf", 25},
};

std::string _Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = char(u + 32);
    }
    return out;
}

}  // namespace

int32_t KindOfExtension(std::string_view extension) {
    const std::string lower = _Lower(extension);
    for (const tKindRow& row : kKinds)
        if (lower == row.extension) return row.kind;
    return 0;
}
