// What Windows reads of each program besides its dialog, read back out of the .res file that the
// exe holds byte for byte (the cross build's identity test): the manifest parsed as XML, the
// version record field by field, and the icons decoded by Qt's ICO reader and compared with the
// desktop's PNGs of the same drawing.
#include "winport/user/resources.h"
#include "support/file_bytes.h"
#include "support/little_endian.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const WORD iconType = 3, groupIconType = 14, versionType = 16, manifestType = 24;

struct ProgramResources {
  const char* program;
  const char* res;
  const char* description;
};

void PrintTo(const ProgramResources& row, std::ostream* out) { *out << row.program; }

const ProgramResources programs[] = {
    {"stackle", STACKLE_RES, "Stackle: stacks numbered BMP frames into one tall BMP"},
    {"kinetro", KINETRO_RES, "Kinetro: writes numbered BMP frames as an AVI movie and plays it"},
};

class ProgramResource : public testing::TestWithParam<ProgramResources> {
 protected:
  void SetUp() override {
    res = ReadBytes(GetParam().res);
    std::vector<winport::ResourceEntry> entries;
    ASSERT_TRUE(winport::ReadResourceFile(res.data(), res.size(), entries));
    for (const winport::ResourceEntry& entry : entries) {
      ASSERT_TRUE(entry.type.isOrdinal && entry.name.isOrdinal);
      found[{entry.type.ordinal, entry.name.ordinal}] = Bytes(entry.data, entry.data + entry.size);
    }
  }
  const Bytes& Entry(WORD type, WORD name) {
    static const Bytes none;
    auto at = found.find({type, name});
    EXPECT_NE(at, found.end()) << "no resource of type " << type << " named " << name;
    return at != found.end() ? at->second : none;
  }

  Bytes res;
  std::map<std::pair<WORD, WORD>, Bytes> found;
};

