// zelbtool as a person meets it: every command answers --help with its usage and
// leaves no file behind, it tells its version, a refused song or effect number leaves no WAV file,
// and a source that is no file or far too large is refused at once.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "test_machine.h"

namespace {
// The names in a folder, without . and ..
std::vector<std::string> folder_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A fresh empty folder under the test's temporary folder.
std::string empty_folder(const std::string& name) {
    const std::string dir = testing::TempDir() + name;
    run_shell("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    return dir;
}
} // namespace

TEST(Zelbtool, EveryCommandAnswersHelpAndWritesNothing) {
    const std::string dir = empty_folder("help");
    const char* with_help[] = {
        "chargen --help",
        "sjis --help",
        "console --help",
        "font --help",
        "sheet --help",
        "song --help",
        "effect --help",
        "opening --help",
        "title --help",
        "picture --help",
        "pack --help",
        "unpack --help",
        "icon --help",
        "chapters --help",
        "opening out.png --help",
        "chapters zelb.dat --png out.png -h",
    };
    for (const char* args : with_help) {
        SCOPED_TRACE(args);
        const std::string command = std::string(args).substr(0, std::string(args).find(' '));
        const ProgramResult r =
            run_shell("cd '" + dir + "' && '" + game_dir() + "/zelbtool' " + args + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.rfind("usage: zelbtool " + command + " ", 0), 0u) << r.out;
        EXPECT_TRUE(folder_names(dir).empty()) << folder_names(dir)[0];
    }
}

// The chapter tool's help names every option of its measures and what K of
// --still-from is; the list of commands names them too.
TEST(Zelbtool, ChaptersHelpListsEveryOption) {
    for (const char* args : {"chapters --help", "--help"}) {
        SCOPED_TRACE(args);
        const ProgramResult r = run_shell("'" + game_dir() + "/zelbtool' " + args + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        for (const char* option : {"--png", "--frame", "--seed", "--variety", "--play", "--still",
                                   "--still-from K", "K-th start", "--seed-base", "--starts",
                                   "--chapters A-B", "--jobs", "--draw", "--json", "--merge"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option << " in:\n" << r.out;
    }
}

TEST(Zelbtool, TellsItsVersionEitherWay) {
    for (const char* args : {"--version", "version"}) {
        const ProgramResult r = run_shell("'" + game_dir() + "/zelbtool' " + args + " 2>&1");
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out, std::string("zelbtool (ZELBORAT for Linux) ") + ZELB_VERSION + "\n")
            << args;
    }
}

TEST(Zelbtool, ARefusedSongOrEffectLeavesNoWavFile) {
    const std::string dir = empty_folder("refused");
    const std::string game = game_dir();
    const struct {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"song " + game + "/zelb.bgm 99 x.wav", 1, "holds songs 1 to"},
        {"song " + game + "/zelb.bgm x x.wav", 2, "is not a song number"},
        {"song " + dir + "/none.bgm 1 x.wav", 1, "cannot be opened"},
        {"effect " + game + "/zelb.efs 99 x.wav", 1, "holds effects 1 to"},
        {"effect " + dir + "/none.efs 1 x.wav", 1, "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramResult r =
            run_shell("cd '" + dir + "' && '" + game + "/zelbtool' " + c.args + " 2>&1");
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_TRUE(folder_names(dir).empty()) << folder_names(dir)[0];
    }
    // A number that is taken still writes its file.
    const ProgramResult r = run_shell("cd '" + dir + "' && '" + game + "/zelbtool' effect " + game +
                                      "/zelb.efs 1 x.wav");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"x.wav"});
}

// A pipe in a source's place would wait for a writer for ever, and a source is read
// whole: both are refused at once, leaving no output behind.
TEST(Zelbtool, ASourceThatIsAPipeOrFarTooLargeIsRefusedAtOnce) {
    const std::string dir = empty_folder("sources");
    const std::string in = empty_folder("source-inputs");
    const std::string pipe = in + "/pipe.txt", large = in + "/large.txt";
    ASSERT_EQ(run_shell("mkfifo '" + pipe + "'").status, 0);
    ASSERT_EQ(run_shell("head -c 4194305 /dev/zero | tr '\\0' x > '" + large + "'").status, 0);
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"font " + pipe + " out.fnt", pipe + ": cannot be read"},
        {"font " + large + " out.fnt", large + ": larger than 4 MiB: not a source"},
        {"picture " + pipe + " out.png", "cannot open " + pipe},
        {"picture " + large + " out.png", large + ": larger than 4 MiB: not a source"},
        {"sjis " + pipe + " out.txt", pipe + ": cannot be read"},
        {"sjis " + large + " out.txt", large + ": larger than 4 MiB: not a source"},
        {"chapters " + pipe, pipe + ": cannot be opened"},
        {"chapters " + large, large + ": larger than 4 MiB: not a chapter file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramResult r = run_shell("cd '" + dir + "' && timeout 20 '" + game_dir() +
                                          "/zelbtool' " + c.args + " 2>&1");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_TRUE(folder_names(dir).empty()) << folder_names(dir)[0];
    }
}

