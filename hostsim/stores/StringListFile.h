// A bundle's own 'STR#' lists, kept as a text file beside its other resources
// (Contents/Resources/StringLists.txt) and read by the host when it loads the module.
//
// One item per line: the list number, the item number (from 1) and the text in quotation marks,
// separated by blanks; in the text \" is a quotation mark, \\ a backslash, \r a carriage return,
// \n a line feed and \t a tab. The file is UTF-8. Empty lines and lines that start with "#" are
// skipped. Items missing between two numbered ones are empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hostsim {

constexpr const char* kStringListFileName = "StringLists.txt";

using StringLists = std::map<int32_t, std::vector<std::u16string>>;

// Reads the file into lists. False, with the line and what is wrong in error, for a line that
// does not follow the format; a missing file is an error too.
bool ReadStringListFile(const std::string& path, StringLists& lists, std::string& error);

// The path of the string-list file of a module at path (.../Contents/<platform>/<file>), or
// empty when the path has fewer than two folders.
std::string StringListFileOfModule(const std::string& modulePath);

}  // namespace hostsim
