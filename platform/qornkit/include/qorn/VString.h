// Text of the class library: UTF-8 held in a std::string, with the printf-style formatting and
// the placeholder formatting the updater uses.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace qorn {

class VValueBag;

class VString {
 public:
  VString() = default;
  VString(const char* text) : fText(text ? text : "") {}  // NOLINT: implicit like a literal
  VString(std::string text) : fText(std::move(text)) {}   // NOLINT

  const std::string& ToStdString() const { return fText; }
  const char* c_str() const { return fText.c_str(); }
  bool IsEmpty() const { return fText.empty(); }
  size_t GetLength() const { return fText.size(); }
  void Clear() { fText.clear(); }

  VString& AppendString(const VString& other) {
    fText += other.fText;
    return *this;
  }

  // Lower-cases ASCII letters (option names, platform names).
  VString& ToLowerCase();
  bool EqualToString(const VString& other, bool caseSensitive) const;

  // printf-style formatting: "%d", "%u", "%x" with their usual flags and width, "%s" a
  // zero-terminated 8-bit string, "%S" a pointer to a VString, "%%".
  VString& VPrintf(const char* format, va_list args);
  VString& Printf(const char* format, ...);

  // Replaces every "{Name}" by the bag's text value under Name. With keepUnknown, a
  // placeholder whose name the bag lacks stays as it is; otherwise it is removed.
  VString& Format(const VValueBag& bag, bool keepUnknown);

  // Reads a whole decimal number (an optional sign, then digits only, in range): true on success.
  bool GetLong(int32_t* out) const;

  std::u16string ToUTF16() const;
  static VString FromUTF16(const std::u16string& text);

  bool operator==(const VString& other) const { return fText == other.fText; }
  bool operator!=(const VString& other) const { return fText != other.fText; }

 private:
  std::string fText;
};

}  // namespace qorn
