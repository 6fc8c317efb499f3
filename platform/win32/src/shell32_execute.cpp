// SHELL32 ShellExecuteA: starts the machine's document opener with the document as one
// argument (and the parameter text split into further arguments the way a Windows command line
// splits), never through a shell. The opener runs as a grandchild: the child that starts it
// exits at once and is reaped here, so no zombie stays behind and no thread waits.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "win32/ansi_text.h"
#include "win32/user32.h"

namespace {

std::string gOpener = "xdg-open";

// Windows command-line splitting, as a program's run-time splits its command line: blanks
// separate arguments and double quotes group them; backslashes are literal unless a quote follows,
// where each pair gives one backslash and an odd one makes the quote literal; two quotes inside
// quotes give one quote.
std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> arguments;
  std::string current;
  bool inQuotes = false, started = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      size_t end = i;
      while (end < text.size() && text[end] == '\\') ++end;
      const size_t count = end - i;
      started = true;
      if (end < text.size() && text[end] == '"') {
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          i = end;  // the quote is taken
        } else {
          i = end - 1;  // the quote is read next as a delimiter
        }
      } else {
        current.append(count, '\\');
        i = end - 1;
      }
    } else if (c == '"') {
      if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
      started = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (started) arguments.push_back(current);
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) arguments.push_back(current);
  return arguments;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LooksLikeUrl(const std::string& text) {
  const size_t colon = text.find("://");
  return colon != std::string::npos && colon > 0;
}

// An opener named by a path whose file is there: exec's ENOENT then means its loader (or a
// script's interpreter) is missing, not the opener itself.
bool OpenerFileExists() {
  return gOpener.find('/') != std::string::npos && access(gOpener.c_str(), F_OK) == 0;
}

HINSTANCE Answer(intptr_t value) { return reinterpret_cast<HINSTANCE>(value); }

// Starts argv in folder (empty: the caller's) as a detached grandchild. Answers 0 when it
// started, or the errno of the failing exec.
int StartDetached(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2];  // the grandchild writes its exec error here; a close means it started
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (child == 0) {
    close(report[0]);
    const pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    setsid();
    int error = 0;
    if (!folder.empty() && chdir(folder.c_str()) != 0) error = errno;
    if (error == 0) {
      execvp(argv[0], argv.data());
      error = errno;
    }
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) return error != 0 ? error : ENOEXEC;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ECHILD;
  return 0;
}

}  // namespace

extern "C" HINSTANCE WINAPI ShellExecuteA(HWND /*owner*/, LPCSTR /*verb*/, LPCSTR file,
                                          LPCSTR parameters, LPCSTR directory,
                                          INT /*showCommand*/) {
  const std::string document = tkwin::AnsiToUtf8(file);
  if (document.empty()) return Answer(SE_ERR_FNF);
  const std::string folder = tkwin::AnsiToUtf8(directory);
  if (!folder.empty() && !IsFolder(folder)) return Answer(SE_ERR_PNF);
  // A relative document name is found in the working folder, as the shell does.
  std::string located = document;
  if (document[0] != '/' && !folder.empty()) located = folder + "/" + document;
  if (!LooksLikeUrl(document) && access(located.c_str(), F_OK) != 0) return Answer(SE_ERR_FNF);
  // A name that starts with a dash would be read by the opener as an option: it goes as a path
  // in the working folder, where the shell finds it too.
  std::vector<std::string> arguments{gOpener, document[0] == '-' ? "./" + document : document};
  for (std::string& extra : SplitParameters(tkwin::AnsiToUtf8(parameters)))
    arguments.push_back(std::move(extra));
  // An opener that cannot be started means no program is associated with the document; one
  // that is there but whose loader or interpreter is missing or broken is the shell's missing
  // library.
  const int error = StartDetached(arguments, folder);
  if (error == ELIBACC || error == ELIBBAD || (error == ENOENT && OpenerFileExists()))
    return Answer(SE_ERR_DLLNOTFOUND);
  if (error != 0) return Answer(SE_ERR_NOASSOC);
  return Answer(42);  // any value above 32 means success
}

namespace tkwin {

void SetDocumentOpener(const std::string& program) { gOpener = program; }
std::string DocumentOpener() { return gOpener; }

}  // namespace tkwin
