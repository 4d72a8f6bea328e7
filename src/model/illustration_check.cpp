// Validation of a whole illustration or Storage file image before anything in
// memory changes. It walks the stream exactly as the tree reader will, with
// the reader's pending-sibling stack simulated by depths, and refuses what the
// reader could not turn into a sound tree: a truncation anywhere, an unknown
// op or glyph-op type, a map fill whose bitmap size cannot be, a node entry
// that links nowhere or twice, a group without objects, a path without ops or
// not starting with a moveto, nesting beyond the walkers' stacks, a missing
// end marker or glyph section header.
#include <cstdio>
#include <vector>

#include "model/illustration_file.h"
#include "model/settings.h"

namespace kst {

namespace {

using platform::ByteReader;

// Assembles the bytes lowest first, so the result does not depend on the machine's byte order: 01
// 02 00 00 gives 513. Each byte is widened before its shift, since p[3] << 24 could otherwise run
// into the sign bit of an int.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr const char* kEndsEarly = "it ends early";

// One forward pass over one image: run() calls tree() and then glyphs(), which carry on from
// wherever r_ stands. A checker serves for a single run, because the position and the counts are
// not reset.
class Checker {
public:
    explicit Checker(std::span<const std::uint8_t> image) : r_(image) {}

    StreamCheck run() {
        const std::uint8_t magic = r_.u8();
        const std::uint8_t kind = r_.u8();
        if (!r_.ok() || magic != kFileMagic || (kind != kKindIllustration && kind != kKindStorage))
            return fail("it is not a Kestrana file");
        // The settings block only has to be present; its values are not examined here.
        if (!r_.skip(kSettingsBlockSize)) return fail(kEndsEarly);
        if (!tree()) return result_;
        if (!glyphs()) return result_;
        result_.ok = true;
        return result_;
    }

private:
    StreamCheck fail(const std::string& cause) {
        result_.ok = false;
        result_.cause = cause;
        return result_;
    }
    // Lets a walker record its cause and leave in one statement; run() then returns result_ as it
    // stands, with the counts reached so far.
    bool refuse(const std::string& cause) {
        fail(cause);
        return false;
    }

    // Flags 0x04, 0x09, 0x02, 0x10 pass: the group has depth 0, its first child has depth 1 and
    // pushes 1, the follower pops that 1, and the end marker finds nothing pending.
    bool tree() {
        // Depth (group nesting) of each node that waits for its next sibling.
        std::vector<int> pending;
        bool have_prev = false;
        bool prev_group = false;
        int prev_depth = 0;
        for (;;) {
            const std::uint8_t flags = r_.u8();
            if (!r_.ok()) return refuse("it has no end marker");
            if (flags & kEndMarker) break;
            const bool first_child = flags & kEntryFirstChild;
            const bool follower = flags & kEntryNextOfPending;
            const bool group = flags & kEntryGroup;
            if (first_child && follower) return refuse("an object is linked twice");
            // The entry straight after a group must be its first child, so an empty group shows up
            // here or, when it is the last node, after the loop.
            if (prev_group && !first_child) return refuse("a group holds no objects");
            int depth = 0;
            if (first_child) {
                if (!have_prev || !prev_group) return refuse("an object links nowhere");
                depth = prev_depth + 1;
            } else if (follower) {
                if (pending.empty()) return refuse("an object links nowhere");
                // The most recent node still waiting gets its sibling first, so a follower takes
                // that node's depth and not the depth of the entry before it.
                depth = pending.back();
                pending.pop_back();
            } else if (have_prev) {
                return refuse("an object links nowhere");
            } else if (!group) {
                return refuse("its top object is not a group");
            }
            if (!have_prev && (flags & kEntryHasNext))
                return refuse("its top group has a sibling");
            // With a limit of 198, a group at depth 197 is accepted and one at depth 198 is
            // refused.
            if (group && depth + 1 > kMaxGroupNesting) return refuse("groups are nested too deeply");
            if (flags & kEntryHasNext) {
                // Deep nesting is not the only way to fill the stack, so waiting siblings have
                // their own limit: at most 197 can be pending at once.
                if (pending.size() + 1 >= static_cast<std::size_t>(kMaxGroupNesting))
                    return refuse("groups are nested too deeply");
                pending.push_back(depth);
            }
            auto node = r_.view(kTreeNodeImageSize);
            if (!r_.ok()) return refuse(kEndsEarly);
            if (!group) {
                // The op link sits at offset 10, after two single bytes and the next and child
                // links of four bytes each.
                if (le32(node.data() + 10) == 0) return refuse("a path has no ops");
                if (!chain()) return false;
            }
            ++result_.nodes;
            have_prev = true;
            prev_group = group;
            prev_depth = depth;
        }
        if (!have_prev) return refuse("it holds no objects");
        if (prev_group) return refuse("a group holds no objects");
        if (!pending.empty()) return refuse("an object's sibling is missing");
        return true;
    }

