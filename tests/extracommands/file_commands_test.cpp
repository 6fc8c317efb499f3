// Routines 19, 20, 21 and 26: plain files opened, written, read and closed by reference.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VendrixFixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <set>
#include <vector>
#endif

namespace {

using hostsim::LegacyRoutineCall;

class FileCommandsTest : public VendrixTest {
 protected:
  int32_t Open(const std::string& path, int16_t mode) {
    LegacyRoutineCall call(host_);
    call.AddString(path);
    call.AddShort(mode);
    call.Run(*module_, 19);
    return call.ResultLong();
  }
  void Write(int32_t file, const std::string& text) {
    LegacyRoutineCall call(host_);
    call.AddLong(file);
    call.AddText(text);
    call.Run(*module_, 20);
  }
  void Close(int32_t file) {
    LegacyRoutineCall call(host_);
    call.AddLong(file);
    call.Run(*module_, 21);
  }
  std::string Read(int32_t file) {
    LegacyRoutineCall call(host_);
    call.AddLong(file);
    call.ExpectTextResult();
    call.Run(*module_, 26);
    EXPECT_EQ(static_cast<size_t>(call.ResultTextLength()), call.ResultText().size());
    return call.ResultText();
  }
  std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(FileCommandsTest, ModesOpenWhatTheyShould) {
  { std::ofstream(Path("exists.txt")) << "x"; }
  const struct {
    const char* name;
    int16_t mode;
    bool opens;
  } cases[] = {
      {"new.txt", 0, true},       {"exists.txt", 0, true},  {"exists.txt", 1, true},
      {"missing.txt", 1, false},  {"exists.txt", 2, false}, {"exists.txt", -1, false},
      {"untouched.txt", 7, false}, {"no/folder.txt", 0, false},
  };
  for (const auto& c : cases) {
    const int32_t file = Open(Path(c.name), c.mode);
    EXPECT_EQ(file != 0, c.opens) << c.name << " mode " << c.mode;
    EXPECT_NE(file, -1);
    if (file != 0) Close(file);
  }
  EXPECT_FALSE(std::ifstream(Path("untouched.txt")).good());
  EXPECT_FALSE(std::ifstream(Path("missing.txt")).good());
  EXPECT_EQ(Contents(Path("exists.txt")), "");  // mode 0 truncated it
}

// Mode 0 empties a file as it opens it: when the registry has no room for the reference (the
// host's memory is full), nothing is opened and the file keeps its contents, for the first file
// (the registry is made) and for a later one (the registry grows).
TEST_F(FileCommandsTest, AFileThatCannotBeRegisteredIsNotEmptied) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first file" : "later file");
    { std::ofstream(Path("precious.txt")) << "precious"; }
    const int32_t other = first ? 0 : Open(Path("other.txt"), 0);
    host_.faults().FailMemoryOn(1);
    EXPECT_EQ(Open(Path("precious.txt"), 0), 0);
    host_.faults().Clear();
    EXPECT_EQ(Contents(Path("precious.txt")), "precious");
    // With memory again, the file opens as usual.
    const int32_t file = Open(Path("precious.txt"), 0);
    ASSERT_NE(file, 0);
    Write(file, "new");
    Close(file);
    EXPECT_EQ(Contents(Path("precious.txt")), "new");
    if (other != 0) Close(other);
  }
}

TEST_F(FileCommandsTest, WritesTextBytesWithoutTerminator) {
  const int32_t file = Open(Path("w.txt"), 0);
  ASSERT_NE(file, 0);
  Write(file, "");
  Write(file, "abc");
  Write(file, "de");
  Close(file);
  EXPECT_EQ(Contents(Path("w.txt")), "abcde");
}

TEST_F(FileCommandsTest, ReadsInChunksOf32000Bytes) {
  std::string data(70000, 'q');
  for (size_t i = 0; i < data.size(); i += 7) data[i] = static_cast<char>('a' + i % 26);
  { std::ofstream(Path("big.txt"), std::ios::binary) << data; }
  const int32_t file = Open(Path("big.txt"), 1);
  ASSERT_NE(file, 0);
  std::string whole;
  for (size_t expected : {32000u, 32000u, 6000u, 0u, 0u}) {
    const std::string part = Read(file);
    EXPECT_EQ(part.size(), expected);
    whole += part;
  }
  EXPECT_EQ(whole, data);
  Close(file);
}

