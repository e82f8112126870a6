#include "support/ffmpeg_oracle.h"

#include "support/process.h"

#include <sstream>
#include <unistd.h>

namespace {

const char ffprobe[] = "/usr/bin/ffprobe";
const char ffmpeg[] = "/usr/bin/ffmpeg";

void ReadField(const std::string& line, MovieProbe& probe) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  std::string key = line.substr(0, equals), value = line.substr(equals + 1);
  if (key == "codec_name") probe.codec = value, ++probe.videoStreams;
  if (key == "width") probe.width = std::stoi(value);
  if (key == "height") probe.height = std::stoi(value);
  if (key == "r_frame_rate") probe.rate = value;
  if (key == "nb_read_frames") probe.frames = value == "N/A" ? -1 : std::stoi(value);
}

void AppendBgr(Bytes& out, uint32_t colour) {
  out.push_back(static_cast<uint8_t>(colour));
  out.push_back(static_cast<uint8_t>(colour >> 8));
  out.push_back(static_cast<uint8_t>(colour >> 16));
}

uint32_t PixelAt(const Bytes& row, int x, const BmpShape& shape) {
  switch (shape.bitCount) {
    case 8: return shape.palette.at(row[x]);
    case 16: {
      uint32_t value = row[2 * x] | row[2 * x + 1] << 8;
      auto scale = [](uint32_t five) { return (five << 3) | (five >> 2); };
      return scale(value >> 10 & 31) << 16 | scale(value >> 5 & 31) << 8 | scale(value & 31);
    }
    case 24: return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    default: return row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16;
  }
}

}  // namespace

bool HaveFfmpeg() { return access(ffprobe, X_OK) == 0 && access(ffmpeg, X_OK) == 0; }

MovieProbe ProbeMovie(const std::string& path) {
  ProcessResult result = RunProgram(
      ffprobe,
      {"-v", "error", "-count_frames", "-show_entries",
       "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames", "-of",
       "default=noprint_wrappers=1", path},
      "/");
  MovieProbe probe;
  std::istringstream lines(result.standardOutput);
  for (std::string line; std::getline(lines, line);) ReadField(line, probe);
  return probe;
}

Bytes DecodeToBgr24(const std::string& path) {
  ProcessResult result = RunProgram(
      ffmpeg, {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"}, "/");
  return Bytes(result.standardOutput.begin(), result.standardOutput.end());
}

Bytes ExpectedBgr24(const BmpShape& shape) {
  Bytes file = MakeBmp(shape);
  DWORD stride = StrideOf(shape.width, shape.bitCount);
  LONG rows = shape.height < 0 ? -shape.height : shape.height;
  Bytes out;
  for (LONG y = 0; y < rows; ++y) {
    LONG stored = shape.height < 0 ? y : rows - 1 - y;
    auto start = file.begin() + PixelOffset(shape) + stored * stride;
    Bytes row(start, start + stride);
    for (LONG x = 0; x < shape.width; ++x) AppendBgr(out, PixelAt(row, x, shape));
  }
  return out;
}
