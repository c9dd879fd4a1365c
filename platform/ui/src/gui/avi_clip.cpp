/*
 * Turns the bytes of an AVI clip into RGB pictures and a time per frame. ReadAviClip loads the
 * file and passes its bytes to ParseAviClip, which checks the RIFF header, has a Reader walk the
 * nested chunks, and decodes the frames once the walk is done. The walk gathers views into the
 * bytes, not copies, so the bytes must outlive decoding. One format, the first found, serves all
 * frames. Truncated headers, compressed data or short frames end in a ClipError instead of a
 * partial clip.
 */
#include "avi_clip.h"

#include <wx/colour.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace zd::ui::gui {

namespace {

constexpr std::size_t kLargestClip = 64u << 20;
constexpr std::uint32_t kBiRgb = 0;
constexpr int kLargestSide = 4096;

// Reads little-endian on any host by shifting in the highest byte first: 10 00 00 00 in hex gives
// 16.
std::uint32_t Word32(std::string_view bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw ClipError("the clip ends inside a header");
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}
std::uint16_t Word16(std::string_view bytes, std::size_t at) {
  if (at + 2 > bytes.size()) throw ClipError("the clip ends inside a header");
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

struct Format {
  int width = 0;
  int height = 0;  // negative: rows run top-down
  int bitCount = 0;
  // Filled only for 8-bit clips, and may hold fewer than 256 colours.
  std::vector<wxColour> palette;
};

struct Reader {
  Format format;
  bool haveFormat = false;
  std::uint32_t frameMicroseconds = 0;
  std::vector<std::string_view> frameData;

  // The chunks of a list body, one after another (a chunk's data is padded to an even size).
  void Walk(std::string_view body, bool inMovie) {
    std::size_t at = 0;
    // Fewer than 8 bytes cannot hold a chunk header, so a short tail is ignored.
    while (at + 8 <= body.size()) {
      const std::string_view id = body.substr(at, 4);
      const std::uint32_t size = Word32(body, at + 4);
      // The loop condition keeps this subtraction from wrapping, and comparing against what is
      // left avoids overflow in a sum with size.
      if (size > body.size() - at - 8) throw ClipError("a chunk of the clip runs past its end");
      const std::string_view data = body.substr(at + 8, size);
      if (id == "LIST") {
        if (data.size() < 4) throw ClipError("a list of the clip has no type");
        const std::string_view type = data.substr(0, 4);
        // inMovie passes down, so frames in lists nested inside "movi" are found too.
        Walk(data.substr(4), inMovie || type == "movi");
      } else if (id == "avih") {
        frameMicroseconds = Word32(data, 0);
      } else if (id == "strf" && !haveFormat) {
        ReadFormat(data);
      } else if (inMovie && id.size() == 4 && (id.substr(2) == "db" || id.substr(2) == "dc")) {
        frameData.push_back(data);
      }
      // An odd size has a pad byte that size does not count: a chunk of 5 bytes advances by 8 + 5
      // + 1 = 14.
      at += 8 + size + (size % 2);
    }
  }

  void ReadFormat(std::string_view data) {
    const std::uint32_t headerSize = Word32(data, 0);
    format.width = static_cast<int>(Word32(data, 4));
    // The signed cast keeps a top-down height negative: 0xFFFFFF88 reads as -120.
    format.height = static_cast<int>(static_cast<std::int32_t>(Word32(data, 8)));
    format.bitCount = Word16(data, 14);
    const std::uint32_t compression = Word32(data, 16);
    std::uint32_t colours = Word32(data, 32);
    if (compression != kBiRgb) throw ClipError("the clip's frames are compressed, which is not supported");
    // The limits also keep Decode's arithmetic in range: the largest frame, 4096 by 4096 at 32
    // bits, takes 67,108,864 bytes.
    if (format.width <= 0 || format.width > kLargestSide || format.height == 0 || format.height > kLargestSide ||
        format.height < -kLargestSide)
      throw ClipError("the clip's frame size is not usable");
    if (format.bitCount != 8 && format.bitCount != 24 && format.bitCount != 32)
      throw ClipError("the clip has " + std::to_string(format.bitCount) + " bits a pixel, which is not supported");
    if (format.bitCount == 8) {
      // A count of 0 stands for the full table, and a one-byte index cannot reach past 256
      // entries.
      if (colours == 0 || colours > 256) colours = 256;
      for (std::uint32_t i = 0; i < colours; ++i) {
        // The table starts after the header's own stated size, with entries in the order blue,
        // green, red, unused. If it ends early, pixels that point past it are drawn black.
        const std::size_t at = headerSize + i * 4;
        if (at + 4 > data.size()) break;
        format.palette.emplace_back(static_cast<unsigned char>(data[at + 2]), static_cast<unsigned char>(data[at + 1]),
                                    static_cast<unsigned char>(data[at]));
      }
    }
    haveFormat = true;
  }
};

wxImage Decode(const Format& format, std::string_view data) {
  const int width = format.width;
  const int height = format.height < 0 ? -format.height : format.height;
  // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes. The length check after this lets the loops index freely.
  const std::size_t stride = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(format.bitCount) + 31) / 32) * 4;
  if (data.size() < stride * static_cast<std::size_t>(height)) throw ClipError("a frame of the clip is short");
  wxImage image(width, height, false);
  for (int row = 0; row < height; ++row) {
    // Bottom-up rows are flipped: with height 3, row 0 lands at y 2.
    const int y = format.height < 0 ? row : height - 1 - row;
    const std::string_view line = data.substr(static_cast<std::size_t>(row) * stride, stride);
    for (int x = 0; x < width; ++x) {
      unsigned char r = 0, g = 0, b = 0;
      if (format.bitCount == 8) {
        const auto index = static_cast<unsigned char>(line[static_cast<std::size_t>(x)]);
        if (index < format.palette.size()) {
          const wxColour& colour = format.palette[index];
          r = colour.Red();
          g = colour.Green();
          b = colour.Blue();
        }
      } else {
        const std::size_t at = static_cast<std::size_t>(x) * static_cast<std::size_t>(format.bitCount / 8);
        b = static_cast<unsigned char>(line[at]);
        g = static_cast<unsigned char>(line[at + 1]);
        r = static_cast<unsigned char>(line[at + 2]);
      }
      image.SetRGB(x, y, r, g, b);
    }
  }
  return image;
}

}  // namespace