namespace {
// Every command that writes a file, with OUT in the place of its output.
std::vector<std::string> writing_commands() {
    const std::string game = game_dir();
    const std::string picture = game + "/../picture/title_picture";
    return {
        "zelbtool pack " + picture + ".png OUT",
        "zelbtool unpack " + picture + ".zpic OUT",
        "zelbtool icon 256 OUT",
        "zelbtool effect " + game + "/zelb.efs 1 OUT",
        "zelbtool song " + game + "/zelb.bgm 1 OUT",
        "zelbpic --png OUT",
    };
}

std::string with_output(std::string command, const std::string& out) {
    command.replace(command.find("OUT"), 3, "'" + out + "'");
    return command;
}
} // namespace

// A folder, a named pipe or a device in an output's place is never written over,
// replaced by a file or removed: the command says so and ends with status 1.
TEST(Zelbtool, AnOutputThatIsNoRegularFileIsLeftAsItIs) {
    const std::string dir = empty_folder("not-regular");
    const std::string pipe = dir + "/pipe", folder = dir + "/folder";
    ASSERT_EQ(run_shell("mkfifo '" + pipe + "' && mkdir '" + folder + "'").status, 0);
    for (const std::string& command : writing_commands()) {
        for (const std::string& out : {pipe, folder}) {
            SCOPED_TRACE(with_output(command, out));
            const ProgramResult r = run_shell("cd '" + dir + "' && timeout 20 '" + game_dir() +
                                              "/'" + with_output(command, out) + " 2>&1");
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_NE(r.out.find(out + ": cannot be written: "), std::string::npos) << r.out;
        }
        EXPECT_EQ(run_shell("test -p '" + pipe + "'").status, 0) << "the pipe was replaced";
        EXPECT_EQ(run_shell("test -d '" + folder + "'").status, 0) << "the folder was replaced";
        EXPECT_TRUE(folder_names(folder).empty());
        std::vector<std::string> names = folder_names(dir);
        EXPECT_EQ(names.size(), 2u) << "something was left beside them";
    }
}

// A write that fails half way (here at a file size limit, as a full disk would) says
// why with the tool's own name and ends with status 1, with no success line; a picture
// or a packed file leaves the file that was there as it was, with nothing beside it.
TEST(Zelbtool, AWriteThatFailsLeavesTheOldFileAndSaysWhy) {
    const std::string dir = empty_folder("too-large");
    const std::string out = dir + "/old";
    for (const std::string& command : writing_commands()) {
        SCOPED_TRACE(command);
        write_whole_file(out, "old");
        // ulimit -f counts blocks of 512 or 1024 bytes: one holds none of these files.
        const ProgramResult r = run_shell("cd '" + dir + "' && ulimit -f 1 && timeout 20 '" +
                                          game_dir() + "/'" + with_output(command, out) + " 2>&1");
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string program = command.substr(0, command.find(' '));
        EXPECT_NE(r.out.find(program), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("zelb:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(out + ": cannot be written: File too large"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find(" s\n"), std::string::npos) << "a WAV that failed was counted";
        if (command.find(" song ") != std::string::npos ||
            command.find(" effect ") != std::string::npos) {
            // The sound is written as it plays, over the old file: what is half made goes.
            EXPECT_TRUE(folder_names(dir).empty()) << folder_names(dir)[0];
        } else {
            EXPECT_TRUE(read_whole_file(out) == "old") << "the old file was not kept";
            EXPECT_EQ(folder_names(dir), std::vector<std::string>{"old"});
        }
    }
}
