#include "compound_file.h"

#include <fcntl.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "xlswriter/workbook.h"

namespace xlswriter {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode the new file gets: that of the file it replaces, else the usual one for new files.
mode_t TargetMode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A stream of the container as a sink. A stream past its first 4 KB lies in the file in one
// run, so a field written earlier is rewritten by seeking back to it. The container passes the
// stream's bytes on to the file without saying whether the file took them, so the file is asked.
class ChildSink : public ByteSink {
 public:
  ChildSink(GsfOutput* child, GsfOutput* file) : m_child(child), m_file(file) {}
  bool Append(const uint8_t* data, size_t size) override {
    return gsf_output_write(m_child, size, data) && FileTookIt();
  }
  bool Overwrite(size_t at, const uint8_t* data, size_t size) override {
    return gsf_output_seek(m_child, static_cast<gsf_off_t>(at), G_SEEK_SET) &&
           gsf_output_write(m_child, size, data) && gsf_output_seek(m_child, 0, G_SEEK_END) && FileTookIt();
  }

 private:
  bool FileTookIt() const { return gsf_output_error(m_file) == nullptr; }

  GsfOutput* m_child;
  GsfOutput* m_file;
};

// An exception from write is kept in thrown, so that the caller removes the unfinished file
// before it passes the exception on.
bool WriteChild(GsfOutfile* outfile, GsfOutput* file, const char* name,
                const std::function<bool(ByteSink&)>& write, std::exception_ptr& thrown) {
  GsfOutput* child = gsf_outfile_new_child(outfile, name, FALSE);
  if (!child) return false;
  ChildSink sink(child, file);
  bool ok = false;
  try {
    ok = write(sink);
  } catch (...) {
    thrown = std::current_exception();
  }
  ok = gsf_output_close(child) && ok;
  g_object_unref(child);
  return ok;
}

bool WriteSummary(GsfOutfile* outfile, const char* name, bool document) {
  GsfOutput* child = gsf_outfile_new_child(outfile, name, FALSE);
  if (!child) return false;
  GsfDocMetaData* meta = gsf_doc_meta_data_new();
  bool ok = gsf_doc_meta_data_write_to_msole(meta, child, document ? TRUE : FALSE);
  g_object_unref(meta);
  ok = gsf_output_close(child) && ok;
  g_object_unref(child);
  return ok;
}

}  // namespace

int WriteCompoundFile(const std::string& path, const std::function<bool(ByteSink&)>& write_workbook) {
  if (path.empty()) return FILE_ERROR;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0)) {
    return FILE_ERROR;
  }
  std::string temp = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return FILE_ERROR;
  fchmod(fd, TargetMode(path));
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temp.c_str());
    return FILE_ERROR;
  }

  int failed = 0;
  std::exception_ptr thrown;
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new_FILE(temp.c_str(), file, TRUE);
  GsfOutfile* outfile = sink ? gsf_outfile_msole_new(sink) : nullptr;
  if (!outfile) {
    failed |= STEP_CONTAINER;
  } else {
    if (!WriteChild(outfile, sink, "Workbook", write_workbook, thrown)) {
      failed |= STEP_WORKBOOK_STREAM;
    }
    if (!WriteSummary(outfile, "\005SummaryInformation", false)) failed |= STEP_SUMMARY;
    if (!WriteSummary(outfile, "\005DocumentSummaryInformation", true)) failed |= STEP_DOC_SUMMARY;
    if (!gsf_output_close(GSF_OUTPUT(outfile))) failed |= STEP_CONTAINER;
    g_object_unref(outfile);
  }
  if (sink) {
    if (!gsf_output_is_closed(sink) && !gsf_output_close(sink)) failed |= STEP_CONTAINER;
    g_object_unref(sink);
  }
  if (error) g_error_free(error);
  if (fflush(file) != 0 || fsync(fileno(file)) != 0) failed |= STEP_CONTAINER;
  if (fclose(file) != 0) failed |= STEP_CONTAINER;

  if (!failed && rename(temp.c_str(), path.c_str()) != 0) failed |= STEP_RENAME;
  if (failed) {
    unlink(temp.c_str());
    if (thrown) std::rethrow_exception(thrown);
    return -failed;
  }
  return NO_ERRORS;
}

}  // namespace xlswriter