AviClip ParseAviClip(const std::string& bytes, bool transparent) {
  const std::string_view all(bytes);
  if (all.size() < 12 || all.substr(0, 4) != "RIFF" || all.substr(8, 4) != "AVI ")
    throw ClipError("the file is not an AVI clip");
  const std::uint32_t size = Word32(all, 4);
  Reader reader;
  // The RIFF size counts the 4-byte "AVI " already checked, hence size - 4; a size beyond the real
  // data is cut to what is there.
  reader.Walk(all.substr(12, std::min<std::size_t>(size < 4 ? 0 : size - 4, all.size() - 12)), false);
  if (!reader.haveFormat) throw ClipError("the clip has no video format");
  if (reader.frameData.empty()) throw ClipError("the clip has no frames");
  AviClip clip;
  // A time of 0 keeps the default of 100,000 microseconds.
  if (reader.frameMicroseconds > 0) clip.frameTime = std::chrono::microseconds(reader.frameMicroseconds);
  for (std::string_view data : reader.frameData) clip.frames.push_back(Decode(reader.format, data));
  if (transparent) {
    // The corner colour is read once and masked in every frame, wherever it occurs.
    const wxImage& first = clip.frames.front();
    const unsigned char r = first.GetRed(0, 0), g = first.GetGreen(0, 0), b = first.GetBlue(0, 0);
    for (wxImage& frame : clip.frames) frame.SetMaskColour(r, g, b);
  }
  return clip;
}

AviClip ReadAviClip(const std::string& path, bool transparent) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ClipError("the clip " + path + " cannot be read");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (bytes.str().size() > kLargestClip) throw ClipError("the clip " + path + " is too large");
  try {
    return ParseAviClip(bytes.str(), transparent);
  } catch (const ClipError& error) {
    throw ClipError(path + ": " + error.what());
  }
}

}  // namespace zd::ui::gui
