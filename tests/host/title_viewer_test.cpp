// The game's side of the title picture program: the viewer sees no descriptor of the
// game but its loan, a viewer that never ends is ended (headless after a time limit, in
// a window when the window is closed) and the window stays alive while it runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "host/files/host_files.h"
#include "host/frame_pump.h"
#include "host/run_end.h"
#include "host/run_session.h"
#include "host/title_viewer.h"
#include "test_machine.h"

namespace {

// The temporary stream is destroyed at the end of its statement, so the script is flushed and
// closed before chmod makes it executable and before a test runs it. Opening truncates, so a file
// left by an earlier run is replaced.
std::string stand_in(const std::string& name, const std::string& body) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
}

TEST(TitleViewer, SeesOnlyItsLoanOfTheGamesOpenFiles) {
    const std::string dir = testing::TempDir();
    HostOptions options;
    options.trace_file = dir + "viewer-fds.trace";
    options.wav_file = dir + "viewer-fds.wav";
    options.record_file = dir + "viewer-fds.replay";
    ASSERT_TRUE(start_headless_machine(options));
    std::string error;
    ASSERT_TRUE(host_begin_recording({}, error)) << error;
    std::FILE* data = open_data_file((game_dir() + "/zelb.fnt").c_str());
    ASSERT_NE(data, nullptr);
    // A descriptor some library left open for children: not the viewer's either.
    int leaked = open((game_dir() + "/zelb.bgm").c_str(), O_RDONLY);
    // Opened without O_CLOEXEC, it would pass through exec into the viewer unless the launch
    // closes it.
    ASSERT_GE(leaked, 0);
    const std::string listing = dir + "viewer-fds.txt";
    // exec puts ls in the shell's own process, so /proc/self/fd lists the descriptors that the
    // viewer process was started with.
    std::string viewer = stand_in("fd-lister", "exec ls -l /proc/self/fd/ >" + listing + "\n");

    ASSERT_TRUE(show_title_picture_from_loan(viewer.c_str()));

    std::istringstream lines(read_whole_file(listing));
    std::string line;
    int loans = 0, others = 0;
    while (std::getline(lines, line)) {
        size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        std::string before = line.substr(0, arrow);
        // In an ls line such as "... 12:00 5 -> /path" the number is the last word before the
        // arrow; lines without an arrow, such as the total, were skipped above.
        int fd = std::stoi(before.substr(before.rfind(' ') + 1));
        std::string target = line.substr(arrow + 4);
        // 0 to 2 are the standard streams, and 1 is the listing file itself.
        if (fd <= 2) continue;
        if (target.find("memfd:zelb graphics") != std::string::npos)
            loans++;
        else if (target.rfind("/proc/", 0) != 0) // ls reading the listing itself
            others++, ADD_FAILURE() << "the viewer holds " << line;
    }
    // Asking for exactly one loan also makes an empty listing fail, which the check for strangers
    // alone would pass.
    EXPECT_EQ(loans, 1) << read_whole_file(listing);
    EXPECT_EQ(others, 0);
    close(leaked);
    std::fclose(data);
    run_end_finish();
}

TEST(TitleViewer, HeadlessAViewerThatNeverEndsIsStoppedAndThePicturesAreUntouched) {
    ASSERT_TRUE(start_headless_machine());
    graphics_memory.planes[0][2][7] = 0x5A;
    uint64_t frames = machine_clock.vsync_count;
    // With exec the sleep is the started process itself, so ending that process leaves no sleeping
    // child behind.
    std::string viewer = stand_in("sleeper", "exec sleep 1000\n");
    // The default is checked before it is lowered; the 50 ms set next is the 0.05 s in the
    // expected message.
    EXPECT_EQ(run_session.headless_viewer_limit_ms, 10000u) << "a run's own limit";
    run_session.headless_viewer_limit_ms = 50;
    testing::internal::CaptureStderr();
    bool shown = show_title_picture_from_loan(viewer.c_str());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(shown) << "the game goes on as when the viewer fails";
    EXPECT_EQ(said, "zelb: the title picture program did not end within 0.05 s; it was stopped\n");
    EXPECT_EQ(graphics_memory.planes[0][2][7], 0x5A);
    EXPECT_EQ(machine_clock.vsync_count, frames) << "no machine time passes meanwhile";
}

int polls = 0, presents = 0;
void poll_until_closed(std::vector<DeviceEvent>& out) {
    // Equality, not >=, sends the close only once, however often the window is polled afterwards.
    if (++polls == 20) out.push_back({DeviceEventKind::close, 0, false, false, 0});
}
bool count_present(const ShownPicture&) {
    presents++;
    return true;
}

TEST(TitleViewer, TheWindowStaysAliveAndClosingItEndsAViewerThatIgnoresTheRequest) {
    ASSERT_TRUE(start_headless_machine());
    HostBackend window{};
    window.name = "test window";
    window.poll_events = poll_until_closed;
    window.show = count_present;
    run_session.backend = window;
    polls = presents = 0;
    const std::string pid_file = testing::TempDir() + "stubborn.pid";
    // A file from an earlier run would give the pid of some other process below.
    std::remove(pid_file.c_str());
    // The shell writes its own pid, then ignores SIGTERM and spins in builtins, so only a signal
    // it cannot ignore ends it.
    std::string viewer =
        stand_in("stubborn", "echo $$ >" + pid_file + "\ntrap '' TERM\nwhile :; do :; done\n");
    graphics_memory.planes[0][0][0] = 0x11;

    // A closed window counts as shown, unlike the headless time limit, which returns false.
    EXPECT_TRUE(show_title_picture_from_loan(viewer.c_str()));

    // One present for each poll, the poll that brings the close included.
    EXPECT_EQ(polls, 20);
    EXPECT_EQ(presents, 20) << "the picture is shown while the viewer runs";
    EXPECT_EQ(graphics_memory.planes[0][0][0], 0x11) << "half a picture is not taken";
    std::string pid = read_whole_file(pid_file);
    ASSERT_FALSE(pid.empty());
    // Signal 0 only asks whether the process exists. An ended child that nobody has waited for
    // still exists, so this also needs the viewer to be reaped.
    EXPECT_NE(kill(std::stoi(pid), 0), 0) << "the viewer still runs";
    // The close reaches the game at its next frame and ends the run there.
    EXPECT_THROW(host_vsync(), RunEnd);
    // Later tests in this process must not poll through these callbacks.
    run_session.backend = headless_backend();
}

} // namespace
