// The Debian package as a player and a reviewer meet it: built by scripts/package.sh,
// its fields, pages, licence, metadata and programs checked, then installed for real
// with dpkg into a throwaway root: upgraded over the build before it, played as an
// ordinary user and as root, its programs started from PATH and its menu entry with
// a minimal PATH, and removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

const std::string app_id = ZELB_APP_ID;
const std::string version = ZELB_VERSION;

// The game's folder lies in the build folder, which scripts/package.sh packages.
std::string build_dir() {
    return fs::path(game_dir()).parent_path().string();
}

std::string architecture() {
    return run_shell("dpkg --print-architecture | tr -d '\\n'").out;
}

// Every file and folder under root with its size and time of change, so that a run
// that writes or changes anything there shows; empty when root is not there.
std::string listing(const std::string& root) {
    std::string out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        out += e.path().string() + " " + std::to_string(st.st_size) + " " +
               std::to_string(st.st_mtime) + " " + std::to_string(st.st_mode) + "\n";
    }
    return out;
}

// The pieces of text between the separators.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos;
         from = at + separator.size())
        pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

// The value of a "Key=value" line of a desktop entry ("" when it has none).
std::string entry_value(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// From the title into chapter 1, the ball into the border until none is left, no
// continue, a name for the ranking, and out.
std::string game_with_name(const std::string& name) {
    return "wait 900\ntap SPACE 15\nwait 300\ntap SPACE 15\nwait 400\n"
           "press RIGHT\nwait 2000\nrelease RIGHT\ntap N 15\nwait 300\n"
           "type " +
           name + "\ntap RETURN 15\nwait 600\ntap ESC 15\n";
}

// The names in a ranking, best first.
std::vector<std::string> names_in(const std::string& table) {
    std::vector<std::string> names;
    for (size_t line = 0; line + 40 <= table.size(); line += 42) {
        std::string name = table.substr(line + 10, 12);
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.empty() || name.find_first_not_of('-') == std::string::npos) break;
        names.push_back(name);
    }
    return names;
}

// A sanitizer build's reports still fail a run; its leak check is the other game
// tests' work, as its suppressions may be a file the player cannot read.
std::string sanitizer_options() {
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    return std::string(" ASAN_OPTIONS=detect_leaks=0") +
           (ubsan ? std::string(" UBSAN_OPTIONS=") + ubsan : "");
}

// A player of the machine: who runs the game (the command before it, empty for
// whoever runs the tests) and the home it has.
struct Player {
    std::string as, home;
};

// The installed game played headless by player, started as command (a name the shell
// finds on the games path, or a path) with the game's own PATH as a session has it.
ProgramResult play(const std::string& root, const Player& player, const std::string& command,
                   const std::string& script) {
    return run_shell("cd " + player.home + " && " + player.as + " env -i HOME=" + player.home +
                     sanitizer_options() + " PATH=" + root + "/usr/games:/usr/bin:/bin " + command +
                     " --headless --start-time=2026-12-20T10:11:12 --input=" + script + " 2>&1");
}

// dpkg on the throwaway root; the host's own libraries serve its programs, so the
// packages they come from count as there (checked against the host on their own).
ProgramResult dpkg(const std::string& root, const std::string& args) {
    const std::string fake = geteuid() == 0 ? "" : "fakeroot ";
    return run_shell(fake + "dpkg --root=" + root + " --log=" + root + "/../dpkg.log " +
                     (geteuid() == 0 ? "" : "--force-not-root ") + "--force-depends " + args +
                     " 2>&1");
}

// The package as the build before this one laid it out, a version below: the data
// files beside the programs in /usr/lib/games/zelborat and no zelbpic on the games path.
std::string previous_build(const std::string& deb, const std::string& work) {
    const std::string tree = work + "/previous";
    const std::string old_deb = work + "/zelborat_" + version + "~previous.deb";
    const std::string make = "rm -rf " + tree + " && dpkg-deb -R " + deb + " " + tree + " && cd " +
                             tree +
                             " && mv usr/share/games/zelborat/* usr/lib/games/zelborat/ && rmdir "
                             "usr/share/games/zelborat usr/share/games && rm usr/games/zelbpic && "
                             "sed -i 's/^Version: .*/Version: " +
                             version +
                             "~previous/' DEBIAN/control && find usr -type f | sort | xargs md5sum "
                             "> DEBIAN/md5sums && dpkg-deb --root-owner-group -b " +
                             tree + " " + old_deb + " >/dev/null 2>&1";
    const ProgramResult made = run_shell(make + " 2>&1");
    EXPECT_EQ(made.status, 0) << made.out;
    return old_deb;
}

