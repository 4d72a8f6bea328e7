// The menu tree's texts and the links between its records. The records live
// in fixed arrays for the whole run; reset_menu_tree() rebuilds the links and
// clears the run-time state.
#include "shell/menu_tree.h"

#include <array>
#include <cstddef>

namespace kst::shell {

namespace {

// Turns a constant table of menu texts into linked records and answers look-ups by title, item and
// sub-item index. build() walks kTree, taking records in order from the fixed arrays of g_tree and
// linking each to the one before; the two mode lists are built apart and one of them is hung under
// Window > Mode. The accessors that start from the tree go through tree(), which builds it on
// first use. Records are linked by address, so a Tree must stay where it was built.
constexpr std::size_t kMaxTextsPerList = 8;  // lists end at the first null

struct TextList {
    // Entries not filled in are null and end the list; a full list, such as File's eight items,
    // has no null and ends with the array.
    const char* texts[kMaxTextsPerList];
};

struct ItemText {
    const char* text;
    TextList subs;
};

struct TitleText {
    int x;
    const char* text;
    ItemText items[kMaxTextsPerList];
};

constexpr TextList kDrawModes = {{"  Bitmap&Line", "  LineOnly", "  BitmapOnly"}};
constexpr TextList kFinalModes = {{"  OUTPUTFills", "  flatFills", "  bilevelFills",
                                   "  CellSize: 1", "  CellSize: 2", "  CellSize: 4",
                                   "  CellSize: 8"}};

// Window > Mode is listed without sub-items: its lists are attached apart.
constexpr TitleText kTree[menu::kCount] = {
    {0, " File ",
     {{" About  ", {}},
      {" New  ", {}},
      {" Open", {" Illustration", " Storage", " Bitmap "}},
      {" Save", {" Illustration", " Storage", " Window", " FullDisplay"}},
      {" BitmapConvert", {" Tiff2Pcx"}},
      {" Output", {" Gray PScript", " Color PScript", " ProcessSeps", " SpotSeps", " EPS"}},
      {" Print", {}},
      {" Quit", {}}}},
    {72, " Options",
     {{" FillDialog", {}},
      {" StrokeDialog", {}},
      {" Restrict", {" SetValues", "  XYaxis", "  Gridsnap"}},
      {" Toolbar", {" ChngPaltColor", "  ShowCoords"}},
      {" BuildMode", {"  SpotColor", "  GrayScale"}},
      {" PageSetup", {}},
      {" Display", {" Rebuild", " FullRender"}}}},
    {168, " Window ",
     {{" WinCommands", {" ReRender", " ShowStorage", " FitInWindow"}},
      {" RenderScope", {"  Illustration", "  LastGroup", "  LastPath"}},
      {" Mode", {}},
      {" Type", {"  Draw", "  Final"}}}},
    {256, " Modify  ",
     {{" ModCommands ", {" SelectParent ", " SelectChild ", " Group", " Ungroup "}},
      {" Transforms",
       {" Move ", " Clone ", " Scale", " Rotate ", " Skew ", " Mirror ", " RepeatTrans"}},
      {" Points", {" Join", " Split"}},
      {" ToStorage", {" Copy ", " Cut "}},
      {" Paste", {" in Front of ", " in Back of "}}}},
};

// build() does not check these limits. The table takes 24 items, and 57 sub-items counting the 3
// draw and 7 final modes, so texts added beyond the room left need larger arrays.
constexpr std::size_t kMaxItems = 32;
constexpr std::size_t kMaxSubItems = 64;

struct Tree {
    std::array<MenuTitle, menu::kCount> titles{};
    std::array<MenuItem, kMaxItems> items{};
    std::array<MenuItem, kMaxSubItems> subs{};
    std::array<Label, kMaxItems + kMaxSubItems> labels{};
    std::size_t item_used = 0, sub_used = 0, label_used = 0;
    MenuItem* mode_item = nullptr;
    MenuItem* draw_list = nullptr;
    MenuItem* final_list = nullptr;
    ModeList mode = ModeList::Draw;
    bool built = false;
};

Tree g_tree;

Label* new_label(Tree& t, const char* text) {
    Label& l = t.labels[t.label_used++];
    l = Label{};
    l.text = text;
    return &l;
}

// Links one sub-menu chain and returns its first item.
MenuItem* build_sub_list(Tree& t, const TextList& texts) {
    MenuItem* first = nullptr;
    MenuItem* prev = nullptr;
    int index = 0;
    for (const char* text : texts.texts) {
        if (!text) break;
        MenuItem& s = t.subs[t.sub_used++];
        // A rebuild reuses the slot, so the old links and check mark must go first.
        s = MenuItem{};
        s.x = kSubMenuX;
        s.y = static_cast<std::int16_t>(kItemHeight * index++);
        s.label = new_label(t, text);
        if (prev) prev->next = &s; else first = &s;
        prev = &s;
    }
    return first;
}

void build(Tree& t) {
    t.item_used = t.sub_used = t.label_used = 0;
    MenuTitle* prev_title = nullptr;
    int title_index = 0;
    for (const TitleText& tt : kTree) {
        MenuTitle& title = t.titles[static_cast<std::size_t>(title_index)];
        title = MenuTitle{};
        title.x = static_cast<std::int16_t>(tt.x);
        title.text = tt.text;
        if (prev_title) prev_title->next = &title;
        prev_title = &title;
        MenuItem* prev = nullptr;
        int index = 0;
        for (const ItemText& it : tt.items) {
            if (!it.text) break;
            MenuItem& item = t.items[t.item_used++];
            item = MenuItem{};
            item.y = static_cast<std::int16_t>(kItemHeight * index);
            item.label = new_label(t, it.text);
            if (it.subs.texts[0]) item.sub = build_sub_list(t, it.subs);
            // The place in kTree decides here, so window_item::kMode must match the position of
            // the " Mode" entry: mode_item is used below without a null check.
            if (title_index == menu::kWindow && index == window_item::kMode) t.mode_item = &item;
            if (prev) prev->next = &item; else title.first = &item;
            prev = &item;
            ++index;
        }
        ++title_index;
    }
    t.draw_list = build_sub_list(t, kDrawModes);
    t.final_list = build_sub_list(t, kFinalModes);
    t.mode_item->sub = t.draw_list;
    t.mode = ModeList::Draw;
    // Must come before the check mark: menu_sub_item goes through tree(), which would call build()
    // again, without end, while built is false.
    t.built = true;
    // At start-up only SpotColor carries a check mark.
    set_checked(menu_sub_item(menu::kOptions, options_item::kBuildMode, 0), true);
}

Tree& tree() {
    if (!g_tree.built) build(g_tree);
    return g_tree;
}

// Counts n down along the chain; an index past the end gives null, and so does an empty chain.
MenuItem* nth(MenuItem* first, int n) {
    if (n < 0) return nullptr;
    for (MenuItem* it = first; it; it = it->next, --n)
        if (n == 0) return it;
    return nullptr;
}

}  // namespace

std::string_view MenuItem::text() const {
    return label ? std::string_view(label->text) : std::string_view();
}

MenuTitle* menu_titles() { return &tree().titles[0]; }

MenuTitle* menu_title(int menu_index) {
    if (menu_index < 0 || menu_index >= menu::kCount) return nullptr;
    return &tree().titles[static_cast<std::size_t>(menu_index)];
}

MenuItem* menu_item(int menu_index, int item) {
    MenuTitle* t = menu_title(menu_index);
    return t ? nth(t->first, item) : nullptr;
}

MenuItem* menu_sub_item(int menu_index, int item, int sub_item) {
    MenuItem* it = menu_item(menu_index, item);
    return it ? nth(it->sub, sub_item) : nullptr;
}

int item_count(const MenuItem* first) {
    int n = 0;
    for (const MenuItem* it = first; it; it = it->next) ++n;
    return n;
}

const MenuItem* last_item(const MenuItem* first) {
    const MenuItem* last = first;
    while (last && last->next) last = last->next;
    return last;
}

void set_mode_list(ModeList list) {
    Tree& t = tree();
    t.mode = list;
    // Only the link changes, so both lists keep their check marks while out of the tree. With None
    // the item has no sub-menu, and menu tracking treats it as a command of its own: 2 * 32 + 2 =
    // 66.
    t.mode_item->sub = list == ModeList::Draw    ? t.draw_list
                       : list == ModeList::Final ? t.final_list
                                                 : nullptr;
}

ModeList mode_list() { return tree().mode; }
MenuItem* draw_mode_list() { return tree().draw_list; }
MenuItem* final_mode_list() { return tree().final_list; }

// Only the record changes; the "*" appears when the menu is next drawn. A null item is accepted,
// so the result of a look-up can be passed straight in.
void set_checked(MenuItem* item, bool on) {
    if (!item) return;
    if (on)
        item->style = static_cast<std::uint16_t>(item->style | kStyleChecked);
    else
        item->style = static_cast<std::uint16_t>(item->style & ~kStyleChecked);
}

// Pointers to records taken earlier still point to the same entries afterwards, since build()
// fills the slots in the same order each time.
void reset_menu_tree() {
    g_tree.built = false;
    build(g_tree);
}

}  // namespace kst::shell
