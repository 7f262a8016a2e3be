// The registry stand-in on a real file: keys, typed values, the string limits,
// and the two roots kept apart.
#include "config/registry_key.h"

#include <gtest/gtest.h>

#include "config/registry_file.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::Exists;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Each test works on a registry file in its own temporary folder, through key objects bound to
// that file and to one of two roots. Key() binds an object without opening a key; ProgramKey()
// also opens the program key and creates it when missing, so tests about values mostly start
// there. A second key object on the same path plays a later start of the program and shows what
// reached the file. Where a test needs contents the setters would not produce, it writes the
// file's text itself and reads it through a key.
struct RegistryOnDisk {
  RegistryOnDisk() : path(folder.File("caldera/registry.ini")) {}
  RegistryKey Key(RegistryRoot root = RegistryRoot::kCurrentUser) const {
    RegistryKey key(files, path);
    key.SetRoot(root);
    return key;
  }
  RegistryKey ProgramKey() const {
    RegistryKey key = Key();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns a key.
    EXPECT_TRUE(key.OpenKey(kProgramRegistryKey, true));
    return key;
  }

  // Stays above path: members are initialised in declaration order, and the constructor asks
  // folder for the file's name.
  TempFolder folder;
  LinuxConfigFiles files;
  std::string path;
};

TEST(RegistryKeyTest, OpeningAMissingKeyFailsUntilItIsCreated) {
  RegistryOnDisk registry;
  RegistryKey key = registry.Key();
  EXPECT_FALSE(key.OpenKey(kProgramRegistryKey, false));
  EXPECT_EQ(key.lastError(), kRegErrorFileNotFound);
  EXPECT_FALSE(Exists(registry.path)) << "a failed open writes nothing";
  // Without an open key a read falls back to the caller's default, here 7, while a write is
  // refused.
  EXPECT_EQ(key.GetDwordValue("graphictip", 7), 7u);
  EXPECT_FALSE(key.SetDwordValue("graphictip", 1)) << "values need an existing key";

  EXPECT_TRUE(key.OpenKey("\\\\Software\\Velmora\\Caldera", true));
  EXPECT_EQ(key.subKey(), "Software\\Velmora\\Caldera");
  EXPECT_TRUE(registry.Key().OpenKey(kProgramRegistryKey, false));
  EXPECT_TRUE(registry.Key().OpenKey("software\\VELMORA", false)) << "parents exist, names ignore case";
  EXPECT_FALSE(registry.Key().OpenKey("Software\\Velmora\\Other", false));
  EXPECT_TRUE(registry.Key().OpenKey("", false));
}

TEST(RegistryKeyTest, DwordValuesPersistAcrossKeyObjects) {
  RegistryOnDisk registry;
  // The top bit is set, so the value comes back intact only if all 32 bits are kept as unsigned.
  // The key object is gone after this statement, so the reads below depend on the file.
  ASSERT_TRUE(registry.ProgramKey().SetDwordValue("AutorunCaldera", 0xDEADBEEF));
  RegistryKey later = registry.ProgramKey();
  EXPECT_EQ(later.GetValueType("AutorunCaldera"), kRegDword);
  EXPECT_EQ(later.GetDwordValue("AutorunCaldera", 0), 0xDEADBEEFu);
  EXPECT_EQ(later.GetDwordValue("autoruncaldera", 0), 0xDEADBEEFu);
  EXPECT_EQ(later.GetValueType("graphictip"), kRegNone);
  EXPECT_EQ(later.GetDwordValue("graphictip", 0), 0u);
  EXPECT_EQ(later.lastError(), kRegErrorFileNotFound);
}

