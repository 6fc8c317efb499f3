// Writes a bag as one XML element whose attributes are the bag's values.
#pragma once

#include "qorn/VError.h"
#include "qorn/VFilePath.h"
#include "qorn/VValueBag.h"

namespace qorn {

// Writes
//   <?xml version="1.0" encoding="UTF-8"?>
//   <element name="value" .../>
// to the file (through a new file renamed over it, so a reader never sees half a file).
// Booleans are written "true" or "false". On failure pushes ('xmlc', 1) with "path" and
// "reason"; a value that XML 1.0 cannot carry (not UTF-8, a control other than tab, line feed or
// carriage return, U+FFFE, U+FFFF) fails the write, and the file keeps what it held.
VError WriteBagToFileInXML(const VValueBag& bag, const std::string& elementName,
                           const VFilePath& file, bool withIndentation);

// The text as an attribute value (quotes, markup, tab and line ends as references); false when
// XML 1.0 cannot carry it.
[[nodiscard]] bool EscapeXMLAttribute(const std::string& text, std::string& out);

}  // namespace qorn
