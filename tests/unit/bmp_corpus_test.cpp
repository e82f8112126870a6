// The public BMP suite: every good file decodes to its reference picture; each questionable
// and bad file loads or fails as chosen below, and a loaded one is a sound section.
#include "support/process.h"
#include "support/section_image.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <set>
#include <string>

namespace {

const std::string suiteFolder = BMPSUITE_DIR;

enum class Outcome { Loads, Fails };

// reference: "x.png" is the suite's picture in html/; "magick" is ImageMagick decoding the
// same file, for 16-bit files whose picture rounds 5-bit channels where we repeat their
// bits, and for files with a profile we do not apply; "qt" is QImage decoding the same file,
// for files ImageMagick refuses; "" checks only that the section is sound (alpha, which a
// DIB section drops, or a picture the file only approximates).
struct CorpusCase {
  std::string file;
  Outcome outcome;
  std::string reference;
};

const CorpusCase goodFiles[] = {
    {"g/pal1.bmp", Outcome::Loads, "pal1.png"},
    {"g/pal1wb.bmp", Outcome::Loads, "pal1.png"},
    {"g/pal1bg.bmp", Outcome::Loads, "pal1bg.png"},
    {"g/pal4.bmp", Outcome::Loads, "pal4.png"},
    {"g/pal4gs.bmp", Outcome::Loads, "pal4gs.png"},
    {"g/pal4rle.bmp", Outcome::Loads, "pal4.png"},
    {"g/pal8.bmp", Outcome::Loads, "pal8.png"},
    {"g/pal8-0.bmp", Outcome::Loads, "pal8.png"},
    {"g/pal8gs.bmp", Outcome::Loads, "pal8gs.png"},
    {"g/pal8rle.bmp", Outcome::Loads, "pal8.png"},
    {"g/pal8w126.bmp", Outcome::Loads, "pal8w126.png"},
    {"g/pal8w125.bmp", Outcome::Loads, "pal8w125.png"},
    {"g/pal8w124.bmp", Outcome::Loads, "pal8w124.png"},
    {"g/pal8topdown.bmp", Outcome::Loads, "pal8.png"},
    {"g/pal8nonsquare.bmp", Outcome::Loads, "magick"},  // its pictures are resampled
    {"g/pal8os2.bmp", Outcome::Loads, "pal8.png"},
    {"g/pal8v4.bmp", Outcome::Loads, "pal8.png"},
    {"g/pal8v5.bmp", Outcome::Loads, "pal8.png"},
    {"g/rgb16.bmp", Outcome::Loads, "magick"},
    {"g/rgb16bfdef.bmp", Outcome::Loads, "magick"},
    {"g/rgb16-565.bmp", Outcome::Loads, "magick"},
    {"g/rgb16-565pal.bmp", Outcome::Loads, "magick"},
    {"g/rgb24.bmp", Outcome::Loads, "rgb24.png"},
    {"g/rgb24pal.bmp", Outcome::Loads, "rgb24.png"},
    {"g/rgb32.bmp", Outcome::Loads, "rgb24.png"},
    {"g/rgb32bfdef.bmp", Outcome::Loads, "rgb24.png"},
    {"g/rgb32bf.bmp", Outcome::Loads, "rgb24.png"},
};

const CorpusCase questionableFiles[] = {
    {"q/pal1huffmsb.bmp", Outcome::Fails, ""},   // Huffman 1D: a fax format
    {"q/pal1p1.bmp", Outcome::Loads, "pal1p1.png"},
    {"q/pal2.bmp", Outcome::Fails, ""},          // 2 bits: no Windows depth
    {"q/pal2color.bmp", Outcome::Fails, ""},
    {"q/pal4rlecut.bmp", Outcome::Loads, "pal4rlecut-0.png"},  // skipped pixels are index 0
    {"q/pal4rletrns.bmp", Outcome::Loads, "pal4rletrns-0.png"},
    {"q/pal8offs.bmp", Outcome::Loads, "pal8.png"},
    {"q/pal8os2-hs.bmp", Outcome::Loads, "pal8.png"},
    {"q/pal8os2-sz.bmp", Outcome::Loads, "pal8.png"},
    {"q/pal8os2sp.bmp", Outcome::Loads, "pal8.png"},
    {"q/pal8os2v2.bmp", Outcome::Fails, ""},     // OS/2 2.x headers (16 and 64 bytes)
    {"q/pal8os2v2-16.bmp", Outcome::Fails, ""},
    {"q/pal8os2v2-sz.bmp", Outcome::Fails, ""},
    {"q/pal8os2v2-40sz.bmp", Outcome::Loads, "pal8.png"},
    {"q/pal8oversizepal.bmp", Outcome::Loads, "pal8.png"},
    {"q/pal8rlecut.bmp", Outcome::Loads, "pal8rlecut-0.png"},
    {"q/pal8rletrns.bmp", Outcome::Loads, "pal8rletrns-0.png"},
    {"q/rgb16-231.bmp", Outcome::Loads, "rgb16-231.png"},
    {"q/rgb16-3103.bmp", Outcome::Loads, "rgb16-3103.png"},
    {"q/rgb16faketrns.bmp", Outcome::Loads, "magick"},
    {"q/rgb24jpeg.bmp", Outcome::Fails, ""},     // for printers
    {"q/rgb24png.bmp", Outcome::Fails, ""},
    {"q/rgb24rle24.bmp", Outcome::Fails, ""},    // OS/2 RLE24
    {"q/rgb24largepal.bmp", Outcome::Loads, "rgb24.png"},
    {"q/rgb24lprof.bmp", Outcome::Loads, "rgb24.png"},
    {"q/rgb24prof.bmp", Outcome::Loads, "rgb24.png"},
    {"q/rgb24prof2.bmp", Outcome::Loads, "magick"},
    {"q/rgb32-111110.bmp", Outcome::Loads, ""},
    {"q/rgb32-7187.bmp", Outcome::Loads, "rgb32-7187.png"},
    {"q/rgb32-xbgr.bmp", Outcome::Loads, "rgb24.png"},
    {"q/rgb32fakealpha.bmp", Outcome::Loads, "rgb24.png"},
    {"q/rgb32h52.bmp", Outcome::Fails, ""},  // Adobe's 52- and 56-byte headers: the platform
                                              // refuses them
    {"q/rgba16-1924.bmp", Outcome::Loads, ""},
    {"q/rgba16-4444.bmp", Outcome::Loads, ""},
    {"q/rgba16-5551.bmp", Outcome::Loads, "magick"},
    {"q/rgba32-1.bmp", Outcome::Loads, "magick"},
    {"q/rgba32-2.bmp", Outcome::Loads, "magick"},
    {"q/rgba32h56.bmp", Outcome::Fails, ""},
    {"q/rgba32-1010102.bmp", Outcome::Loads, ""},
    {"q/rgba32-61754.bmp", Outcome::Loads, ""},
    {"q/rgba32-81284.bmp", Outcome::Loads, ""},
    {"q/rgba32abf.bmp", Outcome::Fails, ""},     // BI_ALPHABITFIELDS: Windows CE only
    {"q/rgba64.bmp", Outcome::Fails, ""},
};

const CorpusCase badFiles[] = {
    {"b/badbitcount.bmp", Outcome::Fails, ""},
    {"b/badbitssize.bmp", Outcome::Loads, "qt"},  // biSizeImage is not needed
    {"b/baddens1.bmp", Outcome::Loads, "qt"},
    {"b/baddens2.bmp", Outcome::Loads, "qt"},
    {"b/badfilesize.bmp", Outcome::Loads, "qt"},  // bfSize is not needed
    {"b/badheadersize.bmp", Outcome::Fails, ""},
    {"b/badpalettesize.bmp", Outcome::Loads, ""},     // table cut where the pixels start
    {"b/badplanes.bmp", Outcome::Fails, ""},
    {"b/badrle.bmp", Outcome::Fails, ""},
    {"b/badrle4.bmp", Outcome::Fails, ""},
    {"b/badrle4bis.bmp", Outcome::Loads, ""},  // its rows past the width clipped, as Windows does
    {"b/badrle4ter.bmp", Outcome::Fails, ""},
    {"b/badrlebis.bmp", Outcome::Loads, ""},   // (WineOnly.RleRowsPastTheWidth...)
    {"b/badrleter.bmp", Outcome::Fails, ""},
    {"b/badwidth.bmp", Outcome::Fails, ""},
    {"b/pal8badindex.bmp", Outcome::Loads, ""},       // indices kept, as the file has them
    {"b/reallybig.bmp", Outcome::Fails, ""},
    {"b/rgb16-880.bmp", Outcome::Loads, "rgb16-880.png"},
    {"b/rletopdown.bmp", Outcome::Fails, ""},
    {"b/shortfile.bmp", Outcome::Fails, ""},
};

QImage MagickImage(const std::string& path) {
  ProcessResult result = RunProgram("/usr/bin/convert", {path, "-depth", "8", "ppm:-"}, "/");
  const std::string& ppm = result.standardOutput;
  return QImage::fromData(QByteArray(ppm.data(), static_cast<int>(ppm.size())), "PPM");
}

QImage ReferenceFor(const CorpusCase& c) {
  if (c.reference == "magick") return MagickImage(suiteFolder + "/" + c.file);
  if (c.reference == "qt") return QImage(QString::fromStdString(suiteFolder + "/" + c.file));
  return QImage(QString::fromStdString(suiteFolder + "/html/" + c.reference));
}

int DifferentPixels(const QImage& ours, const QImage& reference) {
  QImage theirs = reference.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < ours.height(); ++y) {
    for (int x = 0; x < ours.width(); ++x) {
      count += (ours.pixel(x, y) & 0xFFFFFF) != (theirs.pixel(x, y) & 0xFFFFFF);
    }
  }
  return count;
}