TEST(RegistryKeyTest, StringsShorterThan255CharactersAreWritten) {
  RegistryOnDisk registry;
  RegistryKey key = registry.ProgramKey();
  const std::string longest(254, 'x');
  EXPECT_TRUE(key.SetStringValue("Path", longest));
  EXPECT_EQ(key.GetStringValue("Path", "default"), longest);
  const std::string before = ReadText(registry.path);
  EXPECT_FALSE(key.SetStringValue("Path", std::string(255, 'y')));
  EXPECT_FALSE(key.SetStringValue("Other", std::string(300, 'y')));
  EXPECT_EQ(ReadText(registry.path), before) << "a refused text leaves the store unchanged";
  // Characters count as UTF-16 code units: 127 emoji are 254 units, 128 are 256.
  std::string emoji;
  // Each emoji is 4 bytes of UTF-8 but 2 UTF-16 units, so the accepted text is 508 bytes long; a
  // limit counted in bytes would refuse it.
  for (int i = 0; i < 127; ++i) emoji += "\xF0\x9F\x94\xA5";
  EXPECT_TRUE(key.SetStringValue("Emoji", emoji));
  EXPECT_EQ(key.GetStringValue("Emoji", ""), emoji);
  EXPECT_FALSE(key.SetStringValue("Emoji", emoji + "\xF0\x9F\x94\xA5"));
  EXPECT_TRUE(key.SetStringValue("Chinese", "温度监测"));
  EXPECT_EQ(key.GetValueType("Chinese"), kRegSz);
  EXPECT_EQ(key.GetStringValue("Chinese", ""), "温度监测");
  // A lone 0xFF byte is not valid UTF-8, so it has no UTF-16 form to store.
  EXPECT_FALSE(key.SetStringValue("Broken", "\xff"));
}

TEST(RegistryKeyTest, StringReadsFollowTheTypeAndTheBufferLimit) {
  RegistryOnDisk registry;
  RegistryKey key = registry.ProgramKey();
  ASSERT_TRUE(key.SetDwordValue("Number", 5));
  EXPECT_EQ(key.GetStringValue("Number", "default"), "default");
  EXPECT_EQ(key.GetStringValue("Missing", "default"), "default");
  ASSERT_TRUE(key.SetStringValue("Text", "abc"));
  // "abc" is stored as three UTF-16 units and a terminator, 4 x 2 = 8 bytes, where a dword has 4.
  EXPECT_EQ(key.GetDwordValue("Text", 9), 9u) << "8 bytes are not a dword";

  // Values another writer left: sizes around the 1024-byte buffer, other string types.
  auto utf16 = [](const std::string& ascii) {
    std::string out;
    // The braces build a two-byte string, the character and then a zero, which is UTF-16 with the
    // low byte first. Parentheses would instead mean c copies of the zero byte.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  auto hex = [](const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
      out += "0123456789abcdef"[b >> 4];
      out += "0123456789abcdef"[b & 15];
    }
    return out;
  };
  const std::string fits = utf16(std::string(511, 'f')) + std::string(2, '\0');  // 1024 bytes
  // One character more gives 512 x 2 + 2 = 1026 bytes, two past the buffer, so the read yields the
  // default and reports more data.
  const std::string tooLong = utf16(std::string(512, 'g')) + std::string(2, '\0');
  // A list of strings: a terminator after each one and another to end the list, hence four zero
  // bytes at the end. A string read stops at the first terminator.
  const std::string multi = utf16("first") + std::string(2, '\0') + utf16("second") + std::string(4, '\0');
  const std::string expand = utf16("%HOME%/x") + std::string(2, '\0');
  // Replaces the file while key stays open, so the reads below pass only if they go back to the
  // file. The number before each colon is the value's type.
  WriteText(registry.path, "[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\nFits=1:" + hex(fits) + "\nTooLong=1:" +
                               hex(tooLong) + "\nMulti=7:" + hex(multi) + "\nExpand=2:" + hex(expand) + "\n");
  EXPECT_EQ(key.GetStringValue("Fits", ""), std::string(511, 'f'));
  EXPECT_EQ(key.GetStringValue("TooLong", "default"), "default");
  EXPECT_EQ(key.lastError(), kRegErrorMoreData);
  EXPECT_EQ(key.GetStringValue("Multi", ""), "first");
  EXPECT_EQ(key.GetStringValue("Expand", ""), "%HOME%/x");
}

