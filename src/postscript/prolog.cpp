// The procedure-set prolog of every PostScript file: the four colour
// procedure blocks (gray, colour, spot plate, process plate) and the common
// block that ends the prolog and opens the setup. Each block is program data
// written byte for byte; a block is written up to and including the first
// "xyz", which ends its last comment line.
#include "postscript/prolog.h"

#include "postscript/ps_stream.h"

namespace kst::postscript {

namespace {

// ChPenIn and ChPenSk store a gray value and redefine SetPenIn and SetPenSk to apply it later,
// when Fl or Sk paints. MakeGradString fills the 256 bytes of fount with a linear ramp: from 55 to
// 255, entry 51 is 51 * 200 / 255 + 55 = 95. xDF is defined later, in the common block; that works
// because these bodies run only after both blocks have been read.
constexpr const char* kGrayBlock = R"PS(
/ChPenIn{/_fc xDF /SetPenIn{_fc setgray}def}bind def
/ChPenSk{/_sc xDF /SetPenSk{_sc setgray}def}bind def
/MakeGradString{/col2 xDF /col1 xDF col2 col1 sub /step xDF 0 1 255
{fount exch dup step mul 255 div  col1 add cvi put}for}bind def
/MakeLogGradString{/col2 xDF /col1 xDF col2 col1 sub /step xDF 0 1 255{fount exch dup step mul
255 div step div sqrt step mul col1 add cvi put}for}bind def
% xyz
)PS";

// The operands come as red, green, blue, so blue is on top of the stack and is stored first.
constexpr const char* kColourBlock = R"PS(
/ChPenIn{/_BlIn xDF /_GrIn xDF /_RdIn xDF /SetPenIn{_RdIn _GrIn _BlIn setrgbcolor}def}def
/ChPenSk{/_BlSk xDF /_GrSk xDF /_RdSk xDF /SetPenSk{_RdSk _GrSk _BlSk setrgbcolor}def}def
% xyz
)PS";

// Objects of the colour targcol, which write_parameters defines, print black and all others print
// white. With targcol 5, colour 5 sets gray 0 and colour 3 sets gray 1, so an object of another
// colour still covers what lies beneath it.
constexpr const char* kSpotBlock = R"PS(
/ChPenIn{/_fc xDF /SetPenIn{_fc setspotcolor}def}bind def
/ChPenSk{/_sc xDF /SetPenSk{_sc setspotcolor}def}bind def
/setspotcolor{/trycol xDF 1 setgray targcol trycol eq{0 setgray}if}def
% xyz
)PS";

// Redefines the colour operators so that one plate comes out as gray. cyan, magenta, yellow and
// black set color to 3, 2, 1 or 0 and change the screen angle, keeping frequency and spot
// function. setrgbcolor moves the common part of the three inks above UCRB to black: rgb 0.2 each
// is 0.8 ink, ucramt is 0.3, the inks drop to 0.5 and black gets gray 1 - 0.375 = 0.625. For the
// other plates corct_col adjusts the inks and "color 1 sub index" picks one, 2 index being red for
// cyan. The built-in operators are reached through systemdict.
constexpr const char* kProcessBlock = R"PS(
/ChPenIn{/_BlIn xDF /_GrIn xDF /_RdIn xDF /SetPenIn{_RdIn _GrIn _BlIn setrgbcolor}def}def
/ChPenSk{/_BlSk xDF /_GrSk xDF /_RdSk xDF /SetPenSk{_RdSk _GrSk _BlSk setrgbcolor}def}def
/fountstr 256 string def /fountfact 0 def /color 0 def /UCRB .5 def /UCRM .31 def /UCRY .48 def
/cyan{/color 3 def currentscreen exch pop 15 exch setscreen 0 setgray gsave systemdict begin 0 setgray end grestore}def
/magenta{/color 2 def currentscreen exch pop 75 exch setscreen 0 setgray gsave systemdict begin 0 setgray end grestore}def
/yellow{/color 1 def currentscreen exch pop 0 exch setscreen 0 setgray gsave systemdict begin 0 setgray end grestore}def
/black{/color 0 def currentscreen exch pop 45 exch setscreen 0 setgray gsave systemdict begin 0 setgray end grestore}def
/setgray{color 0 eq {systemdict begin setgray end} {pop systemdict begin 1 setgray end}ifelse}def
/sethsbcolor{systemdict begin sethsbcolor currentrgbcolor end userdict begin setrgbcolor end}def
/setrgbcolor{color 0 eq {black_corct dup  1.0 exch sub /fountfact exch store
systemdict begin setgray end pop pop pop} {black_corct pop corct_col color 1 sub index
dup 1.0 exch sub /fountfact exch store systemdict begin setgray end pop pop pop}ifelse}def
/corct_col{cvtrgbcym 1 index UCRY mul sub 3 1 roll 1 index UCRM mul sub 3 1 roll 3 1 roll cvtrgbcym}def
/black_corct{cvtrgbcym min 3 index min /mincolor exch def pop pop /ucramt mincolor UCRB sub dup 0 lt {pop 0}if def
ucramt sub 3 1 roll ucramt sub 3 1 roll ucramt sub 3 1 roll cvtrgbcym ucramt 1.25 mul 1 exch sub}def
/cvtrgbcym{1 exch sub 3 1 roll 1 exch sub 3 1 roll 1 exch sub 3 1 roll}def
/min{2 copy lt{1} {0}ifelse index}def
% xyz
)PS";

