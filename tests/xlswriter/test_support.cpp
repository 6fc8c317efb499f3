/*
 * Runs the Python readers on a saved workbook and turns what they print into JSON for the tests to
 * query. ReadBack builds the command line, Run executes it and collects the output, and CellAt
 * searches one sheet of the parsed result. A reader that exits with anything but 0 becomes an
 * exception, so its output is not parsed.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace xlstest {

ScratchDir::ScratchDir() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/xlswriter_test_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

int Run(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, as does a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadBack(const std::string& path, const std::string& rows, bool with_records) {
  std::string out;
  std::string command = std::string("/usr/bin/python3 ") + TK_SOURCE_DIR +
                        "/tests/xlswriter/read_xls.py '" + path + "'";
  if (!rows.empty()) command += " --rows=" + rows;
  if (with_records) command += " --records";
  if (Run(command, out) != 0) throw std::runtime_error("the readers failed on " + path);
  return nlohmann::json::parse(out);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The result points into sheet, so it is valid only while sheet lives.
const nlohmann::json* CellAt(const nlohmann::json& sheet, int row, int col) {
  for (const auto& cell : sheet["cells"]) {
    if (cell["row"] == row && cell["col"] == col) return &cell;
  }
  return nullptr;
}

}  // namespace xlstest