TEST(RegistryKeyTest, TheTwoRootsAreKeptApart) {
  RegistryOnDisk registry;
  RegistryKey user = registry.Key(RegistryRoot::kCurrentUser);
  RegistryKey machine = registry.Key(RegistryRoot::kLocalMachine);
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  ASSERT_TRUE(user.OpenKey(run, true));
  EXPECT_FALSE(machine.OpenKey(run, false));
  ASSERT_TRUE(machine.OpenKey(run, true));
  ASSERT_TRUE(user.SetStringValue("Cool", "user"));
  ASSERT_TRUE(machine.SetStringValue("Cool", "machine"));
  EXPECT_EQ(user.GetStringValue("Cool", ""), "user");
  EXPECT_EQ(machine.GetStringValue("Cool", ""), "machine");
  EXPECT_TRUE(machine.DeleteValue("Cool"));
  EXPECT_EQ(user.GetStringValue("Cool", ""), "user");
  // The value is already gone from this root, so a second delete fails instead of passing
  // silently.
  EXPECT_FALSE(machine.DeleteValue("Cool"));
  EXPECT_EQ(machine.lastError(), kRegErrorFileNotFound);
}

TEST(RegistryKeyTest, ValueNamesWithLineBreakingCharactersRoundTrip) {
  RegistryOnDisk registry;
  RegistryKey key = registry.ProgramKey();
  // Written raw, these would be misread: "=" would end the name early, "[" would look like a
  // section, ";" like a comment, and the line break would split the entry.
  const std::string names[] = {"a=b", "[x]", ";comment", "100%", "line\nbreak", " spaced "};
  for (const std::string& name : names) ASSERT_TRUE(key.SetDwordValue(name, 42)) << name;
  RegistryKey later = registry.ProgramKey();
  for (const std::string& name : names) EXPECT_EQ(later.GetDwordValue(name, 0), 42u) << name;
}

TEST(RegistryKeyTest, UnreadableLinesAreKeptInACopyBeforeTheFirstRewrite) {
  RegistryOnDisk registry;
  // The dword's bytes are stored lowest first, so 01000000 reads as 1. The readable value must
  // survive beside the garbage line.
  const std::string damaged = "[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n@@garbage@@\n";
  WriteText(registry.path, damaged);
  RegistryKey key = registry.ProgramKey();
  EXPECT_EQ(key.GetDwordValue("graphictip", 0), 1u);
  ASSERT_TRUE(key.SetDwordValue("AutorunCaldera", 1));
  EXPECT_EQ(ReadText(registry.path + ".broken"), damaged);
  EXPECT_EQ(key.GetDwordValue("graphictip", 0), 1u);
}

// A store too large to read would otherwise fail every operation for good:
// "graphictip" would never be remembered. It is kept aside and rebuilt.
TEST(RegistryKeyTest, AStoreOverTheSizeBoundIsKeptAsideAndRebuilt) {
  RegistryOnDisk registry;
  const std::string huge(kRegMaxFileBytes + 1, ';');
  WriteText(registry.path, huge);
  RegistryKey key = registry.Key();
  EXPECT_FALSE(key.OpenKey(kProgramRegistryKey, false));
  EXPECT_EQ(key.GetDwordValue("graphictip", 0), 0u);
  // Opening with create is what gets past the oversized file; the plain open above just fails. The
  // copy checked below must still hold every original byte.
  ASSERT_TRUE(key.OpenKey(kProgramRegistryKey, true));
  ASSERT_TRUE(key.SetDwordValue("graphictip", 1));
  EXPECT_EQ(ReadText(registry.path + ".broken"), huge);
  EXPECT_LT(ReadText(registry.path).size(), size_t{200});
  EXPECT_EQ(registry.ProgramKey().GetDwordValue("graphictip", 0), 1u);
}

}  // namespace
}  // namespace caldera
