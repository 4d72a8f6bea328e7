// The main of every unit-test program. ctest runs the cases of one program as
// parallel processes, so each process gets a scratch directory of its own: it
// becomes the working directory and GoogleTest's TempDir(), and is removed
// when the process ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kst-test-XXXXXX").string();
    std::string scratch;
    if (char* made = mkdtemp(pattern.data())) {
        scratch = made;
        setenv("TEST_TMPDIR", scratch.c_str(), 1);
        if (chdir(scratch.c_str()) != 0) scratch.clear();
    }
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return result;
}