void ExpectSoundSection(HBITMAP bitmap) {
  DIBSECTION section{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
  const BITMAPINFOHEADER& h = section.dsBmih;
  EXPECT_GT(h.biHeight, 0);
  EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
  EXPECT_EQ(h.biSizeImage, DWORD(section.dsBm.bmWidthBytes) * DWORD(h.biHeight));
  EXPECT_EQ(section.dsBm.bmWidthBytes % 4, 0);
  EXPECT_LE(h.biClrUsed, 256u);
  EXPECT_EQ(NonzeroPaddingBytes(section), 0);
}

void CheckCase(const CorpusCase& c) {
  SCOPED_TRACE(c.file);
  std::string path = suiteFolder + "/" + c.file;
  ASSERT_TRUE(std::filesystem::exists(path));
  HANDLE loaded = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                             LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  HBITMAP bitmap = static_cast<HBITMAP>(loaded);
  if (c.outcome == Outcome::Fails) {
    EXPECT_EQ(bitmap, nullptr);
    DeleteObject(bitmap);
    return;
  }
  ASSERT_NE(bitmap, nullptr);
  ExpectSoundSection(bitmap);
  if (!c.reference.empty()) {
    QImage ours = ImageOfBitmap(bitmap);
    QImage reference = ReferenceFor(c);
    ASSERT_FALSE(reference.isNull()) << c.reference;
    ASSERT_EQ(ours.size(), reference.size());
    EXPECT_EQ(DifferentPixels(ours, reference), 0) << "against " << c.reference;
  }
  EXPECT_TRUE(DeleteObject(bitmap));
}

class BmpSuite : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(suiteFolder))
      GTEST_SKIP() << "no BMP suite at " << suiteFolder;
  }
};

TEST_F(BmpSuite, GoodFilesMatchTheirPictures) {
  for (const CorpusCase& c : goodFiles) CheckCase(c);
}

TEST_F(BmpSuite, QuestionableFilesLoadOrFailAsChosen) {
  for (const CorpusCase& c : questionableFiles) CheckCase(c);
}

TEST_F(BmpSuite, BadFilesFailCleanlyOrLoadSoundly) {
  for (const CorpusCase& c : badFiles) CheckCase(c);
}

// A file added to the suite must get a row above: every file of g/, q/ and b/ is listed.
TEST_F(BmpSuite, EveryFileIsListed) {
  std::set<std::string> listed;
  for (const CorpusCase& c : goodFiles) listed.insert(c.file);
  for (const CorpusCase& c : questionableFiles) listed.insert(c.file);
  for (const CorpusCase& c : badFiles) listed.insert(c.file);
  for (const char* folder : {"g", "q", "b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(suiteFolder + "/" + folder)) {
      std::string name = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_EQ(listed.count(name), 1u) << name;
    }
  }
}

}  // namespace
