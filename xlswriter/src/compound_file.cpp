#include "compound_file.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "compound_document.h"
#include "portable/Files.h"
#include "xlswriter/workbook.h"

namespace xlswriter {

namespace {

constexpr size_t kFileBuffer = 64 * 1024;

constexpr uint8_t kSummaryInformation[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                             0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr uint8_t kDocumentSummaryInformation[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                     0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// The property set of a summary information stream with no property but its code page
// (Windows-1252), under the property set's format identifier.
std::vector<uint8_t> EmptySummary(const uint8_t (&formatId)[16]) {
  constexpr uint8_t kHead[28] = {
      0xFE, 0xFF, 0x00, 0x00,  // byte order, format 0
      0x04, 0x0A, 0x02, 0x00,  // the writing system: version 4.10 of Win32
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // no class identifier
      0x01, 0x00, 0x00, 0x00};                          // one section
  constexpr uint8_t kSection[28] = {
      0x30, 0x00, 0x00, 0x00,  // the section's offset
      0x18, 0x00, 0x00, 0x00,  // its size
      0x01, 0x00, 0x00, 0x00,  // one property:
      0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,  // the code page, at offset 16
      0x02, 0x00, 0x00, 0x00, 0xE4, 0x04, 0x00, 0x00};  // a 16-bit integer, 1252
  std::vector<uint8_t> bytes(sizeof kHead + sizeof formatId + sizeof kSection);
  std::memcpy(bytes.data(), kHead, sizeof kHead);
  std::memcpy(bytes.data() + sizeof kHead, formatId, sizeof formatId);
  std::memcpy(bytes.data() + sizeof kHead + sizeof formatId, kSection, sizeof kSection);
  return bytes;
}

// An exception from write is kept in thrown, so that the caller removes the unfinished file
// before it passes the exception on.
bool WriteWorkbookStream(CompoundDocument& document,
                         const std::function<bool(ByteSink&)>& write, std::exception_ptr& thrown) {
  if (!document.BeginStream(u"Workbook")) return false;
  bool ok = false;
  try {
    ok = write(document);
  } catch (...) {
    thrown = std::current_exception();
  }
  return document.EndStream() && ok;
}

bool WriteStream(CompoundDocument& document, const std::u16string& name,
                 const std::vector<uint8_t>& bytes) {
  return document.BeginStream(name) && document.Append(bytes.data(), bytes.size()) &&
         document.EndStream();
}

// Most links followed from the target, as the system follows them when it opens a path.
constexpr int kMostLinks = 40;

// The file a UTF-8 path names once the symbolic links at its end are followed: the finished file
// is renamed over that file, so the links stay and every path to the file shows the new workbook
// (renamed over a link, it would replace the link and leave the file it led to as it was). False
// for a path that still ends in a link after kMostLinks, as opening it would fail.
bool FollowLinks(const std::string& path, std::string* file) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = fs::u8path(path);
  for (int followed = 0; fs::is_symlink(fs::symlink_status(target, error)); ++followed) {
    if (followed == kMostLinks) return false;
    const fs::path leadsTo = fs::read_symlink(target, error);
    if (error) return false;
    target = leadsTo.is_absolute() ? leadsTo : target.parent_path() / leadsTo;
  }
  *file = target.u8string();
  return true;
}

// The longest name a file system gives a file: 255 bytes on Linux, 255 UTF-16 units on Windows
// (a path's native form counts in the same units).
constexpr size_t kLongestFileName = 255;

// Whether a file of that name can be made at all: a longer name is refused before anything is
// written, as the system refuses to create it (renaming the finished file to it failed only after
// the whole workbook had been written).
bool NameCanExist(const std::string& path) {
  return std::filesystem::u8path(path).filename().native().size() <= kLongestFileName;
}

}  // namespace

int WriteCompoundFile(const std::string& target, const std::function<bool(ByteSink&)>& write_workbook) {
  std::string path;
  if (target.empty() || !FollowLinks(target, &path) || !NameCanExist(path) ||
      !tkport::MayWriteFile(path))
    return FILE_ERROR;
  std::string temp;
  std::FILE* file = tkport::CreateFileBeside(path, &temp);
  if (!file) return FILE_ERROR;
  std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);

  int failed = 0;
  std::exception_ptr thrown;
  CompoundDocument document(file);
  if (!WriteWorkbookStream(document, write_workbook, thrown)) failed |= STEP_WORKBOOK_STREAM;
  if (!WriteStream(document, u"\u0005SummaryInformation", EmptySummary(kSummaryInformation))) {
    failed |= STEP_SUMMARY;
  }
  if (!WriteStream(document, u"\u0005DocumentSummaryInformation",
                   EmptySummary(kDocumentSummaryInformation))) {
    failed |= STEP_DOC_SUMMARY;
  }
  if (!document.Finish()) failed |= STEP_CONTAINER;
  if (!tkport::SyncFile(file)) failed |= STEP_CONTAINER;
  if (std::fclose(file) != 0) failed |= STEP_CONTAINER;

  if (!failed && !tkport::RenameOver(temp, path)) failed |= STEP_RENAME;
  if (failed) {
    tkport::RemoveFile(temp);
    if (thrown) std::rethrow_exception(thrown);
    return -failed;
  }
  return NO_ERRORS;
}

}  // namespace xlswriter
