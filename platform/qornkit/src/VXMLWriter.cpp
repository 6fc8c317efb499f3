#include "qorn/VXMLWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace qorn {

std::string EscapeXMLAttribute(const std::string& text) {
  std::string out;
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
      default:
        if (c < 0x20) break;  // not allowed in XML 1.0
        out += static_cast<char>(c);
    }
  }
  return out;
}

VError WriteBagToFileInXML(const VValueBag& bag, const std::string& elementName,
                           const VFilePath& file, bool /*withIndentation*/) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + elementName;
  for (const auto& entry : bag.GetValues()) {
    std::string value;
    bag.GetString(entry.first, value);
    text += " " + entry.first + "=\"" + EscapeXMLAttribute(value) + "\"";
  }
  text += "/>\n";

  bool ok = file.IsFile();
  std::string temp = file.GetParent().GetPath() + "." + file.GetName() + ".tmp" +
                     std::to_string(getpid());
  if (ok) {
    // The temporary name is predictable, so it is made afresh and never followed: a link or
    // file planted there is removed (the link, not what it names) instead of written through.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temp.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0) fd = open(temp.c_str(), flags, 0644);
    ok = fd >= 0;
    const char* p = text.data();
    size_t left = text.size();
    while (ok && left > 0) {
      ssize_t n = write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    if (fd >= 0 && close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), file.GetPath().c_str()) != 0) ok = false;
    if (!ok && fd >= 0) unlink(temp.c_str());
  }
  if (ok) return VE_OK;
  auto error = std::make_shared<VErrorBase>(VE_XML_CANNOT_WRITE_FILE, errno);
  error->GetBag().SetString("path", file.GetPath());
  PushError(std::move(error));
  return VE_XML_CANNOT_WRITE_FILE;
}

}  // namespace qorn
