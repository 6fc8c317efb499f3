// Helpers of the workbook writer's tests: a scratch folder and the independent readers.
#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace xlstest {

// A fresh folder removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// What olefile and xlrd read from the workbook (see read_xls.py); throws when they fail.
// rows ("A-B,C-D") limits the cells and row records listed to those rows; with_records adds
// the type and size of every record of the stream.
nlohmann::json ReadBack(const std::string& path, const std::string& rows = "",
                        bool with_records = false);

// Runs a shell command; answers its exit status and puts its standard output in out.
int Run(const std::string& command, std::string& out);

bool FileExists(const std::string& path);
std::string FileBytes(const std::string& path);

// The cell of a read-back sheet at row and column, or null.
const nlohmann::json* CellAt(const nlohmann::json& sheet, int row, int col);

}  // namespace xlstest