    // Each op is a type byte followed by a fixed image whose first word tells whether another op
    // follows. The caller has already seen a non-zero op link, so at least one op is expected.
    bool chain() {
        bool first = true;
        bool more = true;
        while (more) {
            const std::uint8_t type = r_.u8();
            if (!r_.ok()) return refuse(kEndsEarly);
            const std::size_t size = op_size(type);
            // Glyph ops have a valid size but belong only in the glyph section, so they need a
            // test of their own besides size 0.
            if (size == 0 || type == OpType::kGmoveto || type == OpType::kGlineto ||
                type == OpType::kGcurveto) {
                char text[48];
                std::snprintf(text, sizeof text, "unknown op type %u", static_cast<unsigned>(type));
                return refuse(text);
            }
            if (first && type != OpType::kMoveto) return refuse("a path does not start with a moveto");
            first = false;
            auto image = r_.view(size);
            if (!r_.ok()) return refuse(kEndsEarly);
            if (type == OpType::kMapfill) {
                const PlacementBox box = PlacementBox::load(image.data() + kOpPayloadOffset);
                const std::int64_t bitmap = mapfill_bitmap_size(box.w, box.h, image[kOpSubOffset]);
                if (bitmap < 0) return refuse("a map fill has an impossible size");
                // Compared in 64 bits before the cast to size_t, so a huge size cannot be
                // shortened into one that seems to fit.
                if (static_cast<std::uint64_t>(bitmap) > r_.remaining()) return refuse(kEndsEarly);
                r_.skip(static_cast<std::size_t>(bitmap));
            } else if (type == OpType::kTextblock) {
                // A zero link here means a text block without characters, which is allowed.
                // Otherwise each character record's own first word tells whether one more follows.
                bool chars = le32(image.data() + kTextCharsOffset) != 0;
                while (chars) {
                    auto c = r_.view(kTextCharImageSize);
                    if (!r_.ok()) return refuse(kEndsEarly);
                    chars = le32(c.data()) != 0;
                }
            }
            ++result_.ops;
            // This is the link of the op's fixed image, not of the bitmap or characters read after
            // it.
            more = le32(image.data()) != 0;
        }
        return true;
    }

    bool glyphs() {
        auto header = r_.view(kGlyphHeaderSize);
        if (!r_.ok()) return refuse("its glyph section is missing");
        // A zero second word in the header means no entries follow, and that is a valid file.
        if (le32(header.data() + 4) == 0) return true;
        bool more = true;
        while (more) {
            auto entry = r_.view(kGlyphEntryImageSize);
            if (!r_.ok()) return refuse(kEndsEarly);
            // The entry's first word links to the next entry and its second to its ops. Unlike a
            // path, a glyph may have no ops at all.
            bool ops = le32(entry.data() + 4) != 0;
            while (ops) {
                const std::uint8_t type = r_.u8();
                if (!r_.ok()) return refuse(kEndsEarly);
                if (type != OpType::kGmoveto && type != OpType::kGlineto && type != OpType::kGcurveto) {
                    char text[48];
                    std::snprintf(text, sizeof text, "unknown glyph op type %u",
                                  static_cast<unsigned>(type));
                    return refuse(text);
                }
                auto image = r_.view(op_size(type));
                if (!r_.ok()) return refuse(kEndsEarly);
                ops = le32(image.data()) != 0;
            }
            ++result_.glyphs;
            more = le32(entry.data()) != 0;
        }
        return true;
    }

    ByteReader r_;
    StreamCheck result_;
};

}  // namespace

StreamCheck validate_illustration_image(std::span<const std::uint8_t> image) {
    // An image of exactly 256 MiB still passes. StreamCheck starts with ok false, so setting the
    // cause is enough to refuse a larger one.
    if (image.size() > kMaxFileSize) {
        StreamCheck c;
        c.cause = "it is too large";
        return c;
    }
    return Checker(image).run();
}

}  // namespace kst
