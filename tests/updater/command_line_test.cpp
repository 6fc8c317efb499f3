// The command line: the grammar (in this process) and the program's exit codes and usage text.
#include <gtest/gtest.h>
#include <unistd.h>

#include "UpdaterTestSupport.h"
#include "VUpdateEngine.h"

using namespace updater_test;

namespace {

// One command line and what the engine must hold after parsing it. The paths are in stored form:
// relative words made absolute, folders ending in a slash. They are compared even where ok is
// false, so a row also fixes what a refused command line leaves behind.
struct ParseCase {
  const char* name;
  std::vector<std::string> words;  // after the program name
  bool ok;
  std::string app, update, install;  // "" means empty
  // -1 stands for no usable pid: none given, or a value that was refused. A negative number is
  // still accepted, so "-7" is expected back as -7.
  int32_t pid;
  bool callerLog, silent;
  std::string logDir, clientInfo, restartParams;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Relative words are expected under the working directory, which depends on where the tests are
// started, so those rows build their paths at run time.
std::string Cwd() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

class CommandLineGrammar : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineGrammar, FillsTheMembers) {
  const ParseCase& c = GetParam();
  // The first word stands for the program name and is no part of the grammar. The other pointers
  // borrow from the strings of the test parameter, which outlives the engine.
  std::vector<const char*> argv{"TKUpdater"};
  for (const auto& w : c.words) argv.push_back(w.c_str());
  VUpdateEngine engine(static_cast<int>(argv.size()), argv.data());
  // The check does not stop the test, because the members matter after a refusal too: with "--pid
  // 12abc" the result is false, yet both paths after it must have been stored.
  EXPECT_EQ(engine.ParseCommandLine(), c.ok);
  EXPECT_EQ(engine.GetAppPath().GetPath(), c.app);
  EXPECT_EQ(engine.GetUpdatePath().GetPath(), c.update);
  // Without an install path, or with an empty one, the application path is expected here. With a
  // single path the parse fails and all three paths stay empty, even the one that was given.
  EXPECT_EQ(engine.GetInstallPath().GetPath(), c.install);
  EXPECT_EQ(engine.GetCallerPid(), c.pid);
  EXPECT_EQ(engine.GetCallerLog(), c.callerLog);
  EXPECT_EQ(engine.GetSilent(), c.silent);
  // The log folder is normalised as a folder, so "/L" becomes "/L/". The two paths below keep the
  // form they were given: "/C/info.json" gets no slash and "/C/" keeps its own.
  EXPECT_EQ(engine.GetLogFolderPath().GetPath(), c.logDir);
  EXPECT_EQ(engine.GetClientInfoPath().GetPath(), c.clientInfo);
  EXPECT_EQ(engine.GetRestartParamsPath().GetPath(), c.restartParams);
}

const std::string kA = "/A/App.app/", kB = "/B/App.app/";

// Position decides whether a word is an option. In "/A/App.app --pid 42 /B/App.app" the word right
// after the application path is the update path, so "--pid" becomes a folder under the working
// directory and the last two words are ignored. Before the first path and after the second one
// options are recognised, in any mix of capitals.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineGrammar,
    ::testing::Values(
        ParseCase{"OnePathOnly", {"/A/App.app"}, false, "", "", "", -1, false, false, "", "", ""},
        ParseCase{"TwoPlainPaths", {"/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"FolderPathsStayFolders", {"/A/App.app/", "/B/App.app/"}, true, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"RelativePaths", {"App.app", "up/App.app"}, true, Cwd() + "/App.app/", Cwd() + "/up/App.app/",
                  Cwd() + "/App.app/", -1, false, false, "", "", ""},
        ParseCase{"PidInCapitals", {"--PID", "123", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, 123, false, false, "", "", ""},
        ParseCase{"PidAfterAppPathIsTheUpdatePath", {"/A/App.app", "--pid", "42", "/B/App.app"}, true, kA,
                  Cwd() + "/--pid/", kA, -1, false, false, "", "", ""},
        ParseCase{"PidLastWordResets", {"--pid", "5", "/A/App.app", "/B/App.app", "--pid"}, true, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"PidNotANumber", {"--pid", "12abc", "/A/App.app", "/B/App.app"}, false, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"PidEmpty", {"--pid", "", "/A/App.app", "/B/App.app"}, false, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"PidNegative", {"--pid", "-7", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -7, false, false, "", "", ""},
        ParseCase{"PidTooLarge", {"--pid", "99999999999", "/A/App.app", "/B/App.app"}, false, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"SilentTakesNoValue", {"--silent", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, false, true, "", "", ""},
        ParseCase{"CallerLogIgnoresItsWord", {"--caller-log", "x", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, true, false, "", "", ""},
        ParseCase{"CallerLogLast", {"/A/App.app", "/B/App.app", "--Caller-Log"}, true, kA, kB, kA, -1, true, false, "", "", ""},
        ParseCase{"InstallPathBefore", {"--install-path", "/I/App.app", "/A/App.app", "/B/App.app"}, true, kA, kB,
                  "/I/App.app/", -1, false, false, "", "", ""},
        ParseCase{"InstallPathAfter", {"/A/App.app", "/B/App.app", "--install-path", "/I/App.app"}, true, kA, kB,
                  "/I/App.app/", -1, false, false, "", "", ""},
        ParseCase{"EmptyInstallPathBefore", {"--install-path", "", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, false,
                  false, "", "", ""},
        ParseCase{"EmptyInstallPathAfter", {"/A/App.app", "/B/App.app", "--install-path", ""}, true, kA, kB, kA, -1, false,
                  false, "", "", ""},
        ParseCase{"WinServiceIdIsNoOption", {"--win-service-id", "svc", "/A/App.app", "/B/App.app"}, true,
                  Cwd() + "/svc/", kA, Cwd() + "/svc/", -1, false, false, "", "", ""},
        // An option of the grammar with its value attached is refused; any other such word is
        // skipped as an unknown option.
        ParseCase{"PidWithValueAttached", {"--pid=123", "/A/App.app", "/B/App.app"}, false, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"ClientInfoWithValueAttached", {"/A/App.app", "/B/App.app", "--Client-Info=/C/info.json"}, false, kA, kB, kA,
                  -1, false, false, "", "", ""},
        ParseCase{"SilentWithValueAttached", {"--silent=yes", "/A/App.app", "/B/App.app"}, false, kA, kB, kA, -1, false, false,
                  "", "", ""},
        ParseCase{"UnknownOptionWithValueSkipped", {"--color=red", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, false,
                  false, "", "", ""},
        ParseCase{"UnknownOptionSkipped", {"--frobnicate", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, false, false, "", "", ""},
        // An empty first word is the (empty) application path; the words after the update path
        // stay skipped, so the run fails with "not found" instead of updating the wrong folder.
        ParseCase{"EmptyApplicationPath", {"", "/B/App.app", "/C/App.app", "/D/App.app"}, true, "", kB, "", -1, false,
                  false, "", "", ""},
        ParseCase{"EmptyServiceNameIsTheApplicationPath", {"--win-service-id", "", "/A/App.app", "/B/App.app"}, true, "",
                  kA, "", -1, false, false, "", "", ""},
        ParseCase{"ThirdPositionalIgnored", {"/A/App.app", "/B/App.app", "/C/App.app"}, true, kA, kB, kA, -1, false, false, "", "", ""},
        ParseCase{"FilePathsKeptAsFiles",
                  {"--log-dir", "/L", "--client-info", "/C/info.json", "--restart-params", "/R/x y.TKlink", "/A/App.app", "/B/App.app"},
                  true, kA, kB, kA, -1, false, false, "/L/", "/C/info.json", "/R/x y.TKlink"},
        ParseCase{"ClientInfoFolderPath", {"--client-info", "/C/", "/A/App.app", "/B/App.app"}, true, kA, kB, kA, -1, false,
                  false, "", "/C/", ""},
        ParseCase{"OptionWithoutValueAtEnd", {"/A/App.app", "/B/App.app", "--log-dir"}, true, kA, kB, kA, -1, false, false, "", "", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// "\r\n", the 19 usage lines each ended by CR LF, "\r\n".
std::string ExpectedUsageOutput() { return std::string("\r\n") + kUsageText + "\r\n"; }

TEST(UsageText, HasNineteenLinesEndedByCrLf) {
  std::string text = kUsageText;
  size_t lines = 0, blanksAtEnd = 0;
  // Stepping by two passes the pair just found, so it is counted once; the search ends when no
  // further pair follows.
  for (size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) {
    ++lines;
    // Four usage lines end in a blank that belongs to the text, so an editor that trims trailing
    // blanks would break this count. The test of pos keeps the index from wrapping below zero.
    if (pos > 0 && text[pos - 1] == ' ') ++blanksAtEnd;
  }
  EXPECT_EQ(lines, 19u);
  EXPECT_EQ(blanksAtEnd, 4u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);  // no bare line feed
}

struct ExitCase {
  const char* name;
  // A leading "@" marks a path inside the test's temporary folder, whose name is not known when
  // the table is built.
  std::vector<std::string> words;
  int exitCode;
  bool usage;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ProgramExitCodes : public ::testing::TestWithParam<ExitCase> {};

// Runs the real executable on a fresh pair of bundles and checks the exit code, the empty standard
// output and the end of standard error.
TEST_P(ProgramExitCodes, ExitCodeAndUsage) {
  const ExitCase& c = GetParam();
  TempDir dir;
  // Both bundles exist in every case, so an exit code of 2 comes from the words of the case and
  // not from the set-up.
  MakeBundle(dir / "App.app", Version("v1"));
  MakeBundle(dir / "up/App.app", Version("v2"));
  std::vector<std::string> argv{UpdaterExecutable()};
  for (const auto& w : c.words) {
    std::string word = w;
    // Searching backwards from position 0 matches only at the start. "@up/App.app" becomes that
    // path inside the folder, while an empty word passes unchanged, as the cases with empty values
    // need.
    if (word.rfind("@", 0) == 0) word = dir / word.substr(1);
    argv.push_back(word);
  }
  // With both display variables empty the messages go to standard error, where the test can read
  // them. HOME keeps the trash inside the temporary folder.
  ProgramResult r = RunProgram(argv, {"HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string usage = ExpectedUsageOutput();
  // Only the end is compared, since a message may come before the usage text. The size is tested
  // first because the subtraction would otherwise wrap round and compare would throw.
  bool endsWithUsage = r.err.size() >= usage.size() && r.err.compare(r.err.size() - usage.size(), usage.size(), usage) == 0;
  EXPECT_EQ(endsWithUsage, c.usage) << r.err;
}

// A refused command line gives 1 with the usage text, even with "--silent"; an accepted one whose
// update fails gives 2 without it. In EmptyServiceName the unknown option is skipped, so the empty
// word becomes the application path and the run fails with 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramExitCodes,
    ::testing::Values(ExitCase{"NoWords", {}, 1, true}, ExitCase{"OneWord", {"@App.app"}, 1, true},
                      ExitCase{"PidNotANumber", {"--pid", "abc", "@App.app", "@up/App.app"}, 1, true},
                      ExitCase{"PidWithValueAttached", {"--pid=1", "@App.app", "@up/App.app"}, 1, true},
                      ExitCase{"SilentUsageError", {"--silent", "--pid", "x1", "@App.app"}, 1, true},
                      ExitCase{"MissingApplication", {"@Nothing.app", "@up/App.app"}, 2, false},
                      ExitCase{"MissingUpdate", {"--silent", "@App.app", "@up/Nothing.app"}, 2, false},
                      ExitCase{"EmptyServiceName", {"--silent", "--win-service-id", "", "@App.app", "@up/App.app"}, 2, false},
                      ExitCase{"Success", {"@App.app", "@up/App.app"}, 0, false},
                      ExitCase{"EmptyInstallPathLast", {"@App.app", "@up/App.app", "--install-path", ""}, 0, false}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Two runs of the same failing update differ only in "--silent": the exit code stays 2 and the
// message disappears.
TEST(Notification, FailureShownOnStandardErrorUnlessSilent) {
  TempDir dir;
  // Neither bundle exists, so the expected message also fixes which of the two is reported: the
  // update.
  ProgramResult shown = RunProgram({UpdaterExecutable(), dir / "None.app", dir / "Up.app"},
                                   {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(shown.exitCode, 2);
  // The message shows the stored path, hence the slash that the word on the command line did not
  // have.
  EXPECT_EQ(shown.err, "The update was not found at '" + dir.path() + "/Up.app/'.\n");
  ProgramResult silent = RunProgram({UpdaterExecutable(), "--silent", dir / "None.app", dir / "Up.app"},
                                    {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(silent.exitCode, 2);
  EXPECT_EQ(silent.err, "");
}

// With a log folder given, the failure message gains a second sentence that holds the full path of
// the log.
TEST(Notification, NamesTheLogFile) {
  TempDir dir;
  ProgramResult r = RunProgram({UpdaterExecutable(), "--log-dir", dir / "logs", dir / "None.app", dir / "Up.app"},
                               {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitCode, 2);
  // The log's file name is chosen during the run, so it is looked up afterwards and then expected
  // in the message.
  std::string log = FindLogFile(dir / "logs");
  // CR LF separates the two sentences within the message, while a single line feed ends the
  // output.
  EXPECT_EQ(r.err, "The update was not found at '" + dir.path() + "/Up.app/'.\r\nMore information is available in the log file '" +
                       log + "'\n");
}

}  // namespace
