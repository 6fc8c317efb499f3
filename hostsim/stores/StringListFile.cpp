#include "StringListFile.h"

#include <fstream>

#include "portable/WideText.h"
#include "win32/kernel32_text.h"

namespace hostsim {

namespace {

std::u16string FromUTF8(const std::string& text) {
  if (text.empty()) return {};
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return {};
  std::u16string out(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      tkport::AsWCHAR(&out[0]), units);
  return out;
}

bool ReadNumber(const std::string& line, size_t& at, int64_t& out) {
  while (at < line.size() && line[at] == ' ') ++at;
  const size_t start = at;
  bool negative = false;
  if (at < line.size() && line[at] == '-') {
    negative = true;
    ++at;
  }
  int64_t n = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && n < (int64_t{1} << 40))
    n = n * 10 + (line[at++] - '0');
  if (at == start || (negative && at == start + 1)) return false;
  out = negative ? -n : n;
  return true;
}

// The quoted text from at (after blanks) to its closing quotation mark, which must end the line.
bool ReadQuoted(const std::string& line, size_t at, std::string& out) {
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size() || line[at] != '"') return false;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') return line.find_first_not_of(' ', at + 1) == std::string::npos;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++at >= line.size()) return false;
    switch (line[at]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      default: return false;
    }
  }
  return false;
}

}  // namespace

bool ReadStringListFile(const std::string& path, StringLists& lists, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos || line[line.find_first_not_of(' ')] == '#') continue;
    size_t at = 0;
    int64_t list = 0;
    int64_t item = 0;
    std::string text;
    if (!ReadNumber(line, at, list) || !ReadNumber(line, at, item) || !ReadQuoted(line, at, text) ||
        list < INT32_MIN || list > INT32_MAX || item < 1 || item > 32767) {
      error = path + ":" + std::to_string(number) + ": expected <list> <item> \"<text>\"";
      return false;
    }
    std::vector<std::u16string>& items = lists[static_cast<int32_t>(list)];
    if (items.size() < static_cast<size_t>(item)) items.resize(static_cast<size_t>(item));
    items[static_cast<size_t>(item - 1)] = FromUTF8(text);
  }
  return true;
}

std::string StringListFileOfModule(const std::string& modulePath) {
  const size_t file = modulePath.find_last_of('/');
  if (file == std::string::npos || file == 0) return {};
  const size_t platform = modulePath.find_last_of('/', file - 1);
  if (platform == std::string::npos) return {};
  return modulePath.substr(0, platform) + "/Resources/" + kStringListFileName;
}

}  // namespace hostsim
