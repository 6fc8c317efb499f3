// The JSON reader of the class library.
#pragma once

#include <memory>
#include <string>

#include "qorn/VError.h"
#include "qorn/VFilePath.h"
#include "qorn/VString.h"

namespace qorn {

class VJSONValue {
 public:
  struct Impl;
  explicit VJSONValue(std::shared_ptr<const Impl> impl) : fImpl(std::move(impl)) {}

  bool IsObject() const;
  // The member's text, when the value is an object with a text member of that name.
  bool GetString(const std::string& member, VString& out) const;

 private:
  std::shared_ptr<const Impl> fImpl;
};

class VJSONImporter {
 public:
  // Parses a UTF-8 JSON file (a byte-order mark is skipped); null when the file cannot be
  // read or is no JSON.
  static std::shared_ptr<VJSONValue> ParseFile(const VFilePath& file, int options = 0);
};

}  // namespace qorn
