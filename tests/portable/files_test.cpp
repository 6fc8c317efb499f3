// Files by UTF-8 path, on a real folder: what may be written, the file made beside a target with
// the target's permissions, the rename over a file, and descriptors kept from started programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "portable/Files.h"

namespace {

namespace fs = std::filesystem;

class PortableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-portable-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

TEST_F(PortableFiles, WhatIsAtAPath) {
  Write("file", "x");
  fs::create_directory(Path("folder"));
  const struct {
    const char* name;
    tkport::PathKind kind;
    bool mayWrite;
  } cases[] = {
      {"file", tkport::PathKind::File, true},
      {"folder", tkport::PathKind::Folder, false},
      {"missing", tkport::PathKind::Nothing, true},
      {"missing/below", tkport::PathKind::Nothing, true},  // the creation fails later
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tkport::KindOfPath(Path(c.name)), c.kind) << c.name;
    EXPECT_EQ(tkport::MayWriteFile(Path(c.name)), c.mayWrite) << c.name;
  }
}

TEST_F(PortableFiles, ReadOnlyFileMayNotBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Write("file", "x");
  chmod(Path("file").c_str(), 0444);
  EXPECT_FALSE(tkport::MayWriteFile(Path("file")));
}

TEST_F(PortableFiles, FileBesideTakesTheTargetsPermissionsAndIsRenamedOverIt) {
  Write("target", "old");
  chmod(Path("target").c_str(), 0640);
  std::string made;
  std::FILE* file = tkport::CreateFileBeside(Path("target"), &made);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(fs::path(made).parent_path(), fs::path(dir_));
  EXPECT_EQ(fs::path(made).filename().string().rfind(".target.", 0), 0u) << made;
  struct stat st;
  ASSERT_EQ(fstat(fileno(file), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::fputs("new", file);
  EXPECT_TRUE(tkport::SyncFile(file));
  std::fclose(file);
  EXPECT_TRUE(tkport::RenameOver(made, Path("target")));
  EXPECT_EQ(Read("target"), "new");
  EXPECT_EQ(tkport::KindOfPath(made), tkport::PathKind::Nothing);
}

TEST_F(PortableFiles, FileBesideANewTargetGetsThePermissionsOfNewFiles) {
  const mode_t mask = umask(022);
  std::string made;
  std::FILE* file = tkport::CreateFileBeside(Path("new"), &made);
  umask(mask);
  ASSERT_NE(file, nullptr);
  struct stat st;
  ASSERT_EQ(fstat(fileno(file), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  std::fclose(file);
  EXPECT_TRUE(tkport::RemoveFile(made));
  EXPECT_FALSE(tkport::RemoveFile(made));
  EXPECT_EQ(tkport::CreateFileBeside(Path("missing/new"), &made), nullptr);
}

// A target of the longest name the file system takes gets a hidden file beside it all the same,
// its name cut short at a character's start.
TEST_F(PortableFiles, FileBesideATargetOfTheLongestName) {
  std::string longest;
  for (int i = 0; i < 127; ++i) longest += "\xC3\xA9";  // 254 bytes of two-byte characters
  longest += "b";
  for (const std::string& name : {std::string(255, 'a'), longest}) {
    Write(name, "old");
    std::string made;
    std::FILE* file = tkport::CreateFileBeside(Path(name), &made);
    ASSERT_NE(file, nullptr) << name.size();
    const std::string hidden = fs::path(made).filename().string();
    EXPECT_LE(hidden.size(), 255u);
    EXPECT_EQ(hidden.rfind("." + name.substr(0, 100), 0), 0u) << hidden;
    EXPECT_EQ(hidden.find("\xC3."), std::string::npos) << "a character cut in two";
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_TRUE(tkport::RenameOver(made, Path(name)));
    EXPECT_EQ(Read(name), "new");
  }
}

TEST_F(PortableFiles, RenameOverAFolderFails) {
  Write("file", "x");
  fs::create_directory(Path("folder"));
  fs::create_directory(Path("folder/inside"));
  EXPECT_FALSE(tkport::RenameOver(Path("file"), Path("folder")));
  EXPECT_EQ(Read("file"), "x");
}

// Started programs inherit none of the module's files.
TEST_F(PortableFiles, OpenedFilesAreNotInherited) {
  std::FILE* stream = tkport::OpenFile(Path("stream"), "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC);
  std::fclose(stream);
  const int descriptor = tkport::OpenDescriptor(Path("stream"), O_RDONLY, 0);
  ASSERT_GE(descriptor, 0);
  EXPECT_TRUE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC);
  close(descriptor);
  EXPECT_EQ(tkport::OpenFile(Path("missing/stream"), "wb"), nullptr);
  EXPECT_EQ(tkport::OpenDescriptor(Path("missing"), O_RDONLY, 0), -1);
}

TEST(PortableText, AnsiPathsBecomeUtf8) {
  EXPECT_EQ(tkport::AnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(tkport::AnsiToUtf8(""), "");
  EXPECT_EQ(tkport::AnsiToUtf8(nullptr), "");
}

}  // namespace
