// The local date.
#pragma once

namespace kst::platform {

struct Date {
    int year = 1970, month = 1, day = 1;
};

Date today();

}  // namespace kst::platform