// What a reviewer reads in the package: its fields, where each file lies, the pages,
// the licence, the desktop entry and the metadata, and how its programs were built.
void check_contents(const std::string& deb, const std::string& tree) {
    const ProgramResult fields =
        run_shell("dpkg-deb -f " + deb + " Package Version Section Depends Description");
    EXPECT_NE(fields.out.find("Version: " + version + "\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Section: games\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Description: action game of the PC-9801, rebuilt for Linux\n "),
              std::string::npos)
        << fields.out;
    // Every package it depends on is one the host has: the programs run from the
    // throwaway root on the host's own libraries.
    const size_t depends_at = fields.out.find("Depends: ");
    ASSERT_NE(depends_at, std::string::npos) << fields.out;
    const std::string list =
        fields.out.substr(depends_at + 9, fields.out.find('\n', depends_at) - depends_at - 9);
    for (const char* wanted : {"libsdl2-2.0-0", "libpng16-16", "libinih1", "libx11-6"})
        EXPECT_NE(list.find(wanted), std::string::npos) << list;
    for (const std::string& dependency : split(list, ", ")) {
        const std::string name = dependency.substr(0, dependency.find(' '));
        EXPECT_EQ(
            run_shell("dpkg-query -W -f='${Status}' " + name + " | grep -q 'install ok installed'")
                .status,
            0)
            << name;
    }

    const std::string program = tree + "/usr/lib/games/zelborat/";
    const std::string data = tree + "/usr/share/games/zelborat/";
    for (const char* file : {"zelb", "zelbpic", "zelbtool", "zelb_window.so", "zelbpic_window.so"})
        EXPECT_TRUE(fs::is_regular_file(program + file)) << file;
    // The programs' folder holds only what differs between architectures.
    size_t in_program = 0;
    for (const auto& e : fs::directory_iterator(program)) in_program += !e.is_directory();
    EXPECT_EQ(in_program, 5u);
    for (const char* file : {"zelb.dat", "zelb.bgm", "zelb.efs", "zelb.fnt", "zelb.pnc", "zelb.cg"})
        EXPECT_TRUE(fs::is_regular_file(data + file)) << file;
    // The window module is loaded by zelb, never started on its own.
    EXPECT_EQ(fs::status(program + "zelb_window.so").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    for (const char* link : {"zelb", "zelbpic", "zelbtool"}) {
        const fs::path at = tree + "/usr/games/" + link;
        ASSERT_TRUE(fs::is_symlink(at)) << link;
        EXPECT_EQ(fs::read_symlink(at), fs::path("../lib/games/zelborat") / link);
    }
    for (const char* size :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(
            fs::is_regular_file(tree + "/usr/share/icons/hicolor/" + size + "/apps/zelborat.png"))
            << size;
    const std::string svg = tree + "/usr/share/icons/hicolor/scalable/apps/zelborat.svg";
    EXPECT_NE(read_whole_file(svg).find("<svg "), std::string::npos) << svg;

    // The documents: the players' README, the rest compressed as they pass 4 kB.
    const std::string docs = tree + "/usr/share/doc/zelborat/";
    for (const char* doc :
         {"README.md", "INPUT.md.gz", "SETTINGS.md.gz", "copyright", "changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(docs + doc)) << doc;
    for (const auto& e : fs::directory_iterator(docs)) {
        if (e.path().extension() != ".gz") {
            EXPECT_LE(fs::file_size(e.path()), 4096u) << e.path();
        }
    }
    const std::string readme = read_whole_file(docs + "README.md");
    EXPECT_NE(readme.find("~/.local/share/zelborat/"), std::string::npos);
    EXPECT_EQ(readme.find("cmake"), std::string::npos) << "the README for building";
    const std::string changelog = run_shell("gzip -dc " + docs + "changelog.gz").out;
    EXPECT_EQ(changelog.rfind("zelborat (" + version + ") unstable; urgency=medium\n", 0), 0u)
        << changelog;
    write_whole_file(tree + "/../changelog", changelog);
    const ProgramResult parsed =
        run_shell("dpkg-parsechangelog -l " + tree + "/../changelog -S Date 2>&1");
    EXPECT_EQ(parsed.status, 0) << parsed.out;
    const ProgramResult release_day =
        run_shell("date -u -d '" + parsed.out + "' +%F 2>&1 | tr -d '\\n'");
    EXPECT_EQ(release_day.out, ZELB_RELEASE_DATE) << parsed.out;

    // The licence: the same in the source, the copyright file and the metadata.
    EXPECT_EQ(read_whole_file(source_dir() + "/LICENSE"),
              read_whole_file("/usr/share/common-licenses/GPL-2"));
    const std::string copyright = read_whole_file(docs + "copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n",
                              0),
              0u);
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: GPL-2+\n"), std::string::npos) << copyright;
    EXPECT_EQ(copyright.find("none-granted"), std::string::npos);
    // Its Files fields name the source's paths, not the installed ones.
    int fields_seen = 0;
    for (size_t at = copyright.find("\nFiles: "); at != std::string::npos;
         at = copyright.find("\nFiles: ", at + 1), fields_seen++) {
        const std::string paths = copyright.substr(at + 8, copyright.find('\n', at + 1) - at - 8);
        EXPECT_EQ(paths.find("usr/"), std::string::npos) << paths;
    }
    EXPECT_GT(fields_seen, 0);
    EXPECT_NE(read_whole_file(source_dir() + "/README.md").find("GPL-2.0-or-later"),
              std::string::npos);

    // The desktop entry and the metadata as the desktops' own checkers judge them.
    const std::string entry = tree + "/usr/share/applications/" + app_id + ".desktop";
    const ProgramResult desktop = run_shell("desktop-file-validate " + entry + " 2>&1");
    EXPECT_EQ(desktop.status, 0) << desktop.out;
    EXPECT_EQ(desktop.out, "");
    const std::string entry_text = read_whole_file(entry);
    EXPECT_EQ(entry_value(entry_text, "Exec"), "/usr/games/zelb") << entry_text;
    EXPECT_EQ(entry_value(entry_text, "StartupWMClass"), app_id) << entry_text;
    EXPECT_EQ(entry_value(entry_text, "Categories"), "Game;ArcadeGame;");
    EXPECT_EQ(entry_value(entry_text, "Icon"), "zelborat");
    const std::string metainfo = tree + "/usr/share/metainfo/" + app_id + ".metainfo.xml";
    const ProgramResult meta =
        run_shell("appstreamcli validate --pedantic --no-net " + metainfo + " 2>&1");
    EXPECT_EQ(meta.status, 0) << meta.out;
    const std::string meta_text = read_whole_file(metainfo);
    for (const std::string& part :
         {std::string("<project_license>GPL-2.0-or-later</project_license>"),
          "<release version=\"" + version + "\" date=\"" + ZELB_RELEASE_DATE + "\"/>",
          std::string("<control>keyboard</control>"), std::string("<control>gamepad</control>"),
          std::string("<display_length compare=\"ge\">")})
        EXPECT_NE(meta_text.find(part), std::string::npos) << part;
    EXPECT_EQ(meta_text.find("developer_name"), std::string::npos);

    // Each page renders without a word from groff or man, under this release.
    for (const char* page : {"zelb", "zelbpic", "zelbtool"}) {
        const std::string path = tree + "/usr/share/man/man6/" + page + ".6.gz";
        const ProgramResult warnings =
            run_shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + path + " 2>&1 >/dev/null");
        EXPECT_EQ(warnings.status, 0) << page;
        EXPECT_EQ(warnings.out, "") << page;
        const ProgramResult shown = run_shell("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + path);
        EXPECT_NE(shown.out.find("NAME"), std::string::npos) << page;
        EXPECT_NE(shown.out.find("ZELBORAT " + version), std::string::npos) << page;
    }
    // A path is never broken with a hyphen that a copy would take along: at any width
    // each comes whole, and no line ends in a piece of one.
    for (const char* width : {"40", "60", "80", "200"}) {
        const std::string zelb_page =
            run_shell("LC_ALL=C.UTF-8 MANWIDTH=" + std::string(width) + " man -l " + tree +
                      "/usr/share/man/man6/zelb.6.gz 2>/dev/null")
                .out;
        for (const char* path :
             {"~/.config/zelborat/zelb.ini", "$XDG_CONFIG_HOME/zelborat/zelb.ini",
              "~/.local/share/zelborat/", "$XDG_DATA_HOME/zelborat/", "/usr/share/games/zelborat/",
              "/usr/lib/games/zelborat/", "/usr/share/doc/zelborat/SETTINGS.md.gz",
              "/usr/share/doc/zelborat/INPUT.md.gz"})
            EXPECT_NE(zelb_page.find(path), std::string::npos) << width << ": " << path;
        for (const std::string& line : split(zelb_page, "\n")) {
            const std::string hyphen = "\u2010";
            if (line.size() < hyphen.size() ||
                line.compare(line.size() - hyphen.size(), hyphen.size(), hyphen) != 0)
                continue;
            const std::string last_word = line.substr(line.rfind(' ') + 1);
            EXPECT_EQ(last_word.find('/'), std::string::npos) << width << ": " << line;
        }
        EXPECT_EQ(zelb_page.find("Y ,"), std::string::npos) << width;
        if (std::string(width) != "200") continue;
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
                                   "Pause",
                                   "--help",
                                   "--version",
                                   "F12",
                                   "Alt+Enter",
                                   "Y, N"})
            EXPECT_NE(zelb_page.find(option), std::string::npos) << option;
    }

#ifdef ZELB_HARDENED
    // Debian's hardening, on every program and the window module. Debian 12's own C
    // start files carry no control-flow marks, so no program built here can have them.
    for (const char* file : {"zelb", "zelbpic", "zelbtool", "zelb_window.so"}) {
        const ProgramResult checked =
            run_shell("hardening-check --nocfprotection " + program + file + " 2>&1");
        EXPECT_EQ(checked.status, 0) << "hardening-check (devscripts):\n" << checked.out;
    }
#endif
}

TEST(Package, BuiltCheckedInstalledPlayedUpgradedAndRemoved) {
    // A folder every user may enter, holding the packages, the root and the homes.
    const std::string work = testing::TempDir() + "package";
    fs::remove_all(work);
    chmod(testing::TempDir().c_str(), 0711);
    fs::create_directories(work);
    chmod(work.c_str(), 0755);

#ifdef ZELB_HARDENED
    const std::string strictness = "";
#else
    // A sanitizer build is no package to ship: lintian is heard on its errors alone.
    const std::string strictness = "ZELB_LINTIAN_FAIL_ON=error ";
#endif
    const ProgramResult built = run_shell(strictness + source_dir() + "/scripts/package.sh " +
                                          build_dir() + " " + work + " 2>&1");
    ASSERT_EQ(built.status, 0) << built.out;
    const std::string deb = work + "/zelborat_" + version + "_" + architecture() + ".deb";
    ASSERT_TRUE(fs::exists(deb)) << built.out;
    const std::string old_deb = previous_build(deb, work);

    // The throwaway root: an empty dpkg database and nothing else.
    const std::string root = work + "/root";
    for (const char* folder : {"info", "updates", "triggers"})
        fs::create_directories(root + "/var/lib/dpkg/" + folder);
    write_whole_file(root + "/var/lib/dpkg/status", "");

    // An ordinary player (nobody, when the tests run as root) and root with its home.
    Player user{geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "",
                work + "/user"};
    Player admin{"", work + "/admin"};
    fs::create_directories(user.home);
    fs::create_directories(admin.home);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(user.home.c_str(), 65534, 65534), 0);
    }
    const std::vector<std::string> names = {"ace", "bob", "cat"};
    for (const auto& name : names)
        write_whole_file(work + "/" + name + ".txt", game_with_name(name));
    const std::string user_table = user.home + "/.local/share/zelborat/zelb.scr";
    const std::string admin_table = admin.home + "/.local/share/zelborat/zelb.scr";

    // The build before: installed, and a first game of the user's.
    ProgramResult installed = dpkg(root, "-i " + old_deb);
    ASSERT_EQ(installed.status, 0) << installed.out;
    ProgramResult first = play(root, user, "zelb", work + "/ace.txt");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("ZELB.SCR を作成します"), std::string::npos) << first.out;
    EXPECT_EQ(names_in(read_whole_file(user_table)), std::vector<std::string>{"ACE"});

    // Upgraded: the old data files go, the new places hold everything.
    ProgramResult upgraded = dpkg(root, "-i " + deb);
    ASSERT_EQ(upgraded.status, 0) << upgraded.out;
    EXPECT_NE(upgraded.out.find("over (" + version + "~previous)"), std::string::npos)
        << upgraded.out;
    EXPECT_FALSE(fs::exists(root + "/usr/lib/games/zelborat/zelb.dat"));
    check_contents(deb, root);

    // An administrator's table, open to everyone, in the data folder: a new player's
    // first table, never written, and never in the way of a player's own.
    const std::string shared = root + "/usr/share/games/zelborat/zelb.scr";
    ASSERT_EQ(run_shell("cp " + user_table + " " + shared + " && chmod 666 " + shared).status, 0);
    const std::string before = listing(root + "/usr");

    if (geteuid() == 0) {
        // Root, whom no folder is closed to, plays into its own folder only: it starts
        // from the shared table (ACE), and ranks its own game (BOB) below.
        ProgramResult as_root = play(root, admin, root + "/usr/games/zelb", work + "/bob.txt");
        EXPECT_EQ(as_root.status, 0) << as_root.out;
        EXPECT_EQ(names_in(read_whole_file(admin_table)), (std::vector<std::string>{"ACE", "BOB"}));
        struct stat folder {};
        ASSERT_EQ(stat((admin.home + "/.local/share/zelborat").c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    } else {
        std::printf("[ NOTE ] not root: the game is not played as root here\n");
    }
    // The user's table came through the upgrade, and the user's own goes before the
    // shared one.
    ProgramResult second = play(root, user, "zelb", work + "/cat.txt");
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.find("ZELB.SCR"), std::string::npos) << second.out; // found, read
    EXPECT_EQ(names_in(read_whole_file(user_table)), (std::vector<std::string>{"ACE", "CAT"}));
    EXPECT_EQ(names_in(read_whole_file(shared)), std::vector<std::string>{"ACE"});
    if (geteuid() == 0) {
        struct stat folder {};
        ASSERT_EQ(stat((user.home + "/.local/share/zelborat").c_str(), &folder), 0);
        EXPECT_EQ(folder.st_uid, 65534u); // made by the player, not by root
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }

    // zelbpic from PATH, by name.
    ProgramResult viewer = run_shell("env -i PATH=" + root + "/usr/games:/usr/bin:/bin" +
                                     sanitizer_options() + " zelbpic --help 2>&1");
    EXPECT_EQ(viewer.status, 0) << viewer.out;
    EXPECT_EQ(viewer.out.rfind("usage: zelbpic", 0), 0u) << viewer.out;
    const std::string picture = work + "/title.png";
    EXPECT_EQ(run_shell("env -i PATH=" + root + "/usr/games:/usr/bin:/bin" + sanitizer_options() +
                        " zelbpic --png " + picture)
                  .status,
              0);
    EXPECT_GT(fs::exists(picture) ? fs::file_size(picture) : 0, 1000u);
    const ProgramResult tool = run_shell("env -i PATH=" + root + "/usr/games:/usr/bin:/bin" +
                                         sanitizer_options() + " zelbtool --version 2>&1");
    EXPECT_EQ(tool.out, "zelbtool (ZELBORAT for Linux) " + version + "\n");
    // Its commands that draw the game's screens find the installed data.
    for (const std::string& command :
         {"sheet " + work + "/sheet.png", "opening " + work + "/opening.png",
          "title " + work + "/title_screens.png",
          "chapters " + root + "/usr/share/games/zelborat/zelb.dat --png " + work +
              "/fields.png"}) {
        const ProgramResult drawn =
            run_shell("env -i PATH=" + root + "/usr/games:/usr/bin:/bin" + sanitizer_options() +
                      " zelbtool " + command + " 2>&1");
        EXPECT_EQ(drawn.status, 0) << command << ":\n" << drawn.out;
    }

    // The menu entry's command with systemd's PATH for a session, which lacks the games
    // folder: it names the game by its full path (inside the throwaway root here).
    const std::string exec = entry_value(
        read_whole_file(root + "/usr/share/applications/" + app_id + ".desktop"), "Exec");
    ASSERT_EQ(exec.rfind('/', 0), 0u) << exec;
    const std::string minimal = "env -i HOME=" + user.home + sanitizer_options() +
                                " PATH=/usr/local/bin:/usr/bin:/bin " + root + exec;
    const ProgramResult launched = run_shell(minimal + " --headless --max-frames=60 2>&1");
    EXPECT_EQ(launched.status, 0) << launched.out;
    const ProgramResult help = run_shell(minimal + " --help 2>&1");
    EXPECT_EQ(help.status, 0);
    for (const char* doc : {"INPUT.md.gz", "SETTINGS.md.gz"}) {
        const std::string path =
            fs::canonical(root + "/usr/share/doc/zelborat").string() + "/" + doc;
        EXPECT_NE(help.out.find("(" + path + ")"), std::string::npos) << help.out;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }

    // Nothing of all that was written under /usr.
    EXPECT_EQ(listing(root + "/usr"), before);

    // Removed and purged: nothing of the game is left, the players keep their tables.
    fs::remove(shared); // the administrator's own file
    ProgramResult removed = dpkg(root, "--purge zelborat");
    EXPECT_EQ(removed.status, 0) << removed.out;
    EXPECT_EQ(removed.out.find("not empty"), std::string::npos) << removed.out;
    EXPECT_EQ(listing(root + "/usr"), "");
    EXPECT_EQ(run_shell("dpkg --root=" + root + " -l zelborat 2>&1 | grep -c '^.i'").out, "0\n");
    EXPECT_TRUE(fs::exists(user_table));
}

} // namespace
