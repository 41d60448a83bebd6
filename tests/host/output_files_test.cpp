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

// An output whose name is taken away during the run (removed, or replaced by a folder,
// a link that leads nowhere or another file) has lost what was written: the end of the
// run says so for that file, and the run does not count as written whole.
TEST(OutputFile, AnOutputReplacedDuringTheRunIsSaidAtTheEnd) {
    namespace fs = std::filesystem;
    enum class Change { folder, dangling_link, removed, other_file };
    const struct {
        Change change;
        const char* says;
    } changes[] = {
        {Change::folder, "it was replaced by a folder during the run (what was written is lost)"},
        {Change::dangling_link,
         "it was replaced by a link that leads nowhere during the run (what was written is "
         "lost)"},
        {Change::removed, "it was removed during the run (what was written is lost)"},
        {Change::other_file,
         "it was replaced by another file during the run (what was written is lost)"},
    };
    const std::string folder = testing::TempDir() + "replaced/";
    for (const char* output : {"record", "trace", "wav"}) {
        for (const auto& c : changes) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string path = folder + output;
            SCOPED_TRACE(path + " " + c.says);
            HostOptions o;
            if (std::string(output) == "trace") o.trace_file = path;
            if (std::string(output) == "wav") o.wav_file = path;
            if (std::string(output) == "record") o.record_file = path;
            std::string error;
            ASSERT_TRUE(host_start(o, headless_backend(), "zelb", error)) << error;
            if (!o.record_file.empty()) {
                ASSERT_TRUE(host_begin_recording({"/D3"}, error)) << error;
            }
            fs::remove(path);
            if (c.change == Change::folder) fs::create_directory(path);
            if (c.change == Change::dangling_link) fs::create_symlink(folder + "nowhere", path);
            if (c.change == Change::other_file) write_whole_file(path, "someone else's");
            testing::internal::CaptureStderr();
            EXPECT_FALSE(run_end_finish());
            std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(said, "zelb: " + path + ": cannot be written: " + c.says + "\n");
        }
    }
    // Left where it was, the same outputs are whole.
    fs::remove_all(folder);
    fs::create_directories(folder);
    HostOptions o;
    o.trace_file = folder + "trace";
    o.wav_file = folder + "wav";
    o.record_file = folder + "record";
    std::string error;
    ASSERT_TRUE(host_start(o, headless_backend(), "zelb", error)) << error;
    ASSERT_TRUE(host_begin_recording({}, error)) << error;
    EXPECT_TRUE(run_end_finish());
    ASSERT_TRUE(host_start(HostOptions{}, headless_backend(), "zelb", error));
}

} // namespace
