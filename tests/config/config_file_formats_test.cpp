// What the store accepts as a settings file: any declared encoding, and what
// becomes of files it cannot read (kept beside the rebuilt file, never lost).
#include <gtest/gtest.h>

#include "config/config_store.h"
#include "config/settings_xml.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::Exists;
using testing::Fixture;
using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;
using testing::WriteText;

// These tests place chosen bytes at the settings path, open a store on them, and compare the file
// before and after the first change. Opening and reading leave the bytes alone; the first SetValue
// is what rewrites the file as UTF-8 or, for unreadable bytes, copies them to a ".broken" name and
// builds a new document. The last two tests call the XML functions directly, without a store, to
// pin the attribute bound and the layout of the printed text.
class EncodingTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EncodingTest, ReadsTheDeclaredEncodingAndRewritesAsUtf8) {
  const std::string original = Fixture(std::string("encodings/") + GetParam());
  // Stops here if the fixture is missing or empty, as the comparisons below would otherwise run on
  // no input.
  ASSERT_FALSE(original.empty());
  TempFolder folder;
  WriteText(folder.File("config/caldera.xml"), original);
  StoreOnDisk disk(folder);
  // Only the GB18030 fixture carries this extra character, which GBK and GB2312 cannot encode.
  const std::string extra = std::string(GetParam()) == "gb18030.xml" ? "㐀" : "";
  const std::string path = "/home/用户/警报声" + extra + ".wav";
  EXPECT_EQ(disk.store.GetString("MusicSet", "MusicPath"), path);
  EXPECT_TRUE(disk.store.GetBool("MusicSet", "OpenVoice"));
  EXPECT_EQ(disk.store.GetInt("Set", "XPosition"), 120);
  EXPECT_EQ(ReadText(disk.path), original) << "reading alone must not rewrite";

  // The first real change triggers the rewrite, which has to convert the values already read as
  // well as add the new one.
  ASSERT_TRUE(disk.store.SetValue("Set", "YPosition", "7"));
  const std::string rewritten = ReadText(disk.path);
  // rfind with position 0 can match only at the start, so a byte order mark left before the
  // declaration would fail here.
  EXPECT_EQ(rewritten.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << rewritten;
  EXPECT_NE(rewritten.find("MusicPath=\"" + path + "\""), std::string::npos) << rewritten;
  EXPECT_FALSE(Exists(disk.path + ".broken"));
}

INSTANTIATE_TEST_SUITE_P(Files, EncodingTest,
                         ::testing::Values("utf8_bom.xml", "utf16le_bom.xml", "utf16be_bom.xml", "gbk.xml",
                                           "gb2312.xml", "gb18030.xml"));

// The bytes are a std::string and not a char pointer because one row contains zero bytes.
struct UnreadableCase {
  const char* name;
  std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of a dump
// of the object.
void PrintTo(const UnreadableCase& row, std::ostream* out) { *out << row.name; }

// A section element carrying count attributes named <prefix>0, <prefix>1, ...
std::string ManyAttributes(const std::string& prefix, int count) {
  // With prefix "a" and count 2 the result is <Caldera><Set a0="u0" a1="u1"/></Caldera>.
  std::string text = "<Caldera><Set";
  for (int i = 0; i < count; ++i) text += " " + prefix + std::to_string(i) + "=\"u" + std::to_string(i) + "\"";
  return text + "/></Caldera>";
}

// The Garbage row passes its length explicitly, since a string built from a char pointer would
// stop at the leading zero byte. In EntityExpansion, a is 10 characters and the next three
// entities repeat the one before 8 times, so d would grow to 10 * 8 * 8 * 8 = 5120. TooLarge
// passes the size bound by the length of its markup, as the spaces alone fill it. Namespace
// declarations get their own row because libxml2 keeps them apart from ordinary attributes.
std::vector<UnreadableCase> UnreadableFiles() {
  return {
      {"Truncated", "<?xml version=\"1.0\"?>\n<Caldera>\n  <Set XPosition=\"1"},
      {"Empty", ""},
      {"Garbage", std::string("\x00\x01\xff\xfe garbage", 13)},
      {"WrongRoot", "<?xml version=\"1.0\"?><Settings><Set XPosition=\"1\"/></Settings>"},
      {"TwoRoots", "<Caldera/><Caldera/>"},
      {"UndeclaredEncoding", "<?xml version=\"1.0\" encoding=\"NO-SUCH-CHARSET\"?><Caldera><Set A=\"1\"/></Caldera>"},
      {"ExternalEntity",
       "<?xml version=\"1.0\"?><!DOCTYPE Caldera [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
       "<Caldera><Set XPosition=\"&x;\"/></Caldera>"},
      {"EntityExpansion",
       "<?xml version=\"1.0\"?><!DOCTYPE Caldera [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
       "<Caldera><Set XPosition=\"&d;\"/></Caldera>"},
      {"ExternalDtd", "<?xml version=\"1.0\"?><!DOCTYPE Caldera SYSTEM \"http://192.0.2.1/x.dtd\"><Caldera/>"},
      {"TooLarge", "<Caldera><Set XPosition=\"1\"/>" + std::string(kMaxSettingsFileBytes, ' ') + "</Caldera>"},
      {"TooManyAttributes", ManyAttributes("a", kMaxSettingsAttributesPerElement + 1)},
      {"TooManyNamespaces", ManyAttributes("xmlns:n", kMaxSettingsAttributesPerElement + 1)},
  };
}

class UnreadableFileTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFileTest, ActsAsEmptyAndIsKeptBesideTheRebuiltFile) {
  TempFolder folder;
  WriteText(folder.File("config/caldera.xml"), GetParam().bytes);
  StoreOnDisk disk(folder);
  // An unreadable document answers like an empty one, and the read itself raises no message.
  EXPECT_EQ(disk.store.GetString("Set", "XPosition"), "");
  EXPECT_EQ(ReadText(disk.path), GetParam().bytes) << "loading alone must not replace the file";
  EXPECT_EQ(disk.messages, "");

