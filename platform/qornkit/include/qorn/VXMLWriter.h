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
// Booleans are written "true" or "false". On failure pushes ('xmlc', 1) with "path".
VError WriteBagToFileInXML(const VValueBag& bag, const std::string& elementName,
                           const VFilePath& file, bool withIndentation);

std::string EscapeXMLAttribute(const std::string& text);

}  // namespace qorn
