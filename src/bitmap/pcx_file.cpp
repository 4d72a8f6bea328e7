/*
 * Moves PCX pictures between files and the program: loading decodes into a storage file that the
 * bitmap layer describes, and saving reads pixels from the display and codes them row by row. The
 * requester's operations do nothing unless the bitmap-layer hook is installed, and add the window
 * handling around load_pcx_into_layer and pcx_save. A load changes the layer's descriptor only
 * after the new storage file has taken the old one's name. pcx_save leaves its outcome in the
 * shell's text buffer, which the save commands show once the pixels have been read.
 */
#include "bitmap/pcx_file.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "bitmap/bitmap_layer.h"
#include "bitmap/image_file_read.h"
#include "bitmap/pcx_codec.h"
#include "bitmap/pcx_format.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"
#include "shell/event_loop.h"
#include "shell/module_hooks.h"
#include "shell/notices.h"
#include "shell/windows.h"

namespace kst::bitmap {

namespace {

constexpr const char* kNotFound = "Unable to FIND pcx file.";
constexpr const char* kBadExtension = "File does NOT have '.pcx'  extension.";
constexpr const char* kCannotOpen = "Could not OPEN PCX file.";
constexpr const char* kCannotOpenStorage = "Could NOT open HARDDISK storage file for write.";
constexpr const char* kNotPcx = "This is NOT a 'pcx' file.";
constexpr const char* kUnknownEncoding = "UNKNOWN pixel encoding.";
constexpr const char* kNoColourMap = "***this is NOT a PROPER 256-colormap. \n";
constexpr const char* kEarlyEnd = "***ERR: unexpected End Of File.";
constexpr const char* kWidthError = " pcx_save( wid MOD 8 ERROR )";
constexpr const char* kCannotOpenOutput = "Could not OPEN file for write.";
constexpr const char* kWriteFailed = "Unexpected End Of File.";
constexpr int kEarlyEndPause = 120;
constexpr int kProgressEvery = 100;
// A PCX file larger than any acceptable image could be coded in.
constexpr long kMaxPcxFileBytes = 256L << 20;
// The new storage file is written beside the old one and replaces it only
// when it is complete.
constexpr const char* kStorageSuffix = "~";

// Writes the stored rows to the new storage file, with the progress line.
class StorageSink : public PcxRowSink {
public:
    StorageSink(platform::File& file, int height) : file_(file), height_(height) {}
    bool put_row(std::span<const std::uint8_t> row) override {
        // A short write ends the whole decoding: decode_pcx stops at the first false and sets
        // sink_failed.
        if (file_.write(row.data(), row.size()) != row.size()) return false;
        ++done_;
        const int r = height_ - done_;
        // True when the number of rows left ends in 99: with 350 rows, after row 51 (299 left),
        // then at 199 and 99.
        if (r % kProgressEvery == kProgressEvery - 1) shell::status_box(format_text("%d more lines...", r).c_str());
        return true;
    }

private:
    platform::File& file_;
    int height_;
    int done_ = 0;
};

void close_requester() {
    if (auto fn = shell::app().hooks.file_requester_hook) fn(false);
}

}  // namespace

// Only the name's letters are lowered, so `ext` must be given in lower case. The first dot decides
// and only the beginning is compared: "a.PCX" and "a.pcx2" pass, "a.old.pcx" does not.
bool has_extension(const std::string& name, const char* ext) {
    const std::size_t slash = name.find_last_of('/');
    // Dots in directory names do not count: for "v1.2/map.pcx" the search starts at index 5.
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find('.', base);
    if (dot == std::string::npos) return false;
    for (std::size_t i = 0; ext[i]; ++i) {
        const std::size_t at = dot + 1 + i;
        if (at >= name.size()) return false;
        if (std::tolower(static_cast<unsigned char>(name[at])) != ext[i]) return false;
    }
    return true;
}

bool load_pcx_into_layer(const std::string& name, const std::string& storage) {
    if (!has_extension(name, "pcx")) {
        shell::message_box(kBadExtension);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!read_image_file(name, kMaxPcxFileBytes, kCannotOpen, kNotPcx, bytes)) return false;
    // The file is judged whole before the storage file is touched, so a
    // refused file leaves the layer on screen as it was.
    PcxHeader header;
    PcxLayout layout;
    // A header too short to parse counts as NotPcx. check_pcx_header fills `layout` only when it
    // returns None, so nothing may use it before the switch has passed.
    PcxError error = parse_pcx_header(bytes, header) ? check_pcx_header(header, layout) : PcxError::NotPcx;
    switch (error) {
    case PcxError::None: break;
    case PcxError::NotPcx: shell::message_box(kNotPcx); return false;
    case PcxError::UnknownEncoding: shell::message_box(kUnknownEncoding); return false;
    case PcxError::UnknownFormat:
        platform::console_write(format_text("UNKNOWN .pcx format[depth %d, bitspix %d].", header.planes, header.bits_per_pixel));
        return false;
    }

    const std::string fresh = storage + kStorageSuffix;
    shell::begin_device_errors();
    platform::File out;
    if (!out.open(fresh, platform::OpenMode::WriteBinary)) {
        show_with_device_error(kCannotOpenStorage);
        return false;
    }
    // A kilobyte is 8000 bits here: 640 x 480 in four planes gives 1228800 / 8000 = 153.
    const auto kilobytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(layout.width) *
                                                     static_cast<std::uint32_t>(layout.height) * header.planes / 8000u);
    shell::status_box(format_text("PCX file: %d width,  %d height,  %d planes (%ldk)", layout.width, layout.height,
                             static_cast<int>(header.planes), static_cast<long>(kilobytes))
                          .c_str());
    StorageSink sink(out, layout.height);
    const PcxDecodeResult result = decode_pcx(bytes, header, layout, sink);
    if (result.palette_missing) platform::console_write(kNoColourMap);
    const bool closed = out.close();
    // The order of the tests matters: the rename runs only when no row failed and the file closed,
    // so a failure leaves the old storage file in place. A file that ended early is not a failure
    // here.
    if (result.sink_failed || !closed || !platform::rename_file(fresh, storage)) {
        platform::delete_file(fresh);
        shell::close_status_box();
        show_with_device_error(kCannotOpenStorage);
        return false;
    }
    BitmapLayer& layer = bitmap_layer();
    layer.present = 1;
    layer.desc.kind = kRasterKindStoredBitmap;
    // The storage rows have the rounded width, so that is what readers need: 637 pixels are stored
    // as 640, which is 80 bytes per plane.
    layer.desc.width = static_cast<std::int16_t>(layout.stored_width);
    layer.desc.height = static_cast<std::int16_t>(layout.height);
    layer.desc.planes = static_cast<std::int16_t>(layout.stored_planes);
    layer.desc.bits_per_pixel = static_cast<std::int16_t>(layout.bits_per_pixel);
    layer.desc.colours = static_cast<std::int16_t>(1 << header.planes);
    layer.desc.bytes_per_line = static_cast<std::int16_t>(layout.stored_bytes);
    // A truncated file still loads. The descriptor keeps the full height while the storage file
    // holds only the rows decoded, so a reader can meet its end early.
    if (result.early_end) {
        shell::status_box(kEarlyEnd);
        shell::pause_ticks(kEarlyEndPause);
    }
    shell::close_status_box();
    return true;
}

