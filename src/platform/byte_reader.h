// Bounds-checked reading of little-endian binary data. Every read checks what
// remains; a read past the end sets the failed flag, returns 0 and leaves the
// cursor where it was. Once failed, a reader stays failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace kst::platform {

// Decodes binary input from a borrowed span and builds binary output in a borrowed vector. The
// sized reads go through need(), which checks the room before the cursor moves, while seek()
// checks its own target. The failed flag is sticky, so a caller can run a series of reads and test
// ok() once at the end. The span's data and the vector must outlive the objects that refer to
// them.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool at_end() const { return pos_ == data_.size(); }

    std::uint8_t u8() {
        if (!need(1)) return 0;
        return data_[pos_++];
    }
    std::uint16_t u16le() {
        if (!need(2)) return 0;
        // Bytes 34 12 (hex) give 0x1234.
        std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32le() {
        if (!need(4)) return 0;
        // Each byte is widened before the shift; a byte of 0x80 or more shifted by 24 as a signed
        // int would reach the sign bit.
        std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) |
                          (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                          (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                          (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    std::int16_t s16le() { return static_cast<std::int16_t>(u16le()); }
    std::int32_t s32le() { return static_cast<std::int32_t>(u32le()); }
    // Copies n bytes; false (and nothing copied) when fewer remain.
    bool bytes(void* dst, std::size_t n) {
        if (!need(n)) return false;
        // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
        if (n) std::memcpy(dst, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // The result points into the source data without a copy. An empty span may mean n was 0 or the
    // read failed; ok() tells which.
    std::span<const std::uint8_t> view(std::size_t n) {
        if (!need(n)) return {};
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    bool skip(std::size_t n) {
        if (!need(n)) return false;
        pos_ += n;
        return true;
    }
    bool seek(std::size_t p) {
        // The position just after the last byte is allowed.
        if (failed_ || p > data_.size()) {
            failed_ = true;
            return false;
        }
        pos_ = p;
        return true;
    }

private:
    bool need(std::size_t n) {
        // Subtracting cannot wrap because pos_ stays within the size, whereas pos_ + n could
        // overflow. With 10 bytes and pos_ 8, a request for 3 fails as 3 > 2.
        if (failed_ || n > data_.size() - pos_) {
            failed_ = true;
            return false;
        }
        return true;
    }
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The writer's mirror image: appends little-endian values to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16le(std::uint16_t v) {
        out_.push_back(static_cast<std::uint8_t>(v));
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32le(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void s16le(std::int16_t v) { u16le(static_cast<std::uint16_t>(v)); }
    void s32le(std::int32_t v) { u32le(static_cast<std::uint32_t>(v)); }
    void bytes(const void* src, std::size_t n) {
        auto p = static_cast<const std::uint8_t*>(src);
        out_.insert(out_.end(), p, p + n);
    }
    std::size_t size() const { return out_.size(); }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace kst::platform
