// The Debian package as a player meets it: built once by scripts/package.sh, unpacked
// into a folder of its own, its desktop entry, metadata, pages and lintian's verdict
// checked, and the game played from it as an ordinary user whose scores stay at home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

// The game's folder lies in the build folder, which scripts/package.sh packages.
std::string build_dir() {
    return fs::path(game_dir()).parent_path().string();
}

// Every file under root with its size and time of change, so that a run that writes
// or changes anything there shows.
std::string listing(const std::string& root) {
    std::string out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        out += e.path().string() + " " + std::to_string(st.st_size) + " " +
               std::to_string(st.st_mtime) + "\n";
    }
    return out;
}

// The headless game from the unpacked tree, started as command: "zelb", found by the
// shell on the games path, or the path of the games path's link itself. As root it
// runs as nobody, as the tests' machine has no other ordinary user.
ProgramResult play_installed(const std::string& tree, const std::string& home,
                             const std::string& command, const std::string& script) {
    const std::string as_player =
        geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    // A sanitizer build's reports still fail the run; its leak check is the other game
    // tests' work, as its suppressions may be a file the player cannot read.
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    const std::string sanitizers = std::string(" ASAN_OPTIONS=detect_leaks=0") +
                                   (ubsan ? std::string(" UBSAN_OPTIONS=") + ubsan : "");
    return run_shell("cd " + home + " && " + as_player + "env -i HOME=" + home + sanitizers +
                     " PATH=" + tree + "/usr/games:/usr/bin:/bin " + command +
                     " --headless --start-time=2026-12-20T10:11:12 --input=" + script + " 2>&1");
}

// From the title into chapter 1, the ball into the border until none is left, no
// continue, a name for the ranking, and out.
std::string game_with_name(const std::string& name) {
    return "wait 900\ntap SPACE 15\nwait 300\ntap SPACE 15\nwait 400\n"
           "press RIGHT\nwait 2000\nrelease RIGHT\ntap N 15\nwait 300\n"
           "type " +
           name + "\ntap RETURN 15\nwait 600\ntap ESC 15\n";
}

