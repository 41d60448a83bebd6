// The player's own folder: where the environment puts it, and when the game writes
// there instead of beside the program (an installed game always, a build only when its
// folder is closed to the player), and how the data folder tells an installed game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>

#include "host/files/player_dir.h"
#include "host/files/program_dir.h"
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
        return player_file_to_write(program + "zelb.scr", false) + "\n" +
               player_file_to_read(program + "zelb.scr", false) + "\n" +
               player_file_to_write(gone + "zelb-20260101-120000", false) + "\n";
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
            std::string before = player_file_to_read(program + "zelb.scr", false);
            std::string write = player_file_to_write(program + "zelb.scr", false);
            write_whole_file(write, "own table");
            std::string after = player_file_to_read(program + "zelb.scr", false);
            return before + "\n" + write + "\n" + after + "\n" +
                   player_file_to_write(program + "zelb-20260101-120000", false) + "\n";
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
        as_ordinary_user([&] { return player_file_to_write(program + "zelb.scr", false) + "\n"; });
    EXPECT_EQ(said, data + "zelborat/zelb.scr\n");
    EXPECT_TRUE(fs::is_directory(data + "zelborat"));
    // A player's folder that cannot be made, or no home at all: the write goes where it
    // always went, and fails there with the program folder's own reason.
    std::string closed_data = open_folder("closed_data");
    chmod(closed_data.c_str(), 0555);
    setenv("XDG_DATA_HOME", closed_data.c_str(), 1);
    said =
        as_ordinary_user([&] { return player_file_to_write(program + "zelb.scr", false) + "\n"; });
    EXPECT_EQ(said, program + "zelb.scr\n");
    EXPECT_FALSE(fs::exists(closed_data + "zelborat"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    said =
        as_ordinary_user([&] { return player_file_to_write(program + "zelb.scr", false) + "\n"; });
    EXPECT_EQ(said, program + "zelb.scr\n");
    EXPECT_EQ(read_whole_file(program + "zelb.scr"), "first table"); // never written
    chmod(program.c_str(), 0755);
}

// A table every player may write, in a fresh folder, and HOME set to a fresh home.
struct SharedTable {
    std::string folder, home, own; // own: the player's folder in that home
};

SharedTable open_shared_table(const std::string& folder_name, const std::string& home_name,
                              const std::string& table) {
    SharedTable t;
    t.folder = open_folder(folder_name);
    write_whole_file(t.folder + "zelb.scr", table);
    chmod((t.folder + "zelb.scr").c_str(), 0666);
    t.home = open_folder(home_name);
    t.own = t.home + ".local/share/zelborat/";
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", t.home.c_str(), 1);
    return t;
}

// The table the game reads, the one it writes ("own table" goes there), the one it
// reads after that and the folder it writes, a line each.
std::string table_decisions(const std::string& folder, bool installed) {
    std::string before = player_file_to_read(folder + "zelb.scr", installed);
    std::string write = player_file_to_write(folder + "zelb.scr", installed);
    if (!write.empty()) write_whole_file(write, "own table");
    return before + "\n" + write + "\n" + player_file_to_read(folder + "zelb.scr", installed) +
           "\n" + player_folder_to_write(folder, installed) + "\n";
}

TEST(PlayerDir, ATableEveryPlayerMayWriteIsOnlyTheFirstTable) {
    EnvironmentKept kept;
    const auto [program, home, own] = open_shared_table("shared", "home3", "shared table");
    chmod(program.c_str(), 0555);
    std::string said = as_ordinary_user([&] { return table_decisions(program, false); });
    // The shared table starts the player off; from then on the player's own is used.
    EXPECT_EQ(said, program + "zelb.scr\n" + own + "zelb.scr\n" + own + "zelb.scr\n" + own + "\n");
    EXPECT_EQ(read_whole_file(program + "zelb.scr"), "shared table");
    chmod(program.c_str(), 0755);
}

// Whoever runs an installed game, root too and with its folders open to everyone, its
// files go to the player's own folder; without one there is nowhere to write.
TEST(PlayerDir, AnInstalledGameNeverWritesItsOwnFolders) {
    EnvironmentKept kept;
    const auto [data, home, own] = open_shared_table("installed_data", "home4", "shipped table");
    auto decisions = [&] { return table_decisions(data, true); };
    const std::string expected =
        data + "zelb.scr\n" + own + "zelb.scr\n" + own + "zelb.scr\n" + own + "\n";
    EXPECT_EQ(decisions(), expected); // as whoever runs the tests (root in CI)
    EXPECT_EQ(read_whole_file(data + "zelb.scr"), "shipped table");
    fs::remove_all(home + ".local");
    EXPECT_EQ(as_ordinary_user(decisions), expected);
    EXPECT_EQ(read_whole_file(data + "zelb.scr"), "shipped table");
    struct stat st {};
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // No folder of the player's own: nothing is written, not even beside the program.
    unsetenv("HOME");
    EXPECT_EQ(player_file_to_write(data + "zelb.scr", true), "");
    EXPECT_EQ(player_folder_to_write(data, true), "");
    EXPECT_EQ(player_file_to_read(data + "zelb.scr", true), data + "zelb.scr");
    EXPECT_EQ(read_whole_file(data + "zelb.scr"), "shipped table");
}

// The data folder: beside the program when the chapters are there, else the installed
// data folder the build names from the program folder when they are there.
TEST(DataLayout, TheChaptersTellABuildFromAnInstalledGame) {
    const std::string root = open_folder("layout");
    const std::string prefix = root + "prefix/";
    fs::create_directories(prefix + "lib/games/zelborat");
    fs::create_directories(prefix + "share/games/zelborat");
    fs::create_directories(root + "build/game");
    fs::create_directories(root + "empty/lib/games/zelborat");
    write_whole_file(prefix + "share/games/zelborat/zelb.dat", "chapters");
    write_whole_file(root + "build/game/zelb.dat", "chapters");
    const std::string installed_data =
        fs::canonical(prefix + "share/games/zelborat").string() + "/";
    struct Case {
        std::string program_folder, data_dir;
        bool installed;
    };
    const Case cases[] = {
        {prefix + "lib/games/zelborat/", installed_data, true},
        {root + "build/game/", root + "build/game/", false},
        {root + "empty/lib/games/zelborat/", root + "empty/lib/games/zelborat/", false},
        {root + "gone/", root + "gone/", false},
    };
    for (const auto& c : cases) {
        const DataLayout layout = data_layout_for(c.program_folder);
        EXPECT_EQ(layout.data_dir, c.data_dir) << c.program_folder;
        EXPECT_EQ(layout.installed, c.installed) << c.program_folder;
    }
    // A folder that carries the whole game is a build, whatever lies beside it.
    write_whole_file(prefix + "lib/games/zelborat/zelb.dat", "chapters");
    const DataLayout both = data_layout_for(prefix + "lib/games/zelborat/");
    EXPECT_EQ(both.data_dir, prefix + "lib/games/zelborat/");
    EXPECT_FALSE(both.installed);
    fs::remove_all(root);
}

} // namespace
