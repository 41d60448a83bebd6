// A save of zelb.scr that goes wrong: the process killed in the middle of it, a
// folder or a file that may not be written, a disk that fills up. The old table
// stays readable on disk and the game goes on with the new one in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "machine/game_state.h"
#include "screens/ranking.h"
#include "screens_fixture.h"

namespace {

// The files in the folder, by name.
std::vector<std::string> folder_files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The default table as the first save writes it.
std::string default_file() {
    std::string s;
    for (int i = 0; i < score_entries; i++) s += "000000 00 ------------ 00/00/00 00:00:00\r\n";
    return s;
}

bool is_rename(long nr) {
#ifdef SYS_rename
    if (nr == SYS_rename) return true;
#endif
    return nr == SYS_renameat || nr == SYS_renameat2;
}

enum class Stop { write, fsync, rename, exit };

struct KillCase {
    const char* name;
    Stop stop;     // the system call on whose entry the process is killed
    bool new_file; // zelb.scr then holds the new table (else the old one)
};
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

const KillCase kill_cases[] = {
    {"before_the_write", Stop::write, false},
    {"before_the_flush", Stop::fsync, false},
    {"between_write_and_rename", Stop::rename, false},
    {"after_the_rename", Stop::exit, true},
};

class KilledSave : public ScreensTest, public testing::WithParamInterface<KillCase> {};

// A child process saves the sample table over the default one; it runs under the
// test's watch and is killed at the entry of one system call of the save.
TEST_P(KilledSave, LeavesTheOldFileOrTheNewOneWhole) {
    const KillCase& c = GetParam();
    write_whole_file(score_file, default_file());
    fill_sample_table();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
        raise(SIGSTOP);
        save_scores();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child could not be traced";
    ASSERT_EQ(ptrace(PTRACE_SETOPTIONS, child, nullptr,
                     reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)),
              0);
    bool killed = false;
    std::string temp_at_rename;
    while (!killed) {
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, child, nullptr, nullptr), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the save ended before its " << c.name << " stop";
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        __ptrace_syscall_info info{};
        ASSERT_GT(
            ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info), 0);
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
        const long nr = static_cast<long>(info.entry.nr);
        const bool here = (c.stop == Stop::write && nr == SYS_write) ||
                          (c.stop == Stop::fsync && nr == SYS_fsync) ||
                          (c.stop == Stop::rename && is_rename(nr)) ||
                          (c.stop == Stop::exit && nr == SYS_exit_group);
        if (!here) continue;
        if (c.stop == Stop::rename)
            for (const auto& name : folder_files(folder))
                if (name != "zelb.scr") temp_at_rename = read_whole_file(folder + name);
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killed = true;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (c.stop == Stop::rename) {
        EXPECT_EQ(temp_at_rename, sample_file()) << "the whole new table waits for the rename";
    }

    const std::string on_disk = read_whole_file(score_file);
    EXPECT_EQ(on_disk, c.new_file ? sample_file() : default_file());
    // What is on disk is a table the game reads without a word.
    high_scores_reset();
    EXPECT_EQ(load_scores(), 0);
    EXPECT_EQ(terminal(), "");
    EXPECT_EQ(std::string(high_scores[9].name), c.new_file ? "LAST        " : "------------");

    // The next save puts the table in place whatever the kill left behind.
    fill_sample_table();
    save_scores();
    EXPECT_EQ(read_whole_file(score_file), sample_file());
}

