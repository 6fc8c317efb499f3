// The text functions of MacUtils: names without accents (ICU's normalisation form D) and the
// removal of the "Get Info" strings from a bundle's strings file (ICU's converters).
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "MacUtils.h"
#include "qorn/VFileSystem.h"

namespace MacUtils {

namespace {

// The file's text as UTF-16: the character set from its byte-order mark, UTF-8 without one.
// False when the file cannot be read or holds bytes that are no text of that set.
bool ReadText(const qorn::VFilePath& file, std::u16string& text) {
  std::string bytes;
  if (qorn::ReadRegularFile(file, bytes) != qorn::VE_OK) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t signature = 0;
  const char* charset = ucnv_detectUnicodeSignature(bytes.data(), static_cast<int32_t>(bytes.size()),
                                                    &signature, &status);
  if (U_FAILURE(status) || charset == nullptr) {
    charset = "UTF-8";
    signature = 0;
    status = U_ZERO_ERROR;
  }
  UConverter* converter = ucnv_open(charset, &status);
  if (U_FAILURE(status)) return false;
  // Bytes that are no text of that set stop the reading: the file is then left as it is rather
  // than written back with replacement characters.
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const char* source = bytes.data() + signature;
  const auto length = static_cast<int32_t>(bytes.size()) - signature;
  text.resize(static_cast<size_t>(length) + 1);
  const int32_t units = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                      source, length, &status);
  ucnv_close(converter);
  if (U_FAILURE(status)) return false;
  text.resize(static_cast<size_t>(units));
  return true;
}

// Writes UTF-16 in this machine's order after its byte-order mark, into a temporary file in the
// same folder that is then renamed over the file.
bool WriteText(const std::string& path, const std::u16string& text) {
  const std::string temporary = path + ".tmp-getinfo";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const char16_t mark = 0xFEFF;
    out.write(reinterpret_cast<const char*>(&mark), sizeof mark);
    out.write(reinterpret_cast<const char*>(text.data()),
              static_cast<std::streamsize>(text.size() * sizeof(char16_t)));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Removes the key's first occurrence up to and including the line feed after it; false when the
// key is missing or no line feed follows it.
bool RemoveKeyLine(std::u16string& text, const std::u16string& key) {
  const size_t at = text.find(key);
  if (at == std::u16string::npos) return false;
  const size_t lineFeed = text.find(u'\n', at + key.size());
  if (lineFeed == std::u16string::npos) return false;
  text.erase(at, lineFeed + 1 - at);
  return true;
}

}  // namespace

void GetNameWithoutAccent(const qorn::VString& text, qorn::VString& out) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  const std::u16string units = text.ToUTF16();
  std::u16string plain;
  plain.reserve(units.size());
  for (const char16_t unit : units) {
    UChar decomposed[8];
    UErrorCode unitStatus = U_ZERO_ERROR;
    const int32_t length = U_SUCCESS(status)
                               ? unorm2_normalize(nfd, &unit, 1, decomposed, 8, &unitStatus)
                               : 0;
    plain += U_SUCCESS(unitStatus) && length > 0 ? static_cast<char16_t>(decomposed[0]) : unit;
  }
  out = qorn::VString::FromUTF16(plain);
}

bool RemoveGetInfoString(const qorn::VFilePath& file) {
  std::u16string text;
  if (!ReadText(file, text)) return false;
  bool removed = RemoveKeyLine(text, u"CFBundleGetInfoString");
  removed = RemoveKeyLine(text, u"NSHumanReadableCopyright") || removed;
  return !removed || WriteText(file.GetPath(), text);
}

}  // namespace MacUtils
