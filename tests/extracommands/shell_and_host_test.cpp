// Routine 41 (shell execution through the document opener), the tips setting (30, 31) and the
// requests only the host interprets (47, 48, 51).
#include <cstring>

#include "VendrixFixture.h"

// Routine 41's tests have the shell stand-in start a Linux script that records its arguments:
// they stay out of the Windows tier.
#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#endif

namespace {

using hostsim::LegacyRoutineCall;

#ifndef _WIN32
class ShellTest : public VendrixTest {
 protected:
  void SetUp() override {
    VendrixTest::SetUp();
    log_ = Path("opener.log");
    setenv("VENDRIX_OPENER_LOG", log_.c_str(), 1);
    tkwin::SetDocumentOpener(RECORD_ARGS_SCRIPT);
  }
  void TearDown() override {
    tkwin::SetDocumentOpener("xdg-open");
    unsetenv("VENDRIX_OPENER_LOG");
    VendrixTest::TearDown();
  }
  int32_t Execute(const std::string& file, int16_t mode, const std::string& parameters,
                  const std::string& folder) {
    LegacyRoutineCall call(host_);
    call.AddString(file);
    call.AddShort(mode);
    call.AddString(parameters);
    call.AddString(folder);
    call.Run(*module_, 41);
    return call.ResultLong();
  }
  // The opener runs detached: wait until it has written its record.
  std::vector<std::string> OpenerLog() {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(log_);
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().find("cwd:") != std::string::npos) {
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(text, line)) lines.push_back(line);
        return lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }
  std::string log_;
};

TEST_F(ShellTest, ADocumentNameReachesTheOpenerOnceAsOneArgument) {
  const std::string name = Path("my \"odd\"; file $(touch x) & more.txt");
  { std::ofstream(name) << "doc"; }
  EXPECT_EQ(Execute(name, 0, "", folder_), 0);
  EXPECT_EQ(OpenerLog(), (std::vector<std::string>{"call", "arg:" + name, "cwd:" + folder_}));
  EXPECT_FALSE(std::ifstream(folder_ + "/x").good());
}

// A document whose name starts with a dash is opened, not read by the opener as an option.
TEST_F(ShellTest, ADocumentNamedLikeAnOptionReachesTheOpenerAsAPath) {
  { std::ofstream(Path("--help")) << "doc"; }
  EXPECT_EQ(Execute("--help", 0, "", folder_), 0);
  EXPECT_EQ(OpenerLog(), (std::vector<std::string>{"call", "arg:./--help", "cwd:" + folder_}));
}

TEST_F(ShellTest, ParametersAreSplitIntoArgumentsAndTheFolderDefaultsToTheHostsFolder) {
  { std::ofstream(Path("doc.txt")) << "doc"; }
  model_.folders[4] = folder_ + "/Sub";  // cut after the last separator: runs in folder_/
  EXPECT_EQ(Execute("doc.txt", 1, "-a \"b c\";d", ""), 0);
  EXPECT_EQ(OpenerLog(),
            (std::vector<std::string>{"call", "arg:doc.txt", "arg:-a", "arg:b c;d", "cwd:" + folder_}));
}

