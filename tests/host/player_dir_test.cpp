// The player's own folder: where the environment puts it, and when the game writes
// there instead of beside the program (only when the program's folder is closed to it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>

#include "host/files/player_dir.h"
#include "test_machine.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerDir, NamedByTheEnvironment) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data/ann", "/home/ann", "/data/ann/zelborat/"},
        {"/data/ann/", "/home/ann", "/data/ann/zelborat/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/zelborat/"},
        {"", "/home/ann/", "/home/ann/.local/share/zelborat/"},
        {"data", "/home/ann", "/home/ann/.local/share/zelborat/"}, // relative: passed over
        {"/data/ann", nullptr, "/data/ann/zelborat/"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(player_dir_from(c.xdg_data_home, c.home), c.folder)
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << " "
            << (c.home ? c.home : "(unset)");
    }
}

// A fresh folder that an ordinary user may enter and write (the test program's own
// folder is opened for passing through).
std::string open_folder(const std::string& name) {
    chmod(testing::TempDir().c_str(), 0711);
    std::string dir = testing::TempDir() + "player_dir_" + name + "_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    chmod(dir.c_str(), 0777);
    return dir + "/";
}

// Runs work as an ordinary user and returns what it wrote: root may write any folder,
// so when the tests run as root a child that has given up root's rights does it.
std::string as_ordinary_user(const std::function<std::string()>& work) {
    if (geteuid() != 0) return work();
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string said = "cannot become an ordinary user";
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0) said = work();
        ssize_t n = write(out[1], said.data(), said.size());
        _exit(n == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string said;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return said;
}

// The environment a test sets, put back as it was when the test ends.
struct EnvironmentKept {
    std::string xdg, home;
    bool had_xdg, had_home;
    EnvironmentKept()
        : xdg(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : ""),
          home(std::getenv("HOME") ? std::getenv("HOME") : ""),
          had_xdg(std::getenv("XDG_DATA_HOME") != nullptr),
          had_home(std::getenv("HOME") != nullptr) {}
    ~EnvironmentKept() {
        if (had_xdg)
            setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (had_home)
            setenv("HOME", home.c_str(), 1);
        else
            unsetenv("HOME");
    }
};

TEST(PlayerDir, AWritableProgramFolderKeepsEverythingBesideTheProgram) {
    EnvironmentKept kept;
    std::string program = open_folder("program");
    std::string home = open_folder("home");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    // A folder that is gone is not closed: writing there fails and says why.
    const std::string gone = program + "gone/";
    std::string said = as_ordinary_user([&] {
        return player_file_to_write(program + "zelb.scr") + "\n" +
               player_file_to_read(program + "zelb.scr") + "\n" +
               player_file_to_write(gone + "zelb-20260101-120000") + "\n";
    });
    EXPECT_EQ(said,
              program + "zelb.scr\n" + program + "zelb.scr\n" + gone + "zelb-20260101-120000\n");
    EXPECT_FALSE(fs::exists(home + ".local")); // no folder made in the player's home
}

TEST(PlayerDir, AClosedProgramFolderSendsWritesToThePlayersFolderMadeOnFirstUse) {
    EnvironmentKept kept;
    std::string program = open_folder("closed");
    write_whole_file(program + "zelb.scr", "first table");
    chmod(program.c_str(), 0555);
    std::string home = open_folder("home2");
    const std::string own = home + ".local/share/zelborat/";
    struct Case {
        const char* xdg_data_home; // nullptr: unset
        std::string folder;
    };
    const Case cases[] = {
        {nullptr, own},
        {"", own},
        {"relative/data", own},
    };
    for (const auto& c : cases) {
        fs::remove_all(home + ".local");
        if (c.xdg_data_home)
            setenv("XDG_DATA_HOME", c.xdg_data_home, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", home.c_str(), 1);
        std::string said = as_ordinary_user([&] {
            // Before anything is written the first table comes from the program folder.
            std::string before = player_file_to_read(program + "zelb.scr");
            std::string write = player_file_to_write(program + "zelb.scr");
            write_whole_file(write, "own table");
            std::string after = player_file_to_read(program + "zelb.scr");
            return before + "\n" + write + "\n" + after + "\n" +
                   player_file_to_write(program + "zelb-20260101-120000") + "\n";
        });
        EXPECT_EQ(said, program + "zelb.scr\n" + c.folder + "zelb.scr\n" + c.folder + "zelb.scr\n" +
                            c.folder + "zelb-20260101-120000\n")
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
        EXPECT_EQ(read_whole_file(c.folder + "zelb.scr"), "own table");
        struct stat st {};
        ASSERT_EQ(stat(c.folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u); // the player's alone
    }
    // XDG_DATA_HOME, when it is an absolute path, is the base instead of the home.
    std::string data = open_folder("data");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::string said =
        as_ordinary_user([&] { return player_file_to_write(program + "zelb.scr") + "\n"; });
    EXPECT_EQ(said, data + "zelborat/zelb.scr\n");
    EXPECT_TRUE(fs::is_directory(data + "zelborat"));
    // A player's folder that cannot be made, or no home at all: the write goes where it
    // always went, and fails there with the program folder's own reason.
    std::string closed_data = open_folder("closed_data");
    chmod(closed_data.c_str(), 0555);
    setenv("XDG_DATA_HOME", closed_data.c_str(), 1);
    said = as_ordinary_user([&] { return player_file_to_write(program + "zelb.scr") + "\n"; });
    EXPECT_EQ(said, program + "zelb.scr\n");
    EXPECT_FALSE(fs::exists(closed_data + "zelborat"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    said = as_ordinary_user([&] { return player_file_to_write(program + "zelb.scr") + "\n"; });
    EXPECT_EQ(said, program + "zelb.scr\n");
    EXPECT_EQ(read_whole_file(program + "zelb.scr"), "first table"); // never written
    chmod(program.c_str(), 0755);
}

TEST(PlayerDir, ATableEveryPlayerMayWriteStaysWhereItIs) {
    EnvironmentKept kept;
    std::string program = open_folder("shared");
    write_whole_file(program + "zelb.scr", "shared table");
    chmod((program + "zelb.scr").c_str(), 0666);
    chmod(program.c_str(), 0555);
    std::string home = open_folder("home3");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    std::string said = as_ordinary_user([&] {
        return player_file_to_write(program + "zelb.scr") + "\n" +
               player_file_to_read(program + "zelb.scr") + "\n" + player_folder_to_write(program) +
               "\n";
    });
    // The pictures still go to the player's folder: the program's is closed to them.
    EXPECT_EQ(said,
              program + "zelb.scr\n" + program + "zelb.scr\n" + home + ".local/share/zelborat/\n");
    chmod(program.c_str(), 0755);
}

} // namespace
