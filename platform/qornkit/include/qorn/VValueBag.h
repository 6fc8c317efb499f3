// A bag of named values (text, integer, boolean): log messages, error parameters, XML records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace qorn {

class VValueBag {
 public:
  using Value = std::variant<bool, int64_t, std::string>;

  void SetString(const std::string& name, const std::string& value) { fValues[name] = value; }
  void SetLong(const std::string& name, int64_t value) { fValues[name] = value; }
  void SetBool(const std::string& name, bool value) { fValues[name] = value; }

  // Text of any value: booleans as "true"/"false", integers in decimal.
  bool GetString(const std::string& name, std::string& out) const;
  bool GetLong(const std::string& name, int64_t& out) const;
  bool Has(const std::string& name) const { return fValues.count(name) != 0; }

  const std::map<std::string, Value>& GetValues() const { return fValues; }

 private:
  std::map<std::string, Value> fValues;
};

}  // namespace qorn
