// Routine 22: a host picture saved as an 8-bit BMP file, checked by an independent reader
// (read_bmp.py: PIL under Debian's Python). Under Wine, which cannot start that Python, each file
// and what the reader must find in it are left in the build tree for the tier's step
// extracommands_test.pil, which runs the reader on Linux.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "LegacyPicture.h"
#include "VendrixFixture.h"

namespace {

using hostsim::LegacyRoutineCall;

using Picture = hostsim::LegacyPicture;

std::string Join(const std::vector<uint8_t>& values) {
  std::string text;
  for (uint8_t v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

class PictureBMPTest : public VendrixTest {
 protected:
  int32_t Save(const std::vector<unsigned char>& picture, const std::string& path) {
    LegacyRoutineCall call(host_);
    if (picture.empty())
      call.AddNullHandle();
    else
      call.AddHandle(picture);
    call.AddString(path);
    call.Run(*module_, 22);
    return call.ResultLong();
  }
  // keep.bmp still holds "keep", and the folder holds nothing else (no temporary file).
  void ExpectOnlyTheKeptFile() {
    std::ifstream kept(Path("keep.bmp"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
  }
#ifdef _WIN32
  // Copies the file to the folder of the step on Linux and adds a line to its list: the copy's
  // name, width, height and pixels, separated by tabs. Answers the reader's "OK", which that
  // step gives or fails.
  std::string CheckWithPIL(const std::string& path, int width, int height,
                           const std::vector<uint8_t>& pixels) {
    namespace fs = std::filesystem;
    const fs::path folder(TK_BINARY_DIR "/test-output/extracommands_bmp");
    static bool cleared = false;  // the files of an earlier run are not read again
    if (!cleared) {
      fs::remove_all(folder);
      fs::create_directories(folder);
      cleared = true;
    }
    static int count = 0;
    const std::string copy = std::to_string(++count) + ".bmp";
    std::error_code error;
    if (!fs::copy_file(path, folder / copy, error)) return "cannot copy " + path;
    std::ofstream list(folder / "checks.txt", std::ios::app);
    list << copy << '\t' << width << '\t' << height << '\t' << Join(pixels) << '\n';
    return list ? "OK\n" : "cannot write the list";
  }
#else
  std::string CheckWithPIL(const std::string& path, int width, int height,
                           const std::vector<uint8_t>& pixels) {
    const std::string command = std::string("/usr/bin/python3 ") + READ_BMP_SCRIPT + " '" + path +
                                "' " + std::to_string(width) + " " + std::to_string(height) +
                                " '" + Join(pixels) + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "no python";
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    pclose(pipe);
    return out;
  }
#endif
};

TEST_F(PictureBMPTest, SizesPaletteAndPixelsReadBackWithPIL) {
  const struct {
    int16_t width, height;
  } sizes[] = {{3, 2}, {4, 2}, {5, 3}, {1, 1}};
  for (const auto& s : sizes) {
    // Every pixel its own colour, frame not at the origin.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < s.width * s.height; ++i) pixels.push_back(static_cast<uint8_t>(30 + 17 * i));
    Picture picture(10, 20, static_cast<int16_t>(10 + s.height), static_cast<int16_t>(20 + s.width));
    picture.Pixels(10, 20, static_cast<int16_t>(10 + s.height), static_cast<int16_t>(20 + s.width), pixels);
    const std::string path = Path("p" + std::to_string(s.width) + ".bmp");
    ASSERT_EQ(Save(picture.Bytes(), path), 0);
    EXPECT_EQ(CheckWithPIL(path, s.width, s.height, pixels), "OK\n") << s.width << "x" << s.height;
  }
  // 3 x 2: stride 4, 1086 bytes, bottom row first in the file.
  std::ifstream in(Path("p3.bmp"), std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(raw.size(), 1086u);
  EXPECT_EQ(static_cast<uint8_t>(raw[1078]), 30 + 17 * 3);  // first pixel of the bottom row
  EXPECT_EQ(static_cast<uint8_t>(raw[1082]), 30);           // first pixel of the top row
}

TEST_F(PictureBMPTest, FilledRectanglesOnWhite) {
  Picture picture(0, 0, 3, 4);
  picture.Fill(1, 1, 3, 3, 35);  // red block, bottom middle
  const std::string path = Path("fill.bmp");
  ASSERT_EQ(Save(picture.Bytes(), path), 0);
  EXPECT_EQ(CheckWithPIL(path, 4, 3, {0, 0, 0, 0, 0, 35, 35, 0, 0, 35, 35, 0}), "OK\n");
}

TEST_F(PictureBMPTest, ReplacesAnExistingFile) {
  { std::ofstream(Path("old.bmp")) << "old contents"; }
  ASSERT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path("old.bmp")), 0);
  EXPECT_EQ(CheckWithPIL(Path("old.bmp"), 2, 2, {0, 0, 0, 0}), "OK\n");
  EXPECT_FALSE(std::ifstream(Path("old.bmp.~tmp")).good());
}

// The new file takes what the user gave the one it replaces: a picture only its owner may read
// stays so (it was made readable by everyone), and on Windows a hidden one stays hidden.
TEST_F(PictureBMPTest, AReplacedFileKeepsWhoMayReadItAndWhetherItIsHidden) {
  namespace fs = std::filesystem;
  { std::ofstream(Path("private.bmp")) << "old contents"; }
#ifdef _WIN32
  const std::wstring wide = fs::u8path(Path("private.bmp")).wstring();
  constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), kHiddenSystem));
  ASSERT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path("private.bmp")), 0);
  EXPECT_EQ(GetFileAttributesW(wide.c_str()) & kHiddenSystem, kHiddenSystem);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(Path("private.bmp"), ownerOnly);
  ASSERT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path("private.bmp")), 0);
  EXPECT_EQ(fs::status(Path("private.bmp")).permissions(), ownerOnly);