// Bytes read for a text the host could not make are not lost: the next read answers them.
TEST_F(FileCommandsTest, BytesOfATextTheHostCouldNotMakeAreReadAgain) {
  { std::ofstream(Path("r.txt"), std::ios::binary) << "abcdef"; }
  for (int failing : {1, 2}) {  // the read buffer, the text's handle
    SCOPED_TRACE(failing);
    const int32_t file = Open(Path("r.txt"), 1);
    ASSERT_NE(file, 0);
    host_.faults().FailMemoryOn(failing);
    EXPECT_EQ(Read(file), "");
    host_.faults().Clear();
    EXPECT_EQ(Read(file), "abcdef");
    EXPECT_EQ(Read(file), "");
    Close(file);
  }
}

TEST_F(FileCommandsTest, ClosedAndUnknownReferencesDoNothing) {
  const int32_t first = Open(Path("a.txt"), 0);
  const int32_t second = Open(Path("b.txt"), 0);
  const int32_t third = Open(Path("c.txt"), 0);
  ASSERT_TRUE(first != 0 && second != 0 && third != 0);
  EXPECT_TRUE(first != second && second != third && first != third);
  Close(second);
  Close(second);  // finds nothing
  Write(second, "late");
  EXPECT_EQ(Contents(Path("b.txt")), "");
  for (int32_t unknown : {0, -1, 12345}) {
    Write(unknown, "x");
    Close(unknown);
    EXPECT_EQ(Read(unknown), "");
  }
  Write(first, "1");
  Write(third, "3");
  Close(first);
  Close(third);
  EXPECT_EQ(Contents(Path("a.txt")), "1");
  EXPECT_EQ(Contents(Path("c.txt")), "3");
}

// A file is opened for writing or for reading: reading from one opened for writing reads nothing
// and loses none of what was written before, and writing to one opened for reading writes
// nothing and leaves its position where it was.
TEST_F(FileCommandsTest, ReadingAWrittenFileAndWritingAReadFileChangeNothing) {
  const int32_t written = Open(Path("w.txt"), 0);
  ASSERT_NE(written, 0);
  Write(written, "abc");
  EXPECT_EQ(Read(written), "");
  Write(written, "def");
  Close(written);
  EXPECT_EQ(Contents(Path("w.txt")), "abcdef");

  const int32_t read = Open(Path("w.txt"), 1);
  ASSERT_NE(read, 0);
  EXPECT_EQ(Read(read), "abcdef");
  Write(read, "zz");
  EXPECT_EQ(Read(read), "");
  Close(read);
  EXPECT_EQ(Contents(Path("w.txt")), "abcdef");
}

// A folder is not a file: opening one answers 0 (the C run-time here would give a stream that
// reads nothing).
TEST_F(FileCommandsTest, APathNamingAFolderOpensNothing) {
  std::filesystem::create_directory(Path("sub"));
  std::vector<std::string> paths{folder_, Path("sub"), Path("sub/")};
  std::error_code noLinks;  // a Windows prefix may not allow symbolic links
  std::filesystem::create_directory_symlink(Path("sub"), Path("link"), noLinks);
  if (!noLinks) paths.push_back(Path("link"));
  for (const std::string& path : paths)
    for (int16_t mode : {0, 1}) EXPECT_EQ(Open(path, mode), 0) << path << " mode " << mode;
}

