// The class library stand-in and the property-list helpers, where their behaviour is ours.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "MacUtils.h"
#include "UpdaterTestSupport.h"
#include "qorn/VFileSystem.h"
#include "qorn/VString.h"
#include "qorn/VValueBag.h"
#include "qorn/VXMLWriter.h"

using namespace updater_test;
using qorn::VFilePath;
using qorn::VString;

namespace {

// "%S" takes a pointer to a VString where "%s" takes a C string, and a conversion Printf does not
// know, here "%q", comes out as written instead of failing the call.
TEST(VStringPrintf, Conversions) {
  VString name("caller");
  VString text;
  text.Printf("%s,%d|%S|%04d|%ld|%u|%%|%q", "waitquit", -1, &name, 7, 123456789012L, 4000000000u);
  EXPECT_EQ(text.ToStdString(), "waitquit,-1|caller|0007|123456789012|4000000000|%|%q");
  // A null VString pointer prints as nothing. The empty result also shows that Printf replaces the
  // text of the call before rather than adding to it.
  text.Printf("%S", static_cast<const VString*>(nullptr));
  EXPECT_EQ(text.ToStdString(), "");
}

// The second argument of Format decides what becomes of a placeholder whose name the bag lacks:
// true keeps it as written, false drops it. A "{" that is not closed stays plain text.
TEST(VStringFormat, PlaceholdersFromTheBag) {
  qorn::VValueBag bag;
  bag.SetString("LogFilePath", "/l/x_1.txt");
  VString kept("See '{LogFilePath}' {Unknown} {");
  EXPECT_EQ(kept.Format(bag, true).ToStdString(), "See '/l/x_1.txt' {Unknown} {");
  VString dropped("{Unknown}x");
  EXPECT_EQ(dropped.Format(bag, false).ToStdString(), "x");
}

// The text must be a number from its first to its last character and fit 32 bits: 2147483647
// passes, 2147483648 fails instead of wrapping round. A leading space or trailing letters fail
// too.
TEST(VStringGetLong, WholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{"123", true, 123},  {"-1", true, -1},      {"+5", true, 5},          {"2147483647", true, 2147483647},
               {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"", false, 0}, {"-", false, 0},
               {"12abc", false, 0}, {" 1", false, 0},      {"0x10", false, 0},       {"99999999999999999999", false, 0}};
  for (const auto& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(VString(c.text).GetLong(&value), c.ok) << c.text;
    // On failure only the return value counts; what GetLong leaves in the number is not checked.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(VStringUTF16, RoundTrip) {
  // "Zürich " takes seven UTF-16 units, since ü is one unit though two bytes in UTF-8. With two
  // for the emoji that makes nine.
  VString text("Zürich \xF0\x9F\x98\x80");
  std::u16string units = text.ToUTF16();
  EXPECT_EQ(units.size(), 9u);  // the emoji is a surrogate pair
  EXPECT_EQ(VString::FromUTF16(units), text);
}

// The ending slash tells a folder from a file. FromPosix drops "." and doubled slashes and lets
// ".." cancel the name before it, so "/A/./B/../App.app" becomes "/A/App.app".
TEST(VFilePathTest, FoldersFilesAndNames) {
  VFilePath file = VFilePath::FromPosix("/A/./B/../App.app");
  EXPECT_TRUE(file.IsFile());
  EXPECT_EQ(file.GetPath(), "/A/App.app");
  EXPECT_EQ(file.AsFolder().GetPath(), "/A/App.app/");
  EXPECT_EQ(file.GetNameWithoutExtension(), "App");
  EXPECT_EQ(file.GetExtension(), "app");
  // WithName replaces the last name and keeps the path a folder; ToRelative adds names below it,
  // and without an ending slash the result is a file.
  EXPECT_EQ(file.AsFolder().WithName("App_old0001").GetPath(), "/A/App_old0001/");
  EXPECT_EQ(file.AsFolder().ToRelative("Contents/Database/x.TKlink").GetPath(), "/A/App.app/Contents/Database/x.TKlink");
  EXPECT_EQ(VFilePath::FromPosix("//A//B/").GetPath(), "/A/B/");
  // The root keeps its slash, even when ".." leads to it and the text given had no slash at its
  // end.
  EXPECT_EQ(VFilePath::FromPosix("/A/..").GetPath(), "/");
  EXPECT_TRUE(VFilePath::FromPosix("").IsEmpty());
  EXPECT_TRUE(VFilePath::FromPosix("/A/App.app/Contents/").IsSameOrInside(VFilePath::FromPosix("/A/App.app/")));
  // Sharing the first letters is not enough to be inside: "App.apple" begins with "App.app" but is
  // another name.
  EXPECT_FALSE(VFilePath::FromPosix("/A/App.apple/").IsSameOrInside(VFilePath::FromPosix("/A/App.app/")));
}

// The expected text is only the start of the result, as the hash after "~" is not spelled out. The
// tail takes nine bytes with its "~": room 10 leaves one byte, "A", and room 12 leaves three, of
// which one two-byte é fits whole.
TEST(NameWithinTest, ShortenedOnlyWhenLongerAndNeverInsideACharacter) {
  struct Case {
    std::string name;
    size_t room;
    std::string expected;
  } cases[] = {{"App", 3, "App"},
               {"Application", 10, "A~"},  // the start, then the hash
               {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", 12, "\u00E9~"},  // one é, not one and a half
               {"xyz", 5, "xyz"}};
  for (const Case& c : cases) {
    const std::string shortened = qorn::NameWithin(c.name, c.room);
    EXPECT_LE(shortened.size(), c.room) << c.name;
    EXPECT_EQ(shortened.substr(0, c.expected.size()), c.expected) << c.name;
    // The same name must shorten alike in later calls, or two runs would disagree on a file they
    // share by name, such as the lock file beside the application.
    EXPECT_EQ(shortened, qorn::NameWithin(c.name, c.room)) << c.name;
  }
  // The two names differ only in byte 301, far behind the part that is kept, so the hash has to
  // cover the whole name to tell them apart.
  EXPECT_NE(qorn::NameWithin(std::string(300, 'a') + "1", 255), qorn::NameWithin(std::string(300, 'a') + "2", 255));
}

TEST(ResolvePathIgnoringCaseTest, FindsTheFileWhateverItsCase) {
  TempDir dir;
  WriteFile(dir / "B.app/Contents/Info.plist", "x");
  EXPECT_EQ(qorn::ResolvePathIgnoringCase(VFilePath::FromPosix(dir / "B.app/contents/info.PLIST")).GetPath(),
            dir / "B.app/Contents/Info.plist");
  // Where nothing matches in any case, the path comes back unchanged, so a caller gets the name it
  // asked for and not an empty path.
  VFilePath missing = VFilePath::FromPosix(dir / "B.app/Contents/none.plist");
  EXPECT_EQ(qorn::ResolvePathIgnoringCase(missing), missing);
}

TEST(MoveToTrash, NamesDoNotCollideAndInfoRecordsThePath) {
  TempDir dir;
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  // The same path is trashed twice, with "0" and then "1" in its file, so the contents tell which
  // copy got which name in the trash.
  for (int i = 0; i < 2; ++i) {
    WriteFile(dir / "Old app.app/file", std::to_string(i));
    ASSERT_EQ(qorn::VFolder(VFilePath::FolderFromPosix(dir / "Old app.app")).MoveToTrash(), qorn::VE_OK);
  }
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ReadFile(dir / "data/Trash/files/Old app.app/file"), "0");
  EXPECT_EQ(ReadFile(dir / "data/Trash/files/Old app.app 2/file"), "1");
  // The information file follows the name in the trash, with its " 2", while its Path line holds
  // the place the folder came from, with the space escaped as %20. The comparison stops before
  // DeletionDate, which changes from run to run.
  std::string info = ReadFile(dir / "data/Trash/info/Old app.app 2.trashinfo");
  EXPECT_EQ(info.substr(0, info.find("DeletionDate=")),
            "[Trash Info]\nPath=" + dir.path() + "/Old%20app.app\n");
  EXPECT_FALSE(Exists(dir / "Old app.app"));
}

// A rename cannot cross file systems, so this move has to copy the tree and then delete the
// source. Without two different devices the test would only repeat the rename, hence the skip.
TEST(MoveToTrash, AcrossDevicesCopiesThenDeletes) {
  struct stat tmp, shm;
  TempDir dir;
  if (stat(dir.path().c_str(), &tmp) != 0 || stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // The process id keeps test processes that run at the same time out of one another's trash.
  std::string home = "/dev/shm/tkupd_trash_" + std::to_string(getpid());
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  WriteFile(dir / "App.app/Contents/x", "data");
  symlink("x", (dir / "App.app/Contents/link").c_str());
  // Taken before the move, since the source is gone afterwards.
  TreeSnapshot before = Snapshot(dir / "App.app");
  EXPECT_EQ(qorn::VFolder(VFilePath::FolderFromPosix(dir / "App.app")).MoveToTrash(), qorn::VE_OK);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Snapshot(home + "/Trash/files/App.app"), before);
  EXPECT_FALSE(Exists(dir / "App.app"));
  // This trash lies outside the temporary folder, so it has to be removed separately.
  std::filesystem::remove_all(home);
}

// A folder copy walks the source while others may change it: an item replaced by a link between
// the walk's look at it and its reading (here from the copy's step hook, which runs in between)
// is not followed into what the link leads to.
TEST(FolderCopy, AnItemReplacedByALinkMeanwhileIsNotFollowed) {
  struct Case {
    const char* item;  // in the source, replaced by a link to the same kind of item outside it
    bool folder;
  };
  for (const Case& c : {Case{"sub", true}, Case{"file", false}}) {
    SCOPED_TRACE(c.item);
    TempDir dir;
    WriteFile(dir / "outside/secret", "secret");
    WriteFile(dir / "src/sub/inner", "inner");
    WriteFile(dir / "src/file", "file");
    const std::string item = dir / (std::string("src/") + c.item);
    // The link leads to the same kind of item as the one it replaces. A folder swapped for a link
    // to a file would fail for its kind alone and prove nothing about following links.
    const std::string target = c.folder ? dir / "outside" : dir / "outside/secret";
    // The hook is given the path an item will have in the copy. It acts on the one item of this
    // case and returns VE_OK, so the copy goes on to read what has just been swapped.
    const qorn::CopyStepHook swap = [&](const VFilePath& destination) {
      // Compared without the ending slash, so that the folder "sub" and the file "file" match in
      // the same way.
      if (destination.GetPathNoSlash() == dir / (std::string("copy/") + c.item)) {
        // symlink fails on a name that exists, so the item has to go first.
        std::filesystem::remove_all(item);
        EXPECT_EQ(symlink(target.c_str(), item.c_str()), 0);
      }
      return qorn::VE_OK;
    };
    qorn::FileSystemFailure failure;
    EXPECT_EQ(qorn::VFolder(VFilePath::FolderFromPosix(dir / "src"))
                  .CopyTo(VFilePath::FolderFromPosix(dir / "copy"), 0, swap, &failure),
              qorn::VE_FS_CANNOT_COPY);
    // EAGAIN marks an item that changed during the copy, as distinct from one that could not be
    // read.
    EXPECT_EQ(failure.systemError, EAGAIN);
    EXPECT_FALSE(Exists(dir / "copy/sub/secret"));
    // In the folder case "copy/file" may rightly exist with its own text, so the contents are
    // checked and not just the name.
    EXPECT_FALSE(Exists(dir / "copy/file") && ReadFile(dir / "copy/file") == "secret");
  }
}

// A copy made by root of another user's file keeps no set-user-ID or set-group-ID bit (the
// user's program would run as root); a copy with the file's own owner and group keeps them.
TEST(FileCopy, SetIdBitsOnlyWhereTheOwnerStays) {
  if (geteuid() != 0) GTEST_SKIP() << "making files of other owners needs root";
  struct Case {
    uid_t owner;
    gid_t group;
    mode_t copied;  // the copy's mode for a file of mode 06755
  };
  // The copy belongs to root, 0:0, and the two bits are judged separately. A file of 12345:0 loses
  // only set-user-ID (04000), so 06755 becomes 02755; one of 0:12345 loses only set-group-ID
  // (02000) and becomes 04755.
  for (const Case& c : {Case{0, 0, 06755}, Case{12345, 0, 02755}, Case{0, 12345, 04755},
                        Case{12345, 12345, 0755}}) {
    SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.group));
    TempDir dir;
    WriteFile(dir / "src/tool", "#!/bin/sh\n");
    ASSERT_EQ(chown((dir / "src/tool").c_str(), c.owner, c.group), 0);
    // The mode is set after the owner because chown clears the set-ID bits of an executable file.
    // In the other order the source would have none to lose.
    ASSERT_EQ(chmod((dir / "src/tool").c_str(), 06755), 0);
    ASSERT_EQ(qorn::VFolder(VFilePath::FolderFromPosix(dir / "src"))
                  .CopyTo(VFilePath::FolderFromPosix(dir / "copy"), 0),
              qorn::VE_OK);
    struct stat st;
    ASSERT_EQ(stat((dir / "copy/tool").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission and set-ID bits.
    EXPECT_EQ(st.st_mode & 07777, c.copied);
  }
}

// A file with holes (a disk image, a preallocated database) keeps its holes in the copy: copied
// whole, a file of 16 MB that takes a few blocks would fill as much of the disk that receives
// the copy, and an update that fits would fail on a small volume.
TEST(FileCopy, HolesStayHoles) {
  struct Case {
    const char* name;
    std::vector<std::pair<off_t, std::string>> writes;  // data at offsets, the rest holes
    off_t length;
  };
  const off_t mb = 1 << 20;
  // The holes lie in the middle, at the start and over the whole file. In the second case the four
  // bytes of "tail" end exactly at the length, so the copy must also end on data.
  const Case cases[] = {
      {"data between holes", {{0, "head"}, {8 * mb, "middle"}}, 16 * mb},
      {"hole at the start, data at the end", {{16 * mb, "tail"}}, 16 * mb + 4},
      {"only a hole", {}, 16 * mb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir / "src/sparse";
    WriteFile(source, "");
    {
      const int fd = open(source.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      for (const auto& [offset, text] : c.writes)
        ASSERT_EQ(pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
      // pwrite beyond the end leaves a hole before the data; ftruncate adds the one after it by
      // extending the file without writing.
      ASSERT_EQ(ftruncate(fd, c.length), 0);
      close(fd);
    }
    struct stat src, copy;
    ASSERT_EQ(stat(source.c_str(), &src), 0);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. If the
    // source itself takes more than 1 MB, its holes were filled on writing and the copy could show
    // nothing.
    if (src.st_blocks * 512 > mb) GTEST_SKIP() << "this file system keeps no holes";
    ASSERT_EQ(qorn::VFolder(VFilePath::FolderFromPosix(dir / "src"))
                  .CopyTo(VFilePath::FolderFromPosix(dir / "copy"), 0),
              qorn::VE_OK);
    ASSERT_EQ(stat((dir / "copy/sparse").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, c.length);
    // A bound instead of the source's own block count, since a file system may allocate somewhat
    // differently for the copy. 1 MB is still far below the 16 MB of a filled one.
    EXPECT_LE(copy.st_blocks * 512, mb);
    // EXPECT_TRUE around the comparison keeps a failure from printing 16 MB of zeros, as EXPECT_EQ
    // would.
    EXPECT_TRUE(ReadFile(dir / "copy/sparse") == ReadFile(source));
  }
}

// LoadInfoPlist takes the bundle's folder and finds the list inside it. The caller gives the list
// back with CloseInfoPList and releases the keys it created itself.
TEST(MacUtilsTest, ExecutableNameFromPropertyList) {
  TempDir dir;
  BundleSpec layout = Version("v1");
  layout.executable = "Zürich App";
  MakeBundle(dir / "A.app", layout);
  CFPropertyListRef list = MacUtils::LoadInfoPlist(VFilePath::FolderFromPosix(dir / "A.app"));
  ASSERT_NE(list, nullptr);
  CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "CFBundleExecutable", kCFStringEncodingUTF8);
  VString name;
  EXPECT_TRUE(MacUtils::GetKeyValueFromBundle(list, key, name));
  EXPECT_EQ(name.ToStdString(), "Zürich App");
  CFStringRef other = CFStringCreateWithCString(kCFAllocatorDefault, "Missing", kCFStringEncodingUTF8);
  // A key the list lacks gives false, not an empty name reported as found.
  EXPECT_FALSE(MacUtils::GetKeyValueFromBundle(list, other, name));
  CFRelease(other);
  CFRelease(key);
  MacUtils::CloseInfoPList(list);
}

// 499 bytes is the longest text accepted. One more is refused outright, because a name cut short
// would point to another executable or to none.
TEST(MacUtilsTest, TextLongerThanTheBufferIsRefused) {
  TempDir dir;
  for (size_t length : {499u, 500u}) {
    BundleSpec layout = Version("v1");
    layout.executable = std::string(length, 'x');
    // Clears the bundle of the round before, so that the list read is the one just made.
    std::filesystem::remove_all(dir / "A.app");
    MakeBundle(dir / "A.app", layout);
    CFPropertyListRef list = MacUtils::LoadInfoPlist(VFilePath::FolderFromPosix(dir / "A.app"));
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "CFBundleExecutable", kCFStringEncodingUTF8);
    VString name;
    EXPECT_EQ(MacUtils::GetKeyValueFromBundle(list, key, name), length == 499u) << length;
    CFRelease(key);
    MacUtils::CloseInfoPList(list);
  }
}

// A missing list and one that does not parse both give null, so callers have a single failure to
// test for and nothing to close.
TEST(MacUtilsTest, MissingOrBrokenPropertyList) {
  TempDir dir;
  EXPECT_EQ(MacUtils::LoadInfoPlist(VFilePath::FolderFromPosix(dir / "None.app")), nullptr);
  WriteFile(dir / "B.app/Contents/Info.plist", "<plist><dict><key>unterminated");
  EXPECT_EQ(MacUtils::LoadInfoPlist(VFilePath::FolderFromPosix(dir / "B.app")), nullptr);
}

}  // namespace

// The bag file is written through a temporary name the process id makes known. A link or a
// file planted at that name is replaced, not written through: the link's target and the
// planted file's other names keep their contents.
TEST(WriteBagToFileInXML, APlantedTemporaryIsNotWrittenThrough) {
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
    TempDir dir;
    WriteFile(dir / "outside/victim", "victim");
    // This has to match the name the writer makes: a dot, the file's name, ".tmp" and the process
    // id. If the writer chose another, the planted item would stay and the last check of this test
    // would fail.
    const std::string temp = dir / (".link.xml.tmp" + std::to_string(getpid()));
    const std::string victim = dir / "outside/victim";
    ASSERT_EQ(hardLink ? link(victim.c_str(), temp.c_str()) : symlink(victim.c_str(), temp.c_str()), 0);
    qorn::VValueBag bag;
    bag.SetString("name", "value");
    EXPECT_EQ(qorn::WriteBagToFileInXML(bag, "shortcut", VFilePath::FromPosix(dir / "link.xml"), false),
              qorn::VE_OK);
    // Both kinds matter: opening the temporary for writing would reach the victim through the
    // symbolic link by its path and through the hard link as the same file.
    EXPECT_EQ(ReadFile(victim), "victim");
    EXPECT_NE(ReadFile(dir / "link.xml").find("name=\"value\""), std::string::npos);
    EXPECT_FALSE(Exists(temp));
  }
}

// What XML 1.0 cannot carry fails the write: the file keeps what it held and the error says
// which value it was. What it can carry is written as references and markup-safe text.
TEST(WriteBagToFileInXML, ValuesXMLCannotCarryAreRefusedNotDropped) {
  struct Case {
    const char* name;
    std::string value;
    bool written;
    const char* attribute;  // as written, when written
  };
  // The zero case gives its length because a C string would end at the zero, and "a\x1b" stands
  // apart from "b" because b would be read as another hex digit. Tab and line ends are expected as
  // references: a parser turns bare ones in an attribute into spaces.
  const Case cases[] = {
      {"zero", std::string("a\0b", 3), false, nullptr},
      {"escape", "a\x1b" "b", false, nullptr},
      {"U+FFFF", "a\xEF\xBF\xBF", false, nullptr},
      {"U+FFFE", "a\xEF\xBF\xBE", false, nullptr},
      {"not UTF-8", "caf\xE9", false, nullptr},
      {"encoded surrogate", "\xED\xA0\x80", false, nullptr},
      {"line ends and tab", "a\tb\r\nc", true, "a&#9;b&#13;&#10;c"},
      {"markup and quotes", "<a & \"b\" 'c'>", true, "&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;"},
      {"beyond ASCII", "Soci\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", true, "Soci\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "link.xml";
    WriteFile(file, "<before/>");
    qorn::VValueBag bag;
    bag.SetString("value", c.value);
    // Installed before the write, so that the error it raises is collected here and can be read
    // below.
    qorn::StErrorContextInstaller context(false, true);
    const qorn::VError result = qorn::WriteBagToFileInXML(bag, "shortcut", VFilePath::FromPosix(file), false);
    if (c.written) {
      EXPECT_EQ(result, qorn::VE_OK);
      EXPECT_EQ(ReadFile(file), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<shortcut value=\"") +
                                    c.attribute + "\"/>\n");
    } else {
      EXPECT_EQ(result, qorn::VE_XML_CANNOT_WRITE_FILE);
      EXPECT_EQ(ReadFile(file), "<before/>");
      // An ASSERT, because back() on an empty stack would be undefined.
      ASSERT_EQ(context.GetContext()->GetErrorStack().size(), 1u);
      std::string reason;
      context.GetContext()->GetErrorStack().back()->GetBag().GetString("reason", reason);
      EXPECT_EQ(reason, "the value of 'value' holds a character that XML cannot carry");
    }
    // Written or refused, no temporary file may stay beside the target. ListFolder shows names
    // that begin with a dot, so one left behind would appear.
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"link.xml"});
  }
}