#endif
  EXPECT_EQ(CheckWithPIL(Path("private.bmp"), 2, 2, {0, 0, 0, 0}), "OK\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A read-only file or a folder of the destination's name is kept: neither may be deleted to make
// room, though the rename that puts the new file in place would go over a read-only file.
TEST_F(PictureBMPTest, AReadOnlyFileOrAFolderIsNotReplaced) {
  namespace fs = std::filesystem;
  { std::ofstream(Path("keep.bmp")) << "keep"; }
  fs::create_directory(Path("folder.bmp"));
  std::vector<std::string> names{"folder.bmp"};
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Path("keep.bmp"), readOnly);
#ifndef _WIN32
  if (geteuid() != 0)  // root may write any file
#endif
    names.push_back("keep.bmp");
  for (const std::string& name : names)
    EXPECT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path(name)), qbDuplicateFile) << name;
  fs::permissions(Path("keep.bmp"), readOnly | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_directory(Path("folder.bmp")));
  fs::remove(Path("folder.bmp"));
  ExpectOnlyTheKeptFile();
}

// The host may run another routine of the module while it hands routine 22 its path: that
// routine reads its own strings in their usual form, not in the length-prefixed form routine 22
// asks for (a path read with its length byte in front names another file).
TEST_F(PictureBMPTest, RoutinesRunWhileThePathIsReadReadTheirOwnStrings) {
  int transfers = 0;
  int32_t nested = 0;
  host_.handlers().Override(-424, [&](hostsim::CallContext& c) {
    if (++transfers == 1) {
      LegacyRoutineCall open(host_);
      open.AddString(Path("nested.txt"));
      open.AddShort(0);
      open.Run(*module_, 19);
      nested = open.ResultLong();
    }
    (*c.host.handlers().Model(-424, c.block.param1, hostsim::Interface::Legacy))(c);
  }, hostsim::Interface::Legacy);
  EXPECT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path("outer.bmp")), 0);
  host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
  EXPECT_NE(nested, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("nested.txt")));
  EXPECT_EQ(CheckWithPIL(Path("outer.bmp"), 2, 2, {0, 0, 0, 0}), "OK\n");
  LegacyRoutineCall close(host_);
  close.AddLong(nested);
  close.Run(*module_, 21);
}

