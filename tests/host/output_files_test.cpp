// Output files: the check at start that leaves nothing behind, and the system's
// reason in the message when a file cannot be written at the end of a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/files/output_file.h"
#include "host/host.h"
#include "test_machine.h"

namespace {

TEST(OutputFile, CheckedAtStartLeavingNothingBehind) {
    std::string dir = testing::TempDir();
    std::string kept = write_temp_file("kept.png", "old picture");
    struct Case {
        std::string path;
        const char* reason; // nullptr: writable
    };
    const Case cases[] = {
        {dir + "new.png", nullptr},
        {kept, nullptr},
        {dir + "no-such-folder/x.png", "No such file or directory"},
        {dir, "Is a directory"},
        {kept + "/x.png", "Not a directory"},
    };
    for (const auto& c : cases) {
        std::string reason;
        bool ok = output_file_writable(c.path, reason);
        EXPECT_EQ(ok, c.reason == nullptr) << c.path << ": " << reason;
        if (c.reason) {
            EXPECT_EQ(reason, c.reason) << c.path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "new.png")); // made and taken away again
    EXPECT_EQ(read_whole_file(kept), "old picture");        // not emptied by the check
}

TEST(OutputFile, AScreenshotThatCannotBeWrittenAtTheEndSaysWhy) {
    std::string folder = testing::TempDir() + "gone/";
    std::filesystem::create_directories(folder);
    HostOptions o;
    o.screenshot_file = folder + "end.png";
    std::string error;
    ASSERT_TRUE(host_start(o, headless_backend(), "zelb", error)) << error;
    std::filesystem::remove_all(folder); // the folder goes away during the run
    testing::internal::CaptureStderr();
    run_end_finish();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        said.find("zelb: " + folder + "end.png: cannot be written: No such file or directory"),
        std::string::npos)
        << said;
    ASSERT_TRUE(host_start(HostOptions{}, headless_backend(), "zelb", error));
}

} // namespace