// The parameter text splits as a Windows program splits its command line: backslashes are
// literal except before a quote, where each pair gives one and an odd one makes the quote literal;
// two quotes inside quotes give one.
TEST_F(ShellTest, ParametersSplitByTheWindowsBackslashAndQuoteRules) {
  { std::ofstream(Path("doc.txt")) << "doc"; }
  EXPECT_EQ(Execute("doc.txt", 0, R"("C:\My Folder\\" next a\\\"b a\\b "say ""hi""")", folder_), 0);
  EXPECT_EQ(OpenerLog(), (std::vector<std::string>{"call", "arg:doc.txt", R"(arg:C:\My Folder\)",
                                                   "arg:next", R"(arg:a\"b)", R"(arg:a\\b)",
                                                   R"(arg:say "hi")", "cwd:" + folder_}));
}

// A 0 byte among a name's characters would cut it to another name ("run.sh\0.txt" would open
// run.sh): no such document or folder can exist, and nothing is started.
TEST_F(ShellTest, NamesHoldingAZeroByteAreNotFound) {
  { std::ofstream(Path("doc.txt")) << "doc"; }
  EXPECT_EQ(Execute(Path("doc.txt") + std::string("\0.pdf", 5), 0, "", folder_), SE_ERR_FNF);
  EXPECT_EQ(Execute("doc.txt", 0, "", folder_ + std::string("\0/elsewhere", 11)), SE_ERR_PNF);
  // Only the next, sound call reaches the opener.
  EXPECT_EQ(Execute("doc.txt", 0, "", folder_), 0);
  EXPECT_EQ(OpenerLog(), (std::vector<std::string>{"call", "arg:doc.txt", "cwd:" + folder_}));
}

// A 0 byte in the parameter text would cut it, and the program would get other arguments than
// the caller wrote ("/data/\0old" would name all of /data/): nothing is started.
TEST_F(ShellTest, ParametersHoldingAZeroByteStartNothing) {
  { std::ofstream(Path("doc.txt")) << "doc"; }
  EXPECT_EQ(Execute("doc.txt", 0, std::string("-r /data/\0old", 13), folder_), 11);  // bad format
  EXPECT_EQ(Execute("doc.txt", 0, "-r /data/old", folder_), 0);
  EXPECT_EQ(OpenerLog(),
            (std::vector<std::string>{"call", "arg:doc.txt", "arg:-r", "arg:/data/old", "cwd:" + folder_}));
}

// The three strings cross to the host for their conversion (-424), in the order file, parameters,
// folder. One the host refuses or leaves unanswered is no empty string: the program would start
// without its arguments, or in the host's folder. Nothing is started.
TEST_F(ShellTest, AStringTheHostDidNotConvertStartsNothing) {
  { std::ofstream(Path("doc.txt")) << "doc"; }
  const struct {
    int nth;
    bool answered;
    int32_t status;
  } cases[] = {
      {1, true, SE_ERR_FNF}, {1, false, SE_ERR_FNF}, {2, true, 11},
      {2, false, 11},        {3, true, SE_ERR_PNF},  {3, false, SE_ERR_PNF},
  };
  for (const auto& c : cases) {
    if (c.answered)
      host_.faults().ErrorOn(-424, c.nth, -108);
    else
      host_.faults().NoAnswerOn(-424, c.nth);
    EXPECT_EQ(Execute("doc.txt", 0, "-r /data/old", folder_), c.status) << c.nth << c.answered;
    host_.faults().Clear();
  }
  // Only the next, sound call reaches the opener.
  EXPECT_EQ(Execute("doc.txt", 0, "-r /data/old", folder_), 0);
  EXPECT_EQ(OpenerLog(),
            (std::vector<std::string>{"call", "arg:doc.txt", "arg:-r", "arg:/data/old", "cwd:" + folder_}));
}

TEST_F(ShellTest, ShellErrorsComeBackUnchanged) {
  EXPECT_EQ(Execute(Path("missing.doc"), 0, "", folder_), SE_ERR_FNF);
  EXPECT_EQ(Execute("x.doc", 0, "", Path("no-such-folder")), SE_ERR_PNF);
  { std::ofstream(Path("doc.txt")) << "doc"; }
  tkwin::SetDocumentOpener(Path("no-such-opener"));
  EXPECT_EQ(Execute(Path("doc.txt"), 2, "", folder_), SE_ERR_NOASSOC);
  // An opener that is there but cannot load (its interpreter is missing): the shell's code 32,
  // which is a failure too.
  const std::string broken = Path("broken-opener");
  { std::ofstream(broken) << "#!" << Path("no-such-interpreter") << "\n"; }
  chmod(broken.c_str(), 0755);
  tkwin::SetDocumentOpener(broken);
  EXPECT_EQ(Execute(Path("doc.txt"), 2, "", folder_), SE_ERR_DLLNOTFOUND);
}
#endif

TEST_F(VendrixTest, TipsSetting) {
  const struct {
    int32_t set;
    int32_t read;
  } cases[] = {{1, 1}, {256, 0}, {0x1FF, -1}, {0, 0}};
  for (const auto& c : cases) {
    LegacyRoutineCall set(host_);
    set.AddLong(c.set);
    set.PresetSlot(0x77);
    set.Run(*module_, 31);
    EXPECT_EQ(set.Slot(), 0x77);  // no result
    LegacyRoutineCall get(host_);
    get.Run(*module_, 30);
    EXPECT_EQ(get.ResultLong(), c.read) << c.set;
  }
}

TEST_F(VendrixTest, ResourceFileRequest) {
  model_.resFileAnswer = -33;
  LegacyRoutineCall call(host_);
  for (int16_t v : {1, 2, 3, 4}) call.AddShort(v);
  call.Run(*module_, 47);
  EXPECT_EQ(call.ResultLong(), -33);
  ASSERT_EQ(model_.RequestsWith(-351).size(), 1u);
  EXPECT_EQ(model_.RequestsWith(-351)[0].table, 7);
  model_.resourceFile = -1;
  LegacyRoutineCall none(host_);
  for (int16_t v : {1, 2, 3, 4}) none.AddShort(v);
  none.Run(*module_, 47);
  EXPECT_EQ(none.ResultLong(), 1);
  EXPECT_EQ(model_.RequestsWith(-351).size(), 1u);
}

TEST_F(VendrixTest, TextRequest) {
  const struct {
    std::string text;
    int16_t answer;
    std::string sent;
    std::string out;
  } cases[] = {
      {"caf\x8E", 0, "caf\xE9", "reply"},
      {"", 0, "", "reply"},
      {"abc", -9, "abc", "before"},
  };
  for (const auto& c : cases) {
    model_.requests.clear();
    model_.textAnswer = c.answer;
    LegacyRoutineCall call(host_);
    call.AddText(c.text);
    call.AddText("before");
    call.AddShort(12);
    call.Run(*module_, 48);
    EXPECT_EQ(call.ResultLong(), c.answer);
    ASSERT_EQ(model_.requests.size(), 1u);
    EXPECT_EQ(model_.requests[0].text, c.sent);
    EXPECT_EQ(model_.requests[0].param[1], 12);
    EXPECT_EQ(call.TextAt(2), c.out);
  }
}

// The host answered, but its answer could not be handed back: the routine does not report
// success with parameter 2 still holding the old text.
TEST_F(VendrixTest, TextRequestWhoseAnswerCannotBeStoredAnswersNoMemory) {
  model_.textAnswer = 0;
  host_.faults().FailMemoryOn(1);  // the answer's text handle
  LegacyRoutineCall call(host_);
  call.AddText("abc");
  call.AddText("before");
  call.AddShort(1);
  call.Run(*module_, 48);
  host_.faults().Clear();
  EXPECT_EQ(model_.RequestsWith(-606).size(), 1u);
  EXPECT_EQ(call.ResultLong(), -108);
  EXPECT_EQ(call.TextAt(2), "before");
}

// A count of the text that the host refuses, or leaves unanswered (it then reads as 0), sizes no
// buffer: the text is never copied into a buffer too small for it. A refused count answers -108
// and sends nothing; an unanswered one sends the text as counted, empty.
TEST_F(VendrixTest, TextRequestCopiesNoTextItCouldNotCount) {
  const struct {
    const char* what;
    bool refused;
    int32_t status;
    size_t requests;
  } cases[] = {
      {"count refused", true, -108, 0},
      {"count unanswered", false, 0, 1},
  };
  for (const auto& c : cases) {
    model_.requests.clear();
    model_.textAnswer = 0;
    if (c.refused)
      host_.faults().ErrorOn(-424, 1, -108);
    else
      host_.faults().NoAnswerOn(-424, 1);
    LegacyRoutineCall call(host_);
    call.AddText(std::string(300, 'q'));
    call.AddText("before");
    call.AddShort(1);
    call.Run(*module_, 48);
    host_.faults().Clear();
    EXPECT_EQ(call.ResultLong(), c.status) << c.what;
    const std::vector<hostsim::LegacyRequest> sent = model_.RequestsWith(-606);
    ASSERT_EQ(sent.size(), c.requests) << c.what;
    if (!sent.empty()) {
      EXPECT_EQ(sent[0].text, "") << c.what;
    }
  }
}

// Host code run while routine 48 has the host count its text may store another text in that
// parameter: the host is sent the text the parameter then holds, never a longer one copied into
// a buffer sized for the first.
TEST_F(VendrixTest, TextRequestSendsATextReplacedWhileItIsCountedAsItIsThen) {
  for (const std::string& after : {std::string(200, 'z'), std::string("new")}) {
    model_.requests.clear();
    LegacyRoutineCall call(host_);
    const int text = call.AddText("ab");
    call.AddText("before");
    call.AddShort(12);
    ReplaceTextAfterTransfer(1, call.parameters()[text - 1], after);
    call.Run(*module_, 48);
    host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
    EXPECT_EQ(call.ResultLong(), 0);
    const std::vector<hostsim::LegacyRequest> sent = model_.RequestsWith(-606);
    ASSERT_EQ(sent.size(), 2u);  // the routine run meanwhile, then this one
    EXPECT_EQ(sent[1].text, after);
  }
}

TEST_F(VendrixTest, PointerRequest) {
  model_.pointerAnswer = -4;
  // Interpreted code: the parameter's own address.
  int64_t data = 0x1122334455667788;
  LegacyRoutineCall interpreted(host_);
  interpreted.AddRaw(&data);
  interpreted.Run(*module_, 51);
  EXPECT_EQ(interpreted.ResultLong(), -4);
  EXPECT_EQ(model_.RequestsWith(713).back().param[0], static_cast<int64_t>(reinterpret_cast<intptr_t>(&data)));
  // Compiled code: a pointer variable; the 8 bytes at its address.
  model_.compiled = true;
  PA_VarBlock pointer;
  std::memset(&pointer, 0, sizeof pointer);
  pointer.kind = eVK_Pointer;
  pointer.value.pointer = &data;
  LegacyRoutineCall compiled(host_);
  compiled.AddVariable(pointer);
  compiled.Run(*module_, 51);
  EXPECT_EQ(model_.RequestsWith(713).back().param[0], data);
  pointer.kind = eVK_Longint;
  LegacyRoutineCall other(host_);
  other.AddVariable(pointer);
  other.Run(*module_, 51);
  EXPECT_EQ(model_.RequestsWith(713).back().param[0], 0);
}

}  // namespace
