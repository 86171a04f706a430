// A unit text as a plain std::string of its character codes' low bytes, for comparing page
// texts with literals in tests.
#pragma once

#include <string>

#include "base/text/Char16.h"
#include "base/text/String.h"

inline std::string PlainText(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}
