// Main of every test program: each run gets a temporary folder of its own, so
// that tests running side by side never share their files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelb-test-XXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    if (dir) setenv("TEST_TMPDIR", dir, 1);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return result;
}