int load_pcx(const std::string& name) {
    const shell::AppState& a = shell::app();
    if (!a.hooks.bitmap_layer_hook || a.far_direct == 0) return 0;
    if (!load_pcx_into_layer(name, kStorageFileName)) {
        shell::set_text_buffer(kNotFound);
        shell::message_box(shell::text_buffer());
        return 0;
    }
    close_requester();
    if (shell::Window* win = shell::current_window()) shell::refresh_window(false, *win);
    return 1;
}

int pcx_save(const std::string& name, int x, int y, int w, int h, int planes) {
    // A plane's row is w / 8 whole bytes, hence the multiple of 8. Zero and negative multiples
    // pass this test and are caught by the next one.
    if (w % 8 != 0) {
        shell::show_message(kWidthError);
        shell::set_text_buffer(kWidthError);
        return 0;
    }
    if (w <= 0 || h <= 0 || planes < 1 || planes > 4) {
        shell::set_text_buffer(kWidthError);
        return 0;
    }
    shell::begin_device_errors();
    platform::File file;
    if (!file.open(name, platform::OpenMode::WriteBinary)) {
        shell::set_text_buffer(kCannotOpenOutput);
        shell::append_device_error();
        return 0;
    }
    const platform::Display& d = platform::display();
    PcxHeader hd;
    hd.manufacturer = kPcxManufacturer;
    hd.version = kPcxVersion;
    hd.encoding = kPcxEncodingRle;
    hd.bits_per_pixel = 1;
    // The limits are inclusive, so a width of 640 is written as 639; check_pcx_header adds the 1
    // back.
    hd.xmax = static_cast<std::uint16_t>(w - 1);
    hd.ymax = static_cast<std::uint16_t>(h - 1);
    hd.h_resolution = static_cast<std::uint16_t>(w);
    hd.v_resolution = static_cast<std::uint16_t>(h);
    for (int i = 0; i < 16; ++i) {
        const platform::Rgb6 c = d.palette_entry(i);
        // Six-bit colour parts are scaled to bytes, 63 becoming 252. gray_pcx_palette builds its
        // entries in the same 4 * n form, and decode_pcx skips the remapping only when the
        // palettes are equal, so the two scalings must stay alike.
        hd.palette[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(4 * (c.r & 63));
        hd.palette[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(4 * (c.g & 63));
        hd.palette[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(4 * (c.b & 63));
    }
    hd.planes = static_cast<std::uint8_t>(planes);
    hd.bytes_per_line = static_cast<std::uint16_t>(w / 8);
    hd.palette_info = 1;
    hd.screen_w = platform::kScreenWidth;
    hd.screen_h = platform::kScreenHeight;
    const auto header = build_pcx_header(hd);
    bool ok = file.write(header.data(), header.size()) == header.size();

    const int n = w / 8;
    // There is room for four planes whatever `planes` is, because the loop below sets bits in all
    // four; only the first planes * n bytes are coded.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(4 * n));
    std::vector<std::uint8_t> code;
    long total = 0;
    for (int r = y; ok && r < y + h; ++r) {
        std::fill(row.begin(), row.end(), 0);
        for (int i = 0; i < w; ++i) {
            const int v = d.read_pixel(x + i, r);
            // Bit k of the pixel goes to plane k, with the leftmost pixel in the high bit. With n
            // = 80, pixel 10 of value 5 sets 0x20 in bytes 1 and 161.
            for (int k = 0; k < 4; ++k)
                if ((v >> k) & 1) row[static_cast<std::size_t>(k * n + i / 8)] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
        }
        code.clear();
        // The planes of a row are coded as one stretch, so a run may pass from one plane into the
        // next; decode_pcx reads a row's planes in one stretch too.
        const std::int32_t written = rle_encode(code, std::span(row).first(static_cast<std::size_t>(planes * n)));
        ok = written > 0 && file.write(code.data(), code.size()) == code.size();
        total += written;
    }
    // The close stands first so that it runs even after a failed write.
    ok = file.close() && ok;
    if (!ok) {
        shell::set_text_buffer(kWriteFailed);
        shell::message_box(shell::text_buffer());
        return 0;
    }
    // The byte count covers the coded rows only, not the header.
    shell::set_text_buffer(
        format_text("A .pcx BITMAP is SAVED[%d x %d x %d] (%ld bytes) to disk.", w, h, planes, total).c_str());
    return 1;
}

int save_window_pcx(const std::string& name) {
    if (!shell::app().hooks.bitmap_layer_hook) return 0;
    // pcx_save copies whatever is on the screen, so the requester is closed before any pixel is
    // read.
    close_requester();
    shell::Window* win = shell::current_window();
    if (!win) return 0;
    // The pointer is drawn into the screen; it is no part of the picture.
    shell::hide_cursor();
    // The drawing area lies inside the borders and below the title. If its width is not a multiple
    // of 8, pcx_save opens no file and its refusal is the text shown below.
    const int r = pcx_save(name, win->x + win->border, win->y + win->title_h, win->outer_w - 2 * win->border,
                           win->inner_h, 4);
    shell::show_cursor();
    shell::message_box(shell::text_buffer());
    return r;
}

int save_screen_pcx(const std::string& name) {
    const shell::AppState& a = shell::app();
    if (!a.hooks.bitmap_layer_hook) return 0;
    close_requester();
    // This optional hook has to run before the save, since what it leaves on the screen is what
    // gets written.
    if (a.hooks.full_render_hook) a.hooks.full_render_hook(0);
    shell::hide_cursor();
    const int r = pcx_save(name, 0, 0, platform::kScreenWidth, platform::kScreenHeight, 4);
    shell::redraw_desktop();
    shell::message_box(shell::text_buffer());
    return r;
}

}  // namespace kst::bitmap
