// A headless run stopped by SIGINT, SIGTERM or SIGHUP takes the game's own shutdown:
// the replay, the WAV and the trace it writes are complete, the banner is printed and
// the exit status is 128 + the signal's number; one during the title picture program
// ends that program too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

struct SignalCase {
    const char* name;
    int signal;
    int status;
};

// A zelb started with args, its output going to out and err.
pid_t start_zelb(const std::string& program, const std::vector<std::string>& args,
                 const std::string& out, const std::string& err) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(120);
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    return pid;
}

// Waits until the process ends, up to the time given; false (the process then killed)
// when it does not.
bool wait_end(pid_t pid, std::chrono::steady_clock::time_point give_up, int& status) {
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended != 0) return true;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// The lines of a text file that end with a line end; a cut last line is left out,
// and noted in cut.
std::vector<std::string> whole_lines(const std::string& text, bool& cut) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    cut = start != text.size();
    return lines;
}

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// A frame line of the trace as the pump writes it: "N ticks=T keys=... joy=.. buf=...".
bool frame_line(const std::string& line, long& frame) {
    std::istringstream in(line);
    std::string ticks, keys, joy, buf;
    if (!(in >> frame >> ticks >> keys >> joy)) return false;
    return ticks.rfind("ticks=", 0) == 0 && keys.size() == 5 + 32 && keys.rfind("keys=", 0) == 0 &&
           joy.size() == 6 && joy.rfind("joy=", 0) == 0 && line.find(" buf=") != std::string::npos;
}

class SignalStop : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalStop, FinishesEveryFileAndSaysWhichSignal) {
    const SignalCase& c = GetParam();
    const fs::path dir = fs::path(testing::TempDir()) / (std::string("signal_") + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string replay = (dir / "run.replay").string();
    const std::string wav = (dir / "run.wav").string();
    const std::string trace = (dir / "trace.txt").string();
    const std::string out = (dir / "out.txt").string();
    const std::string err = (dir / "err.txt").string();
    // No script and a limit far away: the game waits on its title until it is stopped.
    const pid_t pid =
        start_zelb(game_dir() + "/zelb",
                   {"--headless", "--start-time=2026-12-20T10:11:12", "--max-frames=100000000",
                    "--record=" + replay, "--wav=" + wav, "--trace=" + trace},
                   out, err);
    ASSERT_GT(pid, 0);
    // Stopped once the opening is under way (a frame line past 200 in the trace).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool going = false;
    int status = 0;
    while (!going && std::chrono::steady_clock::now() < give_up) {
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended by itself: " << read_whole_file(err);
        bool cut = false;
        for (const auto& line : whole_lines(read_whole_file(trace), cut)) {
            long frame = 0;
            if (frame_line(line, frame) && frame > 200) going = true;
        }
        if (!going) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(pid, c.signal), 0);
    ASSERT_TRUE(wait_end(pid, give_up, status)) << "zelb did not end after the signal";
    EXPECT_TRUE(going) << "the run never got past frame 200";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.status) << read_whole_file(err);
    EXPECT_NE(read_whole_file(out).find("ZELBORAT ver1.23"), std::string::npos)
        << read_whole_file(out);

    // The WAV's header counts every sample that follows it.
    const std::string sound = read_whole_file(wav);
    ASSERT_GT(sound.size(), 44u);
    EXPECT_EQ(sound.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(sound, 4), sound.size() - 8);
    EXPECT_EQ(sound.substr(36, 4), "data");
    EXPECT_EQ(le32(sound, 40), sound.size() - 44);

    // The trace ends with a whole line, and its frames follow each other to the end.
    const std::string traced = read_whole_file(trace);
    bool cut = true;
    const std::vector<std::string> lines = whole_lines(traced, cut);
    EXPECT_FALSE(cut) << "the trace stops inside a line";
    long last = 0, frames = 0;
    for (const auto& line : lines) {
        long frame = 0;
        if (!frame_line(line, frame)) continue;
        EXPECT_EQ(frame, last + 1) << line;
        last = frame;
        frames++;
    }
    EXPECT_GT(last, 200);
    EXPECT_EQ(frames, last);

    // The replay plays back to the same end, frame for frame.
    const std::string again = (dir / "again.txt").string();
    const ProgramResult played = run_shell(game_dir() + "/zelb --headless --replay=" + replay +
                                           " --trace=" + again + " 2>&1");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("ZELBORAT ver1.23"), std::string::npos);
    EXPECT_EQ(read_whole_file(again), traced);
}

// A signal while the title picture program runs (one that never ends here) ends it
// and the run at once, without the wait for a viewer that does not end.
TEST(SignalStopDuringViewer, EndsTheViewerAndTheRun) {
    const fs::path dir = fs::path(testing::TempDir()) / "signal_viewer";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(game_dir())) {
        const std::string file = entry.path().filename().string();
        if (file != "zelb.scr" && file != "zelbpic") fs::copy_file(entry.path(), dir / file);
    }
    const fs::path started = dir / "viewer-started";
    {
        std::ofstream viewer(dir / "zelbpic");
        viewer << "#!/bin/sh\ntouch " << started.string() << "\nexec sleep 600\n";
    }
    fs::permissions(dir / "zelbpic", fs::perms::owner_all);
    const std::string out = (dir / "out.txt").string();
    const std::string err = (dir / "err.txt").string();
    const pid_t pid =
        start_zelb((dir / "zelb").string(), {"--headless", "--max-frames=100000000"}, out, err);
    ASSERT_GT(pid, 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (!fs::exists(started) && std::chrono::steady_clock::now() < give_up) {
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended by itself: " << read_whole_file(err);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(fs::exists(started)) << "the title picture program was never started";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(wait_end(pid, give_up, status)) << "zelb did not end after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 143) << read_whole_file(err);
    // Not stopped by the time limit for a viewer that does not end.
    EXPECT_EQ(read_whole_file(err).find("did not end"), std::string::npos) << read_whole_file(err);
    EXPECT_NE(read_whole_file(out).find("ZELBORAT ver1.23"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalStop,
                         testing::Values(SignalCase{"interrupt", SIGINT, 130},
                                         SignalCase{"terminate", SIGTERM, 143},
                                         SignalCase{"hang_up", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