// The text of every element of the manifest by its local name, and its attributes; the reader
// fails on anything that is not well-formed XML.
TEST_P(ProgramResource, TheManifestIsWellFormedAndAsksForWhatTheProgramNeeds) {
  const Bytes& manifest = Entry(manifestType, 1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  QXmlStreamReader xml(QByteArray(reinterpret_cast<const char*>(manifest.data()),
                                  static_cast<qsizetype>(manifest.size())));
  std::map<std::string, std::string> settings;
  bool commonControls6 = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    std::string name = xml.name().toString().toStdString();
    QXmlStreamAttributes attributes = xml.attributes();
    if (name == "assemblyIdentity" &&
        attributes.value("name") == QLatin1String("Microsoft.Windows.Common-Controls")) {
      commonControls6 = attributes.value("version") == QLatin1String("6.0.0.0") &&
                        attributes.value("processorArchitecture") == QLatin1String("x86") &&
                        attributes.value("publicKeyToken") == QLatin1String("6595b64144ccf1df");
    }
    if (name == "activeCodePage" || name == "longPathAware" || name == "dpiAwareness" ||
        name == "dpiAware") {
      settings[name] = xml.readElementText().toStdString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(commonControls6);
  EXPECT_EQ(settings, (std::map<std::string, std::string>{{"activeCodePage", "UTF-8"},
                                                          {"dpiAware", "true/pm"},
                                                          {"dpiAwareness", "PerMonitorV2"},
                                                          {"longPathAware", "true"}}));
}

// One node of a version record: wLength, wValueLength, wType, the key in UTF-16, padding to a
// DWORD, the value, padding, then its children up to wLength.
struct VersionNode {
  std::string key;
  size_t valueAt = 0, valueLength = 0;  // in bytes
  bool text = false;
  std::vector<VersionNode> children;
};

size_t Aligned(size_t at) { return (at + 3) & ~size_t(3); }

bool ReadVersionNode(const Bytes& bytes, size_t at, size_t end, VersionNode& node) {
  if (at + 6 > end) return false;
  size_t length = Get16(bytes, at), valueLength = Get16(bytes, at + 2);
  node.text = Get16(bytes, at + 4) == 1;
  if (length < 6 || at + length > end) return false;
  size_t key = at + 6;
  for (; key + 1 < at + length && Get16(bytes, key) != 0; key += 2) node.key += char(bytes[key]);
  node.valueAt = Aligned(key + 2);
  node.valueLength = node.text ? valueLength * 2 : valueLength;
  size_t child = Aligned(node.valueAt + node.valueLength);
  while (child < at + length) {
    VersionNode next;
    if (!ReadVersionNode(bytes, child, at + length, next)) return false;
    child = Aligned(child + Get16(bytes, child));
    node.children.push_back(next);
  }
  return true;
}

std::string TextOf(const Bytes& bytes, const VersionNode& node) {
  std::string text;
  for (size_t at = node.valueAt; at + 1 < node.valueAt + node.valueLength; at += 2) {
    if (Get16(bytes, at) != 0) text += char(bytes[at]);
  }
  return text;
}

TEST_P(ProgramResource, TheVersionNamesTheProgramItsVersionAndItsLicence) {
  const Bytes& version = Entry(versionType, 1);
  VersionNode root;
  ASSERT_TRUE(ReadVersionNode(version, 0, version.size(), root));
  ASSERT_EQ(root.key, "VS_VERSION_INFO");
  ASSERT_EQ(root.valueLength, 52u);  // VS_FIXEDFILEINFO
  size_t fixed = root.valueAt;
  EXPECT_EQ(Get32(version, fixed), 0xFEEF04BDu);
  const uint32_t high = PROJECT_VERSION_MAJOR << 16 | PROJECT_VERSION_MINOR;
  const uint32_t low = PROJECT_VERSION_PATCH << 16;
  for (size_t field : {8u, 16u}) {  // the file's version, then the product's
    EXPECT_EQ(Get32(version, fixed + field), high);
    EXPECT_EQ(Get32(version, fixed + field + 4), low);
  }
  EXPECT_EQ(Get32(version, fixed + 32), 0x00040004u);  // VOS_NT_WINDOWS32
  EXPECT_EQ(Get32(version, fixed + 36), 1u);           // VFT_APP
  std::map<std::string, std::string> strings;
  for (const VersionNode& block : root.children) {
    if (block.key != "StringFileInfo") continue;
    for (const VersionNode& table : block.children) {
      EXPECT_EQ(table.key, "040904B0");
      for (const VersionNode& value : table.children) strings[value.key] = TextOf(version, value);
    }
  }
  const std::string name = GetParam().program;
  const std::string title = std::string(1, char(name[0] - 'a' + 'A')) + name.substr(1);
  EXPECT_EQ(strings, (std::map<std::string, std::string>{
                         {"FileDescription", GetParam().description},
                         {"FileVersion", PROJECT_VERSION},
                         {"InternalName", title},
                         {"LegalCopyright", "MIT License"},
                         {"OriginalFilename", name + ".exe"},
                         {"ProductName", title},
                         {"ProductVersion", PROJECT_VERSION}}));
}

// The group names each image by its size; each image, put back into an .ico file, decodes to
// the desktop's PNG of that size pixel for pixel (premultiplied: a clear pixel has no colour).
TEST_P(ProgramResource, TheIconHoldsTheDesktopsDrawingAtFourSizes) {
  const Bytes& group = Entry(groupIconType, 1);
  ASSERT_GE(group.size(), 6u);
  ASSERT_EQ(Get16(group, 2), 1u);  // icons, not cursors
  size_t count = Get16(group, 4);
  ASSERT_EQ(group.size(), 6 + 14 * count);
  std::vector<int> sizes;
  for (size_t i = 0; i < count; ++i) {
    size_t at = 6 + 14 * i;
    int size = group[at] == 0 ? 256 : group[at];
    sizes.push_back(size);
    const Bytes& image = Entry(iconType, static_cast<WORD>(Get16(group, at + 12)));
    ASSERT_EQ(Get32(group, at + 8), image.size());
    Bytes ico = {0, 0, 1, 0, 1, 0};
    ico.insert(ico.end(), group.begin() + at, group.begin() + at + 12);
    for (int shift : {0, 8, 16, 24}) ico.push_back(BYTE(22 >> shift));  // the image's offset
    ico.insert(ico.end(), image.begin(), image.end());
    QImage decoded = QImage::fromData(ico.data(), static_cast<int>(ico.size()), "ICO");
    QImage desktop(QString::fromStdString(std::string(DESKTOP_ICONS_DIR) + "/" +
                                          std::to_string(size) + "/" + GetParam().program +
                                          ".png"));
    ASSERT_FALSE(decoded.isNull()) << size;
    ASSERT_FALSE(desktop.isNull()) << size;
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              desktop.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << size;
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramResource, testing::ValuesIn(programs),
    [](const testing::TestParamInfo<ProgramResources>& info) { return info.param.program; });

}  // namespace
