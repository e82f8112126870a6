#include "support/ffmpeg_oracle.h"

#include "support/process.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

const char ffprobe[] = "/usr/bin/ffprobe";
const char ffmpeg[] = "/usr/bin/ffmpeg";
const char gstLaunch[] = "/usr/bin/gst-launch-1.0";

// A binary PPM (P6, maxval 255), as ImageMagick and Pillow write one to standard output.
Decoded FromPpm(const ProcessResult& result) {
  Decoded decoded;
  decoded.refusal = result.standardError;
  std::istringstream in(result.standardOutput);
  std::string magic;
  int maxValue = 0;
  in >> magic >> decoded.width >> decoded.height >> maxValue;
  if (result.exitStatus != 0 || magic != "P6" || maxValue != 255 || !in.get()) return decoded;
  size_t start = static_cast<size_t>(in.tellg());
  size_t size = size_t(decoded.width) * decoded.height * 3;
  if (result.standardOutput.size() - start != size) return decoded;
  decoded.pixels.assign(result.standardOutput.begin() + start, result.standardOutput.end());
  decoded.read = true;
  return decoded;
}

int Number(const std::string& value) {
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

// One key=value line of ffprobe's; the codec, size and rate are the last stream's.
void ReadField(const std::string& line, MovieProbe& probe) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  std::string key = line.substr(0, equals), value = line.substr(equals + 1);
  if (key == "codec_type") ++probe.streams, probe.videoStreams += value == "video";
  if (key == "codec_name") probe.codec = value;
  if (key == "width") probe.width = Number(value);
  if (key == "height") probe.height = Number(value);
  if (key == "r_frame_rate") probe.rate = value;
  if (key == "nb_read_frames") probe.frames = value.empty() || value == "N/A" ? -1 : Number(value);
  if (key == "pix_fmt") probe.pixelFormat = value;
}

void AppendBgr(Bytes& out, const RGBQUAD& colour) {
  out.insert(out.end(), {colour.rgbBlue, colour.rgbGreen, colour.rgbRed});
}

RGBQUAD ColourAt(const uint8_t* row, LONG x, WORD bits, const std::vector<RGBQUAD>& palette) {
  auto widen = [](uint32_t five) { return static_cast<BYTE>((five << 3) | (five >> 2)); };
  switch (bits) {
    case 1:
    case 4:
    case 8: {
      size_t bit = static_cast<size_t>(x) * bits;
      uint32_t index = row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
      return palette.at(index);
    }
    case 16: {
      uint32_t value = row[2 * x] | row[2 * x + 1] << 8;
      return {widen(value & 31), widen(value >> 5 & 31), widen(value >> 10 & 31), 0};
    }
    case 24: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    default: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
  }
}

}  // namespace

bool HaveFfmpeg() { return access(ffprobe, X_OK) == 0 && access(ffmpeg, X_OK) == 0; }

MovieProbe ProbeMovie(const std::string& path) {
  ProcessResult result = RunProgram(
      ffprobe,
      {"-v", "error", "-count_frames", "-show_entries",
       "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt", "-of",
       "default=noprint_wrappers=1", path},
      "/");
  MovieProbe probe;
  std::istringstream lines(result.standardOutput);
  for (std::string line; std::getline(lines, line);) ReadField(line, probe);
  return probe;
}

Bytes DecodeMovie(const std::string& path, const std::string& pixelFormat) {
  ProcessResult result = RunProgram(
      ffmpeg, {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", pixelFormat, "-"}, "/");
  return Bytes(result.standardOutput.begin(), result.standardOutput.end());
}

Bytes AsDecoded(const Bytes& dib, const BITMAPINFOHEADER& header,
                const std::vector<RGBQUAD>& palette, const std::string& pixelFormat) {
  LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  size_t stride = StrideOf(header.biWidth, header.biBitCount);
  size_t bytesPerPixel = header.biBitCount / 8;
  Bytes out;
  for (LONG y = 0; y < rows; ++y) {
    LONG stored = header.biHeight < 0 ? y : rows - 1 - y;
    const uint8_t* row = dib.data() + static_cast<size_t>(stored) * stride;
    for (LONG x = 0; x < header.biWidth; ++x) {
      if (pixelFormat == "bgr24") {
        AppendBgr(out, ColourAt(row, x, header.biBitCount, palette));
      } else {
        out.insert(out.end(), row + x * bytesPerPixel, row + (x + 1) * bytesPerPixel);
      }
    }
  }
  return out;
}

Bytes AsDecoded(const BmpShape& shape) {
  Bytes file = MakeBmp(shape);
  BITMAPINFOHEADER header = {};
  header.biWidth = shape.width;
  header.biHeight = shape.height;
  header.biBitCount = shape.bitCount;
  std::vector<RGBQUAD> palette;
  for (uint32_t colour : shape.palette) {
    palette.push_back({static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8),
                       static_cast<BYTE>(colour >> 16), 0});
  }
  return AsDecoded(Bytes(file.begin() + PixelOffset(shape), file.end()), header, palette);
}

bool HaveImageMagick() { return std::string(IMAGEMAGICK_CONVERT).size() > 0 &&
                                access(IMAGEMAGICK_CONVERT, X_OK) == 0; }

ProcessResult RunConvert(const std::vector<std::string>& arguments) {
  return RunProgram(IMAGEMAGICK_CONVERT, arguments, "/");
}

Decoded MagickDecode(const std::string& path) {
  return FromPpm(RunConvert({path, "-depth", "8", "ppm:-"}));
}

bool HavePillow() {
  static const bool have = access(PILLOW_PYTHON, X_OK) == 0 &&
                           RunProgram(PILLOW_PYTHON, {"-c", "import PIL"}, "/").exitStatus == 0;
  return have;
}

ProcessResult RunPillow(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"-c", program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunProgram(PILLOW_PYTHON, all, "/");
}

Decoded PillowDecode(const std::string& path) {
  const char program[] =
      "import sys\n"
      "from PIL import Image\n"
      "Image.open(sys.argv[1]).convert('RGB').save(sys.stdout.buffer, 'PPM')\n";
  return FromPpm(RunPillow(program, {path}));
}

bool HaveGstreamer() {
  return access(gstLaunch, X_OK) == 0 &&
         RunProgram("/usr/bin/gst-inspect-1.0", {"avidemux"}, "/").exitStatus == 0;
}

Decoded GstreamerDecode(const std::string& path, const std::string& format) {
  ProcessResult result = RunProgram(
      gstLaunch, {"-q", "filesrc", "location=" + path, "!", "avidemux", "!", "videoconvert", "!",
                  "video/x-raw,format=" + format, "!", "fdsink", "fd=1"},
      "/");
  Decoded decoded;
  decoded.refusal = result.standardError;
  decoded.read = result.exitStatus == 0 && result.standardError.empty();
  decoded.pixels.assign(result.standardOutput.begin(), result.standardOutput.end());
  return decoded;
}
