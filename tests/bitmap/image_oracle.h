// The outside programs that read and write the same files: netpbm's
// pcxtoppm and ImageMagick's convert. A test that needs one skips when it
// is missing. Their pictures come back as binary PPM or PGM files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kst::bitmap::testing {

inline bool have_program(const std::string& name, const std::string& probe_args, const std::string& needle) {
    const std::string cmd = name + " " + probe_args + " > oracle_probe.txt 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    std::ifstream in("oracle_probe.txt");
    std::stringstream s;
    s << in.rdbuf();
    return needle.empty() || s.str().find(needle) != std::string::npos;
}
inline bool have_pcxtoppm() { return have_program("pcxtoppm", "-version", "Netpbm"); }
inline bool have_imagemagick() { return have_program("convert", "-version", "ImageMagick"); }

inline bool run(const std::string& cmd) { return std::system((cmd + " 2>oracle_err.txt").c_str()) == 0; }

// A binary PPM (P6) or PGM (P5) of 8-bit samples.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> samples;
    int at(int x, int y, int c = 0) const {
        return samples[static_cast<std::size_t>((y * width + x) * channels + c)];
    }
};

inline bool read_pnm(const std::string& path, Pnm& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> out.width >> out.height >> maxval;
    if (!in || (magic != "P6" && magic != "P5") || maxval != 255) return false;
    in.get();
    out.channels = magic == "P6" ? 3 : 1;
    out.samples.resize(static_cast<std::size_t>(out.width * out.height * out.channels));
    in.read(reinterpret_cast<char*>(out.samples.data()), static_cast<std::streamsize>(out.samples.size()));
    return static_cast<bool>(in);
}

}  // namespace kst::bitmap::testing