// Fl fills even-odd, as the screen does.
constexpr const char* kCommonBlock = R"PS(
/bDF{bind def}bind def
/xDF{exch def}bDF
/lDF{load def}bDF
/mV/moveto lDF
/cV/curveto lDF
/lN/lineto lDF
/wD/setlinewidth lDF
/cP/setlinecap lDF
/jN/setlinejoin lDF
/mL/setmiterlimit lDF
/Sk{SetPenSk stroke}bDF
/Fl{SetPenIn eofill}bDF
/FS{gsave Fl grestore Sk}bDF
/sK{closepath Sk}bDF
/fL{closepath Fl}bDF
/fs{closepath FS}bDF
/fount 256 string def
/LnDrw{/y2 xDF /x2 xDF /y1 xDF /x1 xDF newpath x1 y1 mV x2 y2 lN closepath stroke}bDF
/SetNeg{negimage 0 ne {{1 exch sub} settransfer erasepage}if}bDF
/RegDrw{/y xDF /x xDF 0.5 setlinewidth 0 setgray x y hlen sub x y hlen add LnDrw x hlen sub y x hlen add y LnDrw
0.6 setlinewidth newpath x y 5 0 360 arc closepath stroke}bDF
/NoteDrw{/y xDF /x xDF 0 setgray /Helvetica findfont 10 scalefont setfont x 35 add y 2 sub mV margestring show}bDF
/CueDrw{regmarks 0 ne{imgxof crg sub imgyof frg add RegDrw imgxof frg add imgyof crg sub RegDrw imgxof imgwid add frg sub imgyof crg sub RegDrw
imgxof imgwid add crg add imgyof frg add RegDrw imgxof imgwid add crg add imgyof  imgheit add frg sub RegDrw imgxof imgwid add frg sub imgyof imgheit add crg add RegDrw
imgxof frg add imgyof imgheit add crg add RegDrw imgxof crg sub imgyof imgheit add frg sub RegDrw}if
margnotes 0 ne{imgxof frg add imgyof imgheit add crg add NoteDrw}if
cropmarks 0 ne{0.5 setlinewidth imgxof ccp sub imgyof imgxof fcp sub imgyof LnDrw imgxof imgyof ccp sub imgxof imgyof fcp sub LnDrw
imgxof imgwid add imgyof ccp sub imgxof imgwid add imgyof fcp sub LnDrw imgxof imgwid add ccp add imgyof imgxof imgwid add fcp add imgyof LnDrw
imgxof imgwid add ccp add imgyof imgheit add imgxof imgwid add fcp add imgyof imgheit add LnDrw imgxof imgwid add imgyof imgheit add ccp add imgxof imgwid add imgyof imgheit
add fcp add LnDrw imgxof imgyof imgheit add ccp add imgxof imgyof imgheit add fcp add LnDrw imgxof ccp sub imgyof imgheit add imgxof fcp sub imgyof imgheit add LnDrw}if}bDF
/setfrbuf{outpagesiz 2 eq {/letter where{pop letter}if}if
outpagesiz 1 eq{ /legal where{pop legal}if}if
outpagesiz 5 eq{ /11x17 where{pop 11x17}if}if}def
/settrayrd{outpagesiz 2 eq{statusdict /lettertray known{statusdict begin lettertray end}{setfrbuf}ifelse}if
outpagesiz 1 eq{statusdict /legaltray known{statusdict begin legaltray end}{setfrbuf}ifelse}if
outpagesiz 5 eq{statusdict /11x17tray known{statusdict begin 11x17tray end}{setfrbuf}ifelse}if}def
/setmanual{statusdict /manualfeed known{statusdict begin /manualfeed exch def end}{pop}ifelse}def
/inipage{/statusdict where{pop dup 0 eq{false setmanual settrayrd}if
dup 1 eq{true setmanual setfrbuf}if dup 2 eq{setfrbuf}if}if pop}def
end
%%EndProcSet
%%EndProlog

%%BeginSetup
KestDict_1.0
begin
 newpath
%EndSetup

% begin script xyz
)PS";

}  // namespace

std::string_view colour_block(PsKind kind) {
    switch (kind) {
    case PsKind::SpotPlate: return kSpotBlock;
    case PsKind::Gray:
    case PsKind::GrayEps: return kGrayBlock;
    case PsKind::ProcessPlate: return kProcessBlock;
    case PsKind::ColourEps:
    case PsKind::Colour: return kColourBlock;
    }
    // Reached only by a value outside the enumeration, cast from a number; it gets the colour
    // block.
    return kColourBlock;
}

// The first "end" in this block closes the dictionary that write_parameters opened; the setup part
// opens it again for the page code, and the trailer's "end" closes that. inipage takes the feed
// code: 0 selects the tray, 1 manual feed, 2 the frame size alone, while 99 matches no branch and
// is just dropped. Fl and Sk rely on SetPenIn and SetPenSk, which exist once ChPenIn and ChPenSk
// of the colour block have run.
std::string_view common_block() { return kCommonBlock; }

// The marker ends a comment line and the newline after it is not written. Whatever follows must
// therefore begin with a newline, as the common block and write_page_code do, or its first line
// would become part of the comment.
std::size_t write_block(PsStream& out, std::string_view block) {
    const std::size_t at = block.find(kBlockMarker);
    std::size_t n = at == std::string_view::npos ? block.size() : at + kBlockMarker.size();
    // The limit also cuts a block whose marker lies beyond it.
    if (n > kBlockLimit) n = kBlockLimit;
    out.put(block.substr(0, n));
    // Counts the block's own characters, before the stream turns each newline into two.
    return n;
}

}  // namespace kst::postscript
