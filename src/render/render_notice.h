// The renderer's notices on the notice line. Each text also stays readable
// here with a running count, so a caller can tell whether a fill reported.
#pragma once

namespace kst::render {

void render_notice(const char* text);
// The last text reported and how many notices were reported since the last
// reset.
const char* last_render_notice();
int render_notice_count();
// Whether `text` was among the last kNoticeHistory notices.
constexpr int kNoticeHistory = 8;
bool render_notice_seen(const char* text);
void reset_render_notices();

}  // namespace kst::render