INSTANTIATE_TEST_SUITE_P(Kill, KilledSave, testing::ValuesIn(kill_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard error of this process into a file while it lives.
class StderrCapture {
  public:
    StderrCapture() : path_(testing::TempDir() + "stderr.txt") {
        std::fflush(stderr);
        saved_ = dup(2);
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return read_whole_file(path_);
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

// Root writes into any folder: while this lives, the process keeps to the
// permission bits like any player (the capabilities stay permitted and come back).
class KeepToPermissions {
  public:
    KeepToPermissions() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        const unsigned bits = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;
        lowered[0].effective &= ~bits;
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~KeepToPermissions() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }
    bool active() const { return active_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// While this lives the player's own folder is base/zelborat (XDG_DATA_HOME is base);
// the variables are put back afterwards.
class PlayerFolderAt {
  public:
    explicit PlayerFolderAt(const std::string& base) {
        const char* was = std::getenv("XDG_DATA_HOME");
        had_ = was != nullptr;
        if (was) was_ = was;
        setenv("XDG_DATA_HOME", base.c_str(), 1);
    }
    ~PlayerFolderAt() {
        if (had_)
            setenv("XDG_DATA_HOME", was_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

  private:
    bool had_ = false;
    std::string was_;
};

struct RefusedCase {
    const char* name;
    bool folder_read_only; // besides zelb.scr itself
    const char* reason;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// (A writable zelb.scr in a read-only folder is written in place: score_links_test.)
const RefusedCase refused_cases[] = {
    {"read_only_file", false, "Permission denied"},
    {"read_only_file_and_folder", true, "Permission denied"},
};

// A game of 2 points to chapter 9 ends, and ZED enters the table: the whole after-game
// sequence runs to its end; what it said on stderr.
class ScoreSaving : public ScreensTest {
  protected:
    static std::string enter_the_table_as_zed() {
        game.score = 2;
        game.chapter = 9;
        type_chars("zed\r", machine_clock.vsync_count + 60);
        StderrCapture capture;
        after_game_scores();
        return capture.text();
    }
};

class RefusedSave : public ScoreSaving, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSave, KeepsTheTableInMemoryAndSaysWhyOnce) {
    const RefusedCase& c = GetParam();
    write_whole_file(score_file, default_file());
    fill_sample_table();
    KeepToPermissions permissions;
    ASSERT_TRUE(permissions.active()) << "the capabilities cannot be lowered here";
    ASSERT_EQ(chmod(score_file.c_str(), 0444), 0);
    if (c.folder_read_only) {
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    }
    ASSERT_NE(faccessat(AT_FDCWD, score_file.c_str(), W_OK, AT_EACCESS), 0)
        << score_file << " must really be unwritable";
    // Nor has the player a folder of his own to take the table instead.
    PlayerFolderAt player(folder + "no_player_folder");
    // A game that enters the table: the whole after-game sequence runs to its end.
    std::string said = enter_the_table_as_zed();
    chmod(folder.c_str(), 0755);
    chmod(score_file.c_str(), 0644);
    EXPECT_EQ(said, "zelb: " + score_file + ": cannot be written: " + c.reason + "\n");
    EXPECT_EQ(read_whole_file(score_file), default_file());
    EXPECT_EQ(folder_files(folder), std::vector<std::string>{"zelb.scr"});
    EXPECT_EQ(std::string(high_scores[9].name), "ZED         ");
    EXPECT_EQ(high_scores[9].score, 2);
    EXPECT_EQ(std::string(high_scores[8].name), "RSTUVWXYZ 12");
    EXPECT_EQ(music.playing, 1) << "the game goes on as after a save";
}

INSTANTIATE_TEST_SUITE_P(Refused, RefusedSave, testing::ValuesIn(refused_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder closed to the player: the table goes to the player's own folder, made for
// it, and is read from there by the next game; the folder's table, which gave the first
// one, is never written, even where everyone may write it (an administrator's shared
// table is only a first table, never one that takes the player's place).
class ClosedFolderSave : public ScoreSaving, public testing::WithParamInterface<mode_t> {};

TEST_P(ClosedFolderSave, SavesInThePlayersOwnFolder) {
    write_whole_file(score_file, default_file());
    const std::string base = testing::TempDir() + "player_data_" + std::to_string(getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    PlayerFolderAt player(base);
    KeepToPermissions permissions;
    ASSERT_TRUE(permissions.active()) << "the capabilities cannot be lowered here";
    ASSERT_EQ(chmod(score_file.c_str(), GetParam()), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(load_scores(), 0); // the first table, from the program folder
    EXPECT_EQ(high_scores[0].score, 0);
    std::string said = enter_the_table_as_zed();
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(said, "");
    EXPECT_EQ(read_whole_file(score_file), default_file());
    EXPECT_EQ(folder_files(folder), std::vector<std::string>{"zelb.scr"});
    const std::string own = read_whole_file(base + "/zelborat/zelb.scr");
    ASSERT_EQ(own.size(), 420u);
    EXPECT_EQ(own.substr(0, 22), "000020 09 ZED         ") << own;
    // The next game's table is the player's own.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    high_scores_reset();
    EXPECT_EQ(load_scores(), 0);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(std::string(high_scores[0].name), "ZED         ");
    EXPECT_EQ(high_scores[0].score, 2);
    EXPECT_EQ(read_whole_file(score_file), default_file());
}

INSTANTIATE_TEST_SUITE_P(TableModes, ClosedFolderSave, testing::Values(0444, 0666),
                         [](const auto& info) {
                             return info.param == 0444 ? std::string("read_only_table")
                                                       : std::string("table_open_to_all");
                         });

// The table as a save writes it, from the table in memory.
std::string table_text() {
    std::string s;
    for (const auto& e : high_scores) {
        char line[41];
        format_score_line(e, line);
        s += line;
        s += "\r\n";
    }
    return s;
}

// zelb.scr shared through links: the save reaches the file every name sees, and leaves
// no second file behind.
enum class Share { symlink, relative_symlink, link_chain, dangling_symlink, hard_link };
struct ShareCase {
    const char* name;
    Share share;
};
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}
const ShareCase share_cases[] = {
    {"symlink", Share::symlink},       {"relative_symlink", Share::relative_symlink},
    {"link_chain", Share::link_chain}, {"dangling_symlink", Share::dangling_symlink},
    {"hard_link", Share::hard_link},
};

class SharedSave : public ScreensTest, public testing::WithParamInterface<ShareCase> {};

TEST_P(SharedSave, UpdatesTheFileEveryNameSeesAndKeepsTheNames) {
    const ShareCase& c = GetParam();
    namespace fs = std::filesystem;
    const std::string other = testing::TempDir() + "shared/";
    fs::remove_all(other);
    fs::create_directory(other);
    const std::string real = other + "table.scr";
    if (c.share != Share::dangling_symlink) write_whole_file(real, default_file());
    switch (c.share) {
    case Share::symlink:
    case Share::dangling_symlink: fs::create_symlink(real, score_file); break;
    case Share::relative_symlink: fs::create_symlink("../shared/table.scr", score_file); break;
    case Share::link_chain:
        fs::create_symlink(real, other + "middle.scr");
        fs::create_symlink(other + "middle.scr", score_file);
        break;
    case Share::hard_link: fs::create_hard_link(real, score_file); break;
    }
    fill_sample_table();
    const std::string wanted = table_text();
    ASSERT_NE(wanted, default_file());
    std::string said;
    {
        StderrCapture capture;
        save_scores();
        said = capture.text();
    }
    EXPECT_EQ(said, "");
    EXPECT_EQ(read_whole_file(score_file), wanted);
    EXPECT_EQ(folder_files(folder), std::vector<std::string>{"zelb.scr"});
    switch (c.share) {
    case Share::symlink:
    case Share::relative_symlink:
    case Share::dangling_symlink:
    case Share::link_chain:
        EXPECT_TRUE(fs::is_symlink(score_file)) << "the link was cut loose";
        EXPECT_EQ(read_whole_file(real), wanted);
        EXPECT_FALSE(fs::is_symlink(real));
        break;
    case Share::hard_link:
        EXPECT_EQ(fs::hard_link_count(score_file), 2u) << "the other name was lost";
        EXPECT_EQ(read_whole_file(real), wanted);
        break;
    }
    // The table the game reads back is the one saved.
    high_scores_reset();
    EXPECT_EQ(load_scores(), 0);
    EXPECT_EQ(table_text(), wanted);
    fs::remove_all(other);
}

INSTANTIATE_TEST_SUITE_P(Links, SharedSave, testing::ValuesIn(share_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using FullDisk = ScreensTest;

// A disk that fills up half way: the size limit of the process stands in for it.
TEST_F(FullDisk, LeavesTheOldFileAndNoTemporaryOne) {
    write_whole_file(score_file, default_file());
    fill_sample_table();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit small = saved;
    small.rlim_cur = 200; // room for the message, not for the table
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string said;
    {
        StderrCapture capture;
        save_scores();
        said = capture.text();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(said, "zelb: " + score_file + ": cannot be written: File too large\n");
    EXPECT_EQ(read_whole_file(score_file), default_file());
    EXPECT_EQ(folder_files(folder), std::vector<std::string>{"zelb.scr"});
}

} // namespace
