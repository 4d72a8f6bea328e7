/*
 * Builds a PostScript file from a tree and reports the outcome. write_ps_text walks the tree
 * twice: the first pass collects the fonts, which the header must list before any object is
 * written, and the second emits the objects. Between them come the header, the parameters, the
 * prolog blocks and the page code, in that order, because each part uses names defined by the ones
 * before. The dictionary and graphics state opened in one part are closed in another, so the parts
 * must be changed together. write_ps_file adds the file, the error checks and the notices.
 */
#include "postscript/ps_writer.h"

#include <cstdio>

#include "model/document_state.h"
#include "model/traverse.h"
#include "platform/calendar.h"
#include "platform/files.h"
#include "postscript/emit.h"
#include "postscript/output_settings.h"
#include "postscript/ps_stream.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"
#include "shell/notices.h"

namespace kst::postscript {

namespace {

constexpr const char* kSilentDevices[] = {"lpt1", "lpt2", "com1", "com2"};

const char* kind_comment(PsKind kind) {
    switch (kind) {
    case PsKind::SpotPlate: return " SPOTCOLOR separation.\n\n";
    case PsKind::Gray: return " for grayscale PostScript printer.\n\n";
    case PsKind::ProcessPlate: return " PROCESSCOLOR separation.\n\n";
    case PsKind::ColourEps: return " EPS for insertion to COLOR document.\n\n";
    case PsKind::GrayEps: return " EPS for insertion to GRAYSCALE document.\n\n";
    case PsKind::Colour: return " for COLOR PostScript printer.\n\n";
    }
    return "\n\n";
}

// The words are procedures of the process block, so they must follow the prolog. Any plate other
// than 0 to 2 gets black.
const char* plate_call(int plate) {
    switch (plate) {
    case kPlateCyan: return "\n\n   cyan     \n";
    case kPlateMagenta: return "\n\n   magenta  \n";
    case kPlateYellow: return "\n\n   yellow   \n";
    default: return "\n\n   black    \n";
    }
}

// 1-based position of a palette slot in the palette-box order (0 when the
// slot is not in it).
int palette_position(int slot) {
    for (std::size_t i = 0; i < render::kSpotBoxOrder.size(); ++i)
        if (render::kSpotBoxOrder[i] == slot) return static_cast<int>(i) + 1;
    return 0;
}

void write_header(PsStream& out, const std::string& name, PsKind kind, const Placement& p) {
    const platform::Date date = platform::today();
    out.put(is_eps(kind) ? "%!PS-Adobe-2.1 EPSF-2.0 \n" : "%!PS-Adobe-2.1 \n");
    out.put("%%Creator: ");
    out.put(user_name());
    out.put("  \n");
    out.put("%%Title: ");
    out.put(name);
    out.put("  \n");
    // printf needs "%%%%" for the two percent signs that put writes from "%%".
    out.printf("%%%%CreationDate:   %02d / %02d / %04d \n", date.month, date.day, date.year);
    out.put("%%DocumentProcSets: KestDict_1.0 0 0   \n");
    out.put("%%DocumentSuppliedProcSets: KestDict_1.0 0 0   \n");
    // Filled by the font pass of write_ps_text; without that pass the comment would be missing.
    const auto& fonts = used_resources().fonts;
    if (!fonts.empty()) {
        out.put("%%DocumentFonts:");
        for (const std::string& f : fonts) {
            out.put("  ");
            out.put(ps_font_name(f));
        }
        out.put("\n");
    }
    // The comment wants two corners, not a size: offsets 36 and 48 with extent 540 x 720 give 36
    // 48 576 768.
    out.printf("%%%%BoundingBox: %d %d    %d %d \n", p.xo, p.yo, p.xo + p.w, p.yo + p.h);
    out.put("%%EndComments   \n\n");
    out.put("%%BeginProcSet: KestDict_1.0 0 0    \n");
    out.put("% Kestrana vector illustration output\n");
    out.put("% procedure set KestDict_1.0, written by the program\n\n");
    // Starts the comment line that the kind's text completes.
    out.put("%");
    out.put(kind_comment(kind));
}

void write_parameters(PsStream& out, const std::string& name, PsKind kind, int plate, const Placement& p) {
    const OutputOptions& o = output_options();
    // The "begin" stays open across both prolog blocks, so that their definitions land in this
    // dictionary.
    out.put("/KestDict_1.0    100 dict   def  \n");
    out.put("KestDict_1.0  \n  begin \n    /Version  0  def \n    /Revision 0  def \n\n");
    out.put("    /hlen 9 def      /crg 17 def   /frg 24 def     /ccp 8 def   /fcp 26 def    \n\n");
    out.printf("    /imgxof %d def  /imgyof %d def   /imgwid %d def /imgheit %d def\n", p.xo, p.yo, p.w, p.h);
    // SetNeg and CueDrw run for EPS too and read these four names, so they must be defined, as
    // zeros. margestring can be left out because it is read only when margnotes is not 0.
    if (is_eps(kind)) {
        out.put("    /regmarks  0 def   /cropmarks  0 def   /margnotes  0 def   /negimage  0 def\n");
    } else {
        out.printf("    /regmarks %d def   /cropmarks %d def   /margnotes %d def   /negimage %d def\n", o.regmarks,
                   o.cropmarks, o.margnotes, o.negimage);
        out.put("    /margestring ");
        // The name is shown by the margin note: a string literal, escaped.
        const std::string literal = ps_string(name);
        out.put("( ");
        // Drops the literal's own parentheses, so that the blanks written around the name fall
        // inside the string.
        out.put(std::string_view(literal).substr(1, literal.size() - 2));
        out.put(" )  def \n");
    }
    if (kind == PsKind::SpotPlate) out.printf("\n    /targcol  %d  def  \n", plate);
    out.printf("    /outpagesiz  %d def\n", o.outpagesiz);
}

void write_page_code(PsStream& out, PsKind kind, int plate, const Placement& p) {
    const OutputOptions& o = output_options();
    // Feed and paper size belong to the printer, so an EPS file, which is placed in another
    // document, leaves them alone.
    if (!is_eps(kind)) out.printf("\n\n %d inipage\n", o.feed);
    out.put("\n\n gsave \n\n");
    // SetNeg must come first, since its erasepage would wipe out the marks. CueDrw must precede
    // the plate call: color is still 0 then, so the marks print black on every process plate,
    // whereas after "cyan" their 0 setgray would turn white. Both also run before the mirror and
    // the rotation, so the marks are placed in unturned page coordinates.
    out.put("\n\n  SetNeg  CueDrw \n\n");
    if (kind == PsKind::ProcessPlate) out.put(plate_call(plate));
    // Maps x to ew - x: with ew 612, x 100 lands at 512.
    if (!is_eps(kind) && o.emulsion_down) out.printf(" [-1  0  0  1  %d  0]  concat \n", p.ew);
    // Maps (x, y) to (ph - y, x): with ph 612, the point (100, 50) lands at (562, 100). As it
    // follows the mirror, points are turned first and mirrored afterwards.
    if (!is_eps(kind) && p.landscape) out.printf("   %d  0 translate    90 rotate \n", p.ph);
    out.put(" \n\n");
}

void show_notice(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) {
        fn(text);
    } else {
        shell::message_box(text);
    }
}

}  // namespace

