/*
 * Turns install records into bytes and back, with one table of kind names serving both directions.
 * Reading splits the bytes at the zero bytes, takes the fields by fours and drops groups that do
 * not parse. Neither direction touches a file.
 */
#include "InstallJournal.h"

#include <cstdlib>

namespace {

struct KindName {
  InstallRecord::Kind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {{InstallRecord::Kind::kUpdate, "update"},
                                   {InstallRecord::Kind::kApplication, "application"},
                                   {InstallRecord::Kind::kStaging, "staging"},
                                   {InstallRecord::Kind::kCopy, "copy"},
                                   {InstallRecord::Kind::kOldCopy, "old"},
                                   {InstallRecord::Kind::kDone, "done"}};

// A whole decimal number of the field; false for anything else.
bool ParseNumber(const std::string& field, unsigned long long* value) {
  // strtoull alone would also accept leading spaces and a sign.
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  *value = std::strtoull(field.c_str(), &end, 10);
  return *end == '\0';
}

}  // namespace

std::string FormatInstallRecord(const InstallRecord& record) {
  std::string out;
  for (const KindName& k : kKindNames)
    if (k.kind == record.kind) out = k.name;
  out += '\0';
  out += std::to_string(record.item.valid ? static_cast<unsigned long long>(record.item.device) : 0);
  out += '\0';
  out += std::to_string(record.item.valid ? static_cast<unsigned long long>(record.item.inode) : 0);
  out += '\0';
  out += record.path.GetPath();
  out += '\0';
  return out;
}

std::vector<InstallRecord> ParseInstallRecords(const std::string& bytes) {
  std::vector<std::string> fields;
  // Bytes after the last zero byte never become a field, so a path cut short is not taken for a
  // whole one.
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
    fields.push_back(bytes.substr(start, end - start));
  std::vector<InstallRecord> records;
  // With 10 fields, i takes 0 and 4; fields 8 and 9 belong to a cut record.
  for (size_t i = 0; i + 4 <= fields.size(); i += 4) {
    const KindName* kind = nullptr;
    for (const KindName& k : kKindNames)
      if (fields[i] == k.name) kind = &k;
    unsigned long long device = 0, inode = 0;
    // A skipped record still uses up its four fields, so the next ones stay aligned.
    if (!kind || !ParseNumber(fields[i + 1], &device) || !ParseNumber(fields[i + 2], &inode))
      continue;
    InstallRecord record{kind->kind, qorn::VFilePath(), {}};
    if (!fields[i + 3].empty() && fields[i + 3][0] == '/')
      record.path = qorn::VFilePath::FromPosix(fields[i + 3]);
    // The writer puts inode 0 for an invalid item, which therefore stays invalid here.
    if (inode != 0)
      record.item = {true, static_cast<dev_t>(device), static_cast<ino_t>(inode)};
    records.push_back(std::move(record));
  }
  return records;
}
