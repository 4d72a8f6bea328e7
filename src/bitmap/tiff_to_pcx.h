// File > BitmapConvert > Tiff2Pcx: converts a TIFF file into a PCX file of
// the same name with the extension "pcx", with the notices each step shows.
#pragma once

#include <string>

namespace kst::bitmap {

// 1 on success, 0 on failure. A refused file creates no output and leaves
// an existing PCX of that name untouched.
int tiff_to_pcx(const std::string& name);

// The output name: the three characters after the first '.' of the last
// component replaced by "pcx"; empty when there are not three.
std::string pcx_name_of(const std::string& name);

}  // namespace kst::bitmap