  // This change replaces the file, so the old bytes must have been copied to ".broken" by the time
  // it returns.
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "9"));
  EXPECT_EQ(ReadText(disk.path + ".broken"), GetParam().bytes);
  // A second store parses the rebuilt file from disk, which shows that the value did not stay only
  // in memory.
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetInt("Set", "XPosition"), 9);
  // Only the first rewrite keeps a copy.
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "10"));
  EXPECT_FALSE(Exists(disk.path + ".broken.1"));
}

// The generator turns the row name into part of the test name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest, ::testing::ValuesIn(UnreadableFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// With ".broken" taken, the copy goes to ".broken.1", and both old texts survive.
TEST(UnreadableFileTest, AnEarlierCopyIsNeverOverwritten) {
  TempFolder folder;
  WriteText(folder.File("config/caldera.xml.broken"), "first broken file");
  WriteText(folder.File("config/caldera.xml"), "<Caldera>second");
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "1"));
  EXPECT_EQ(ReadText(disk.path + ".broken"), "first broken file");
  EXPECT_EQ(ReadText(disk.path + ".broken.1"), "<Caldera>second");
}

TEST(UnreadableFileTest, AFileBrokenByHandWhileRunningIsKeptBeforeTheNextWrite) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "1"));
  // Changes the file behind the store's back, while the store still holds XPosition in memory.
  WriteText(disk.path, "<Caldera><Set");
  ASSERT_TRUE(disk.store.SetValue("Set", "YPosition", "2"));
  EXPECT_EQ(ReadText(disk.path + ".broken"), "<Caldera><Set");
  StoreOnDisk reread(folder);
  // XPosition comes from the store's memory, since the damaged file no longer had it.
  EXPECT_EQ(reread.store.GetInt("Set", "XPosition"), 1);
  EXPECT_EQ(reread.store.GetInt("Set", "YPosition"), 2);
}

TEST(SettingsXmlTest, AnElementAtTheAttributeBoundIsRead) {
  // Exactly the bound is accepted, while the rows above with one attribute more are refused, so
  // the limit is inclusive.
  XmlDocument doc = ParseSettingsXml(ManyAttributes("a", kMaxSettingsAttributesPerElement));
  ASSERT_TRUE(doc);
  xmlNode* set = FindChildElement(*FindRootElement(*doc, kConfigRootName), "Set");
  ASSERT_NE(set, nullptr);
  // Indexes start at 0, so the last attribute is numbered one below the count. Reading it shows
  // that the list was not cut short.
  const int last = kMaxSettingsAttributesPerElement - 1;
  EXPECT_EQ(AttributeText(*set, "a" + std::to_string(last)), "u" + std::to_string(last));
}

// Blank lines and odd indentation are normalised to two spaces, but the comment before the root,
// the element order and the attribute order (z before a) stay. The declaration gains the UTF-8
// encoding.
TEST(SettingsXmlTest, CommentsAndOrderSurviveARewrite) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!-- kept -->\n<Caldera>\n\n   <B z=\"1\" a=\"2\"/>\n <A/>\n</Caldera>\n";
  XmlDocument doc = ParseSettingsXml(text);
  ASSERT_TRUE(doc);
  EXPECT_EQ(PrettyPrintSettingsXml(*doc).value(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept -->\n<Caldera>\n  <B z=\"1\" a=\"2\"/>\n  <A/>\n"
            "</Caldera>\n");
}

}  // namespace
}  // namespace caldera