#ifndef _WIN32
// A pipe is no file: opening one waits until another program opens its other end, which may be
// never, and the host would hang. Both ends are held open here, so that a module that opened it
// would come back with a reference instead of waiting.
TEST_F(FileCommandsTest, APathNamingAPipeOpensNothing) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  const int ends = open(Path("pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(ends, 0);
  for (int16_t mode : {0, 1}) {
    const int32_t file = Open(Path("pipe"), mode);
    EXPECT_EQ(file, 0) << "mode " << mode;
    if (file != 0) Close(file);
  }
  close(ends);
}
#endif

// The host's strings carry their length, so a 0 byte can stand among the characters; read as a
// zero-terminated path such a string would name another file (and mode 0 would empty it).
TEST_F(FileCommandsTest, APathHoldingAZeroByteOpensNothing) {
  { std::ofstream(Path("data.txt")) << "precious"; }
  for (int16_t mode : {0, 1})
    EXPECT_EQ(Open(Path("data.txt") + std::string("\0.new", 5), mode), 0) << "mode " << mode;
  EXPECT_EQ(Contents(Path("data.txt")), "precious");
  EXPECT_FALSE(std::filesystem::exists(Path("data.txt.new")));
}

TEST_F(FileCommandsTest, PathsInAnsiReachTheFileSystemAsUtf8) {
  // "é" is 0x8E in the host's Mac set, 0xE9 in ANSI, and two bytes in UTF-8.
  const int32_t file = Open(folder_ + "/caf\x8E.txt", 0);
  ASSERT_NE(file, 0);
  Close(file);
  // Looked for by its UTF-8 name (a narrow path is ANSI on Windows).
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(folder_ + "/caf\xC3\xA9.txt")));
}

// Host code may run routines of the module while one of its routines waits on a host call: a
// file closed while routine 20 has the host read its text is not written to afterwards, neither
// is a file opened then (whose stream may take the closed one's memory).
TEST_F(FileCommandsTest, AFileClosedWhileItsTextIsReadIsNotWritten) {
  for (int closeOnCall : {1, 2}) {  // the text's length, then its bytes
    SCOPED_TRACE(closeOnCall);
    const int32_t file = Open(Path("closed.txt"), 0);
    ASSERT_NE(file, 0);
    int calls = 0, other = 0;
    host_.handlers().Override(-424, [&](hostsim::CallContext& c) {
      if (++calls == closeOnCall) {
        Close(file);
        other = Open(Path("other.txt"), 0);
      }
      (*c.host.handlers().Model(-424, c.block.param1, hostsim::Interface::Legacy))(c);
    }, hostsim::Interface::Legacy);
    Write(file, "late");
    host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
    ASSERT_NE(other, 0);
    Close(other);
    EXPECT_EQ(Contents(Path("closed.txt")), "");
    EXPECT_EQ(Contents(Path("other.txt")), "");
  }
}

// Host code run while routine 20 has the host count its text may store another text in the same
// parameter (routine 48 answering into it): the text written is the one the parameter holds when
// it is read, whole, and never a longer one copied into a buffer sized for the first.
TEST_F(FileCommandsTest, ATextReplacedWhileItIsCountedIsWrittenAsItIsThen) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"ab", std::string(200, 'z')},
      {std::string(100, 'x'), "new"},
      {"ab", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.size());
    const int32_t file = Open(Path("replaced.txt"), 0);
    ASSERT_NE(file, 0);
    LegacyRoutineCall write(host_);
    write.AddLong(file);
    const int text = write.AddText(c.before);
    ReplaceTextAfterTransfer(1, write.parameters()[text - 1], c.after);
    write.Run(*module_, 20);
    host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
    Close(file);
    EXPECT_EQ(Contents(Path("replaced.txt")), c.after);
  }
}

#ifdef _WIN32
// The module's streams are not handed to the programs that the host starts, which would keep
// the files open (and undeletable) for as long as they run. The module and this program share
// the run-time's table of descriptors, where the stream's descriptor is the one that appeared.
TEST_F(FileCommandsTest, StartedProgramsInheritNoOpenFile) {
  const auto openDescriptors = [] {
    std::set<int> open;
    for (int descriptor = 0; descriptor < 2048; ++descriptor)
      if (_get_osfhandle(descriptor) != -1) open.insert(descriptor);
    return open;
  };
  for (const int16_t mode : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(mode);
    const std::set<int> before = openDescriptors();
    const int32_t file = Open(Path("inherited.txt"), mode);
    ASSERT_NE(file, 0);
    std::vector<int> opened;
    for (const int descriptor : openDescriptors())
      if (before.count(descriptor) == 0) opened.push_back(descriptor);
    ASSERT_EQ(opened.size(), 1u);
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(opened[0])), &flags));
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    Close(file);
  }
}
#endif

}  // namespace
