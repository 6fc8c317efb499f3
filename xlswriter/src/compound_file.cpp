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

bool WriteChild(GsfOutfile* outfile, const char* name, const void* data, size_t size) {
  GsfOutput* child = gsf_outfile_new_child(outfile, name, FALSE);
  if (!child) return false;
  bool ok = gsf_output_write(child, size, static_cast<const guint8*>(data));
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

int WriteCompoundFile(const std::string& path, const uint8_t* workbook_stream, size_t size) {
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
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new_FILE(temp.c_str(), file, TRUE);
  GsfOutfile* outfile = sink ? gsf_outfile_msole_new(sink) : nullptr;
  if (!outfile) {
    failed |= STEP_CONTAINER;
  } else {
    if (!WriteChild(outfile, "Workbook", workbook_stream, size)) {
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
    return -failed;
  }
  return NO_ERRORS;
}

}  // namespace xlswriter
