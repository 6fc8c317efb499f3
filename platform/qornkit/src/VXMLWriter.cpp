#include "qorn/VXMLWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "utf/Codec.h"

namespace qorn {

namespace {

// Pushes ('xmlc', 1) with the file's path and why it was not written.
VError Refuse(const VFilePath& file, int nativeError, const std::string& reason) {
  auto error = std::make_shared<VErrorBase>(VE_XML_CANNOT_WRITE_FILE, nativeError);
  error->GetBag().SetString("path", file.GetPath());
  error->GetBag().SetString("reason", reason);
  PushError(std::move(error));
  return VE_XML_CANNOT_WRITE_FILE;
}

}  // namespace

bool EscapeXMLAttribute(const std::string& text, std::string& out) {
  out.clear();
  // The value is checked as UTF-16 units: well-formed UTF-8, and none of the characters that an
  // XML 1.0 document cannot hold even as a reference (controls other than tab, line feed and
  // carriage return; U+FFFE and U+FFFF). Dropping one would write another value than the one given.
  std::u16string units;
  if (!tkutf::ToUtf16Strict(text, units)) return false;
  for (char16_t u : units) {
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) return false;
  }
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += static_cast<char>(c);
    }
  }
  return true;
}

VError WriteBagToFileInXML(const VValueBag& bag, const std::string& elementName,
                           const VFilePath& file, bool /*withIndentation*/) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + elementName;
  std::string refused;
  for (const auto& entry : bag.GetValues()) {
    std::string value, escaped;
    bag.GetString(entry.first, value);
    if (!EscapeXMLAttribute(value, escaped)) {
      refused = entry.first;
      break;
    }
    text += " " + entry.first + "=\"" + escaped + "\"";
  }
  text += "/>\n";

  if (!refused.empty())
    return Refuse(file, 0, "the value of '" + refused + "' holds a character that XML cannot carry");
  if (!file.IsFile()) return Refuse(file, 0, "the path names a folder");

  std::string temp = file.GetParent().GetPath() + "." + file.GetName() + ".tmp" +
                     std::to_string(getpid());
  // The temporary name is predictable, so it is made afresh and never followed: a link or file
  // planted there is removed (the link, not what it names) instead of written through.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(temp.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0) fd = open(temp.c_str(), flags, 0644);
  if (fd < 0) return Refuse(file, errno, std::strerror(errno));
  int failure = 0;
  const char* p = text.data();
  size_t left = text.size();
  while (failure == 0 && left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(temp.c_str(), file.GetPath().c_str()) != 0) failure = errno;
  if (failure == 0) return VE_OK;
  unlink(temp.c_str());
  return Refuse(file, failure, std::strerror(failure));
}

}  // namespace qorn