TEST(Package, BuiltCheckedAndPlayedAsAnOrdinaryUser) {
    // A folder every user may enter, holding the package, its tree and the home.
    std::string work = testing::TempDir() + "package";
    fs::remove_all(work);
    fs::create_directories(work + "/home");
    chmod(testing::TempDir().c_str(), 0711);
    chmod(work.c_str(), 0755);
    if (geteuid() == 0) {
        ASSERT_EQ(chown((work + "/home").c_str(), 65534, 65534), 0);
    }

    const ProgramResult built =
        run_shell(source_dir() + "/scripts/package.sh " + build_dir() + " " + work + " 2>&1");
    ASSERT_EQ(built.status, 0) << built.out;
    const std::string deb = work + "/zelborat_1.23_" +
                            run_shell("dpkg --print-architecture | tr -d '\\n'").out + ".deb";
    ASSERT_TRUE(fs::exists(deb)) << built.out;
    // package.sh ran lintian; none of its lines may be an error.
    EXPECT_EQ(built.out.find("\nE: "), std::string::npos) << built.out;

    const ProgramResult fields = run_shell("dpkg-deb -f " + deb + " Section Depends Description");
    EXPECT_NE(fields.out.find("Section: games\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("libsdl2-2.0-0"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("libpng16-16"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Description: action game of the PC-9801, rebuilt for Linux\n "),
              std::string::npos)
        << fields.out;

    const std::string tree = work + "/tree";
    ASSERT_EQ(run_shell("dpkg-deb -x " + deb + " " + tree).status, 0);
    const std::string program = tree + "/usr/lib/games/zelborat/";
    for (const char* file :
         {"zelb", "zelbpic", "zelbtool", "zelb.dat", "zelb.bgm", "zelb.efs", "zelb.fnt", "zelb.pnc",
          "zelb.cg", "zelb_window.so", "zelbpic_window.so"})
        EXPECT_TRUE(fs::is_regular_file(program + file)) << file;
    // The window module is loaded by zelb, never started on its own.
    EXPECT_EQ(fs::status(program + "zelb_window.so").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    for (const char* link : {"zelb", "zelbtool"}) {
        const fs::path at = tree + "/usr/games/" + link;
        ASSERT_TRUE(fs::is_symlink(at)) << link;
        EXPECT_EQ(fs::read_symlink(at), fs::path("../lib/games/zelborat") / link);
    }
    for (const char* size :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(
            fs::is_regular_file(tree + "/usr/share/icons/hicolor/" + size + "/apps/zelborat.png"))
            << size;
    for (const char* doc : {"README.md", "INPUT.md", "SETTINGS.md", "copyright", "changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(tree + "/usr/share/doc/zelborat/" + doc)) << doc;

    // The desktop entry and the metadata as the desktops' own checkers judge them.
    const std::string entry = tree + "/usr/share/applications/io.github.zelborat.zelborat.desktop";
    const ProgramResult desktop = run_shell("desktop-file-validate " + entry + " 2>&1");
    EXPECT_EQ(desktop.status, 0) << desktop.out;
    EXPECT_EQ(desktop.out, "");
    const std::string entry_text = read_whole_file(entry);
    EXPECT_NE(entry_text.find("\nExec=zelb\n"), std::string::npos) << entry_text;
    EXPECT_NE(entry_text.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos);
    EXPECT_NE(entry_text.find("\nIcon=zelborat\n"), std::string::npos);
    const ProgramResult meta =
        run_shell("appstreamcli validate --pedantic --no-net " + tree +
                  "/usr/share/metainfo/io.github.zelborat.zelborat.metainfo.xml 2>&1");
    EXPECT_EQ(meta.status, 0) << meta.out;

    // Each page renders without a word from groff or man.
    for (const char* page : {"zelb", "zelbpic", "zelbtool"}) {
        const std::string path = tree + "/usr/share/man/man6/" + page + ".6.gz";
        const ProgramResult warnings =
            run_shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + path + " 2>&1 >/dev/null");
        EXPECT_EQ(warnings.status, 0) << page;
        EXPECT_EQ(warnings.out, "") << page;
        const ProgramResult shown = run_shell("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + path);
        EXPECT_NE(shown.out.find("NAME"), std::string::npos) << page;
    }
    const std::string zelb_page =
        run_shell("LC_ALL=C.UTF-8 MANWIDTH=200 man -l " + tree + "/usr/share/man/man6/zelb.6.gz")
            .out;
    for (const char* option : {"/J",
                               "/B",
                               "--headless",
                               "--input=FILE",
                               "--record=FILE",
                               "--replay=FILE",
                               "--screenshot=FILE.png",
                               "--wav=FILE.wav",
                               "--trace=FILE",
                               "--start-time=",
                               "--max-frames=N",
                               "--chapter=N",
                               "--window-scale=N",
                               "--fullscreen",
                               "--square-pixels",
                               "--volume=N",
                               "--write-settings",
                               "zelborat/zelb.ini",
                               "Pause",
                               "--help",
                               "--version",
                               "~/.local/share/zelborat/",
                               "F12",
                               "Alt+Enter"})
        EXPECT_NE(zelb_page.find(option), std::string::npos) << option;

    // Two games as an ordinary user, by name and by the link's path: the first makes the
    // player's folder and its table; the second reads that table back and ranks its
    // own score below.
    // An installed tree belongs to root: closed to the player, whoever runs the tests.
    ASSERT_EQ(run_shell("chmod -R a-w " + tree).status, 0);
    const std::string home = work + "/home";
    const std::string before = listing(tree);
    const std::string script1 = work + "/first.txt", script2 = work + "/second.txt";
    write_whole_file(script1, game_with_name("ace"));
    write_whole_file(script2, game_with_name("bob"));
    const ProgramResult first = play_installed(tree, home, "zelb", script1);
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("ZELB.SCR を作成します"), std::string::npos) << first.out;
    const std::string scores = home + "/.local/share/zelborat/zelb.scr";
    const std::string table1 = read_whole_file(scores);
    ASSERT_EQ(table1.size(), 420u) << first.out;
    EXPECT_EQ(table1.substr(9, 14), " ACE          ") << table1;

    const ProgramResult second = play_installed(tree, home, tree + "/usr/games/zelb", script2);
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.find("ZELB.SCR"), std::string::npos) << second.out; // found, read
    const std::string table2 = read_whole_file(scores);
    ASSERT_EQ(table2.size(), 420u);
    // The same game scores the same, so the new entry comes after the one that was there.
    EXPECT_EQ(table2.substr(0, 6), table1.substr(0, 6));
    EXPECT_EQ(table2.substr(9, 14), " ACE          ") << table2;
    EXPECT_EQ(table2.substr(42 + 9, 14), " BOB          ") << table2;

    EXPECT_EQ(listing(tree), before); // nothing written into the installed tree
    struct stat folder {};
    ASSERT_EQ(stat((home + "/.local/share/zelborat").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    if (geteuid() == 0) {
        EXPECT_EQ(folder.st_uid, 65534u); // made by the player, not by root
    }
    run_shell("chmod -R u+w " + tree);
}

} // namespace
