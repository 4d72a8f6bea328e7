// The PCX file format as this program reads and writes it: the 128-byte
// header, the program's own gray palette, the colour-to-slot rule of the
// loader, and the decoder that turns a PCX image held in memory into the
// bitmap layer's stored rows (palette slots in one or four bit planes).
// The decoder only checks and converts; the loader in pcx_file.h opens the
// files and shows the notices.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kst::bitmap {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::size_t kPcxPaletteBytes = 48;
constexpr std::uint8_t kPcxManufacturer = 10;
constexpr std::uint8_t kPcxVersion = 5;
constexpr std::uint8_t kPcxEncodingRle = 1;
constexpr std::size_t kPcx256PaletteSize = 769;  // marker byte and 256 entries
constexpr std::uint8_t kPcx256PaletteMarker = 12;
// Kind of the bitmap layer's raster descriptor.
constexpr std::int16_t kRasterKindStoredBitmap = 34;
// The stored width is a multiple of 8 and must fit the descriptor's 16-bit
// fields; the storage file of one image is kept to a size a disk holds.
constexpr int kMaxPcxDimension = 32760;
constexpr std::int64_t kMaxStorageBytes = std::int64_t{64} << 20;

struct PcxHeader {
    std::uint8_t manufacturer = 0, version = 0, encoding = 0, bits_per_pixel = 0;
    std::uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    std::uint16_t h_resolution = 0, v_resolution = 0;
    std::array<std::uint8_t, kPcxPaletteBytes> palette{};
    std::uint8_t planes = 0;
    std::uint16_t bytes_per_line = 0;
    std::uint16_t palette_info = 0;
    std::uint16_t screen_w = 0, screen_h = 0;
};

// False when fewer than 128 bytes are given.
bool parse_pcx_header(std::span<const std::uint8_t> bytes, PcxHeader& h);
std::array<std::uint8_t, kPcxHeaderSize> build_pcx_header(const PcxHeader& h);

// The program's 16 grays in PCX form, red = green = blue per slot.
std::array<std::uint8_t, kPcxPaletteBytes> gray_pcx_palette();

// The GrayScale slot of a colour, whatever the current BuildMode.
int slot_of_rgb(int red, int green, int blue);

enum class PcxError {
    None,
    NotPcx,           // manufacturer byte, or sizes no image can have
    UnknownEncoding,  // encoding byte
    UnknownFormat,    // planes and bits per pixel
};

// What the loader learns from the header.
struct PcxLayout {
    int width = 0, height = 0;   // as the header gives them
    int stored_width = 0;        // width rounded up to a multiple of 8
    int stored_bytes = 0;        // bytes of one stored plane row
    int stored_planes = 0;       // 1 or 4
    int file_planes = 0;         // the planes byte
    int bits_per_pixel = 0;
    int bytes_per_line = 0;      // the header's, per file plane
};

// Checks the header: None and the layout, or the reason for refusing.
PcxError check_pcx_header(const PcxHeader& h, PcxLayout& layout);

// Receives the stored rows, top to bottom: stored_planes planes of
// stored_bytes bytes each, plane 0 first. Returning false stops decoding.
class PcxRowSink {
public:
    virtual ~PcxRowSink() = default;
    virtual bool put_row(std::span<const std::uint8_t> row) = 0;
};

struct PcxDecodeResult {
    int rows = 0;                // rows handed to the sink
    bool early_end = false;      // the data ended inside the image
    bool sink_failed = false;    // the sink refused a row
    bool palette_missing = false;  // a 256-colour file without its palette marker
};

// Decodes the image data of a whole PCX file whose header passed
// check_pcx_header. A row the data end inside is not handed on.
PcxDecodeResult decode_pcx(std::span<const std::uint8_t> file, const PcxHeader& h,
                           const PcxLayout& layout, PcxRowSink& sink);

}  // namespace kst::bitmap
