// Text between the host (UTF-16) and the workbook writer (UTF-8), through the platform's UTF-8
// converter. A NUL inside the input ends the text there; a failed conversion gives empty text.
#pragma once

#include <string>

namespace tabrel {

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace tabrel