// Names as long as the file system takes (255 bytes in UTF-8) are written too: the temporary
// file beside them then gets a shorter name of its own.
TEST_F(PictureBMPTest, NamesOfTheLongestLengthAreWritten) {
  namespace fs = std::filesystem;
  const struct {
    size_t accents;  // "\x8E" in the host's Mac set: two bytes in UTF-8
    size_t letters;
  } cases[] = {{0, 200}, {123, 5}, {125, 1}};
  for (const auto& c : cases) {
    const std::string name = std::string(c.accents, '\x8E') + std::string(c.letters, 'b') + ".bmp";
    std::string utf8;
    for (size_t i = 0; i < c.accents; ++i) utf8 += "\xC3\xA9";
    utf8 += std::string(c.letters, 'b') + ".bmp";
    if (folder_.size() + 1 + name.size() > 255 || utf8.size() > 255) continue;
    ASSERT_EQ(Save(Picture(0, 0, 2, 3).Bytes(), folder_ + "/" + name), 0) << utf8.size();
    // Found by its UTF-8 name (a narrow path is ANSI on Windows): 3 x 2 pixels, stride 4.
    const fs::path written = fs::u8path(folder_ + "/" + utf8);
    EXPECT_EQ(fs::file_size(written), 1086u) << utf8.size();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    fs::remove(written);
  }
}

TEST_F(PictureBMPTest, FailuresAnswerTheirStatusAndKeepWhatWasThere) {
  { std::ofstream(Path("keep.bmp")) << "keep"; }
  EXPECT_EQ(Save({}, Path("none.bmp")), -1);  // no picture
  EXPECT_FALSE(std::ifstream(Path("none.bmp")).good());
  EXPECT_EQ(Save({1, 2, 3}, Path("short.bmp")), -1);  // shorter than its header
  // Data of 6 bytes (size, top, left) and the 6-byte trailer: the frame's bottom and right would
  // come from the trailer (2 and 2).
  EXPECT_EQ(Save({0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0}, Path("short.bmp")), -1);
  EXPECT_FALSE(std::ifstream(Path("short.bmp")).good());
  EXPECT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path("no/such/folder.bmp")), qbDirNotFound);
  EXPECT_FALSE(std::ifstream(Path("no/such/folder.bmp")).good());
  EXPECT_EQ(Save(Picture(5, 5, 5, 9).Bytes(), Path("keep.bmp")), qbParamErr);  // empty frame
  EXPECT_EQ(Save(Picture(0, 0, 1, 30000).Bytes(), Path("keep.bmp")), qbParamErr);  // too wide
  std::ifstream kept(Path("keep.bmp"));
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}

// A frame whose bottom or right lies above or left of its top or left is empty, however far: a
// damaged picture whose frame is turned over by more than 32767 must not come out as a blank
// picture of some other size.
TEST_F(PictureBMPTest, AnInvertedFrameIsEmptyHoweverLarge) {
  { std::ofstream(Path("keep.bmp")) << "keep"; }
  const struct {
    int16_t top, left, bottom, right;
  } frames[] = {
      {20000, 0, -20000, 2},     // 40000 rows upwards
      {0, 20000, 2, -20000},     // 40000 columns leftwards
      {32767, 0, -32768, 1},     // the largest turn-over
      {-20000, 0, 20000, 2},     // upright but taller than a frame can say
      {100, 100, 90, 110},       // a small turn-over
  };
  for (const auto& f : frames) {
    EXPECT_EQ(Save(Picture(f.top, f.left, f.bottom, f.right).Bytes(), Path("keep.bmp")), qbParamErr)
        << f.top << " " << f.left << " " << f.bottom << " " << f.right;
  }
  ExpectOnlyTheKeptFile();
}

// A 0 byte among the path's characters would cut it to the name of another file: nothing is
// written and that file stays.
TEST_F(PictureBMPTest, APathHoldingAZeroByteWritesNothing) {
  { std::ofstream(Path("keep.bmp")) << "keep"; }
  EXPECT_EQ(Save(Picture(0, 0, 2, 2).Bytes(), Path("keep.bmp") + std::string("\0.old", 5)),
            qbParamErr);
  ExpectOnlyTheKeptFile();
}

// Damaged drawing records never crash: the drawing stops at the first record that does not fit.
TEST_F(PictureBMPTest, DamagedPicturesAreDrawnAsFarAsTheyGo) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<unsigned char>(seed >> 16);
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<unsigned char> bytes = Picture(0, 0, 6, 7).Bytes();
    bytes.resize(10);
    const size_t length = 1 + next() % 60;
    for (size_t i = 0; i < length; ++i) bytes.push_back(round % 2 == 0 && i == 0 ? 0x02 : next());
    bytes.insert(bytes.end(), 6, 0);  // the trailer the older interface appends
    EXPECT_EQ(Save(bytes, Path("damaged.bmp")), 0) << round;
  }
  EXPECT_EQ(CheckWithPIL(Path("damaged.bmp"), 7, 6, {}), "OK\n");
}

}  // namespace