void write_ps_text(PsStream& out, TreeNode* root, const std::string& name, PsKind kind, int plate) {
    // The list is shared, so fonts of a file written earlier would otherwise show up in this
    // header.
    used_resources().fonts.clear();
    EmitContext ctx;
    ctx.kind = kind;
    ctx.placement = compute_placement(kind);
    if (root) iter_RENDER(root, root, kCollectFontsMode, emit_path_callback, &ctx);

    write_header(out, name, kind, ctx.placement);
    write_parameters(out, name, kind, plate, ctx.placement);
    write_block(out, colour_block(kind));
    write_block(out, common_block());
    write_page_code(out, kind, plate, ctx.placement);
    // Set only now, after the font pass and the prolog, so that the emitter's output lands behind
    // the page code.
    ctx.out = &out;
    if (root) iter_RENDER(root, root, kEmitMode, emit_path_callback, &ctx);
    // Matches the gsave of write_page_code; the "end" below closes the dictionary opened in the
    // setup part.
    out.put("\n grestore \n\n");
    out.put("%%Trailer\n");
    out.put("end\n");
    if (!is_eps(kind)) out.put("\nshowpage\n ");
}

std::string ps_file_text(TreeNode* root, const std::string& name, PsKind kind, int plate) {
    std::string text;
    PsStream out(text);
    write_ps_text(out, root, name, kind, plate);
    return text;
}

// The trimmed name serves the device comparison only; the notice shows the name as given, cut to
// the buffer size if it is too long.
std::string completion_notice(const std::string& name, PsKind kind, int plate) {
    const std::string trimmed = platform::trim_file_name(name);
    for (const char* device : kSilentDevices)
        if (trimmed == device) return "";
    char buf[shell::kTextBufferSize];
    if (kind == PsKind::SpotPlate) {
        std::snprintf(buf, sizeof buf, "%s is SAVED(color #%d).", name.c_str(), palette_position(plate));
    } else {
        std::snprintf(buf, sizeof buf, "%s is SAVED to DISK.", name.c_str());
    }
    return buf;
}

bool write_ps_file(const std::string& name, PsKind kind, int plate) {
    shell::begin_device_errors();
    platform::File file;
    if (!file.open(name, platform::OpenMode::WriteText)) {
        // The text buffer holds the notice as usual; it is shown from a copy,
        // since the buffer may be absent before start-up.
        const std::string text = std::string(kCannotOpenForWrite) + shell::device_error_message();
        shell::set_text_buffer(text.c_str());
        show_notice(text.c_str());
        return false;
    }
    PsStream out(file);
    write_ps_text(out, document().illustration_root, name, kind, plate);
    // Closed before the result is judged, because buffered data may reach the disk, and fail, only
    // at this point.
    const bool closed = file.close();
    if (!closed || out.failed()) {
        // A short file is not announced as saved.
        const std::string text = name + kNotCompletelySaved + shell::device_error_message();
        shell::set_text_buffer(text.c_str());
        show_notice(text.c_str());
        return false;
    }
    const std::string notice = completion_notice(name, kind, plate);
    // For the silent devices the text buffer is left alone too, and the call still returns true.
    if (!notice.empty()) {
        shell::set_text_buffer(notice.c_str());
        show_notice(notice.c_str());
    }
    return true;
}

}  // namespace kst::postscript
