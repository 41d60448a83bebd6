// The host's files: only a regular file (or a link to one) opens as a data file, and
// the program's own path is found through PATH and through symbolic links.
#include "host/files/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/files/program_dir.h"
#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

// The folder starts out empty: whatever an earlier run left is deleted first, or create_symlink
// and mkfifo below would fail on names that already exist. The result ends in a slash, so callers
// append a name to it directly.
std::string fresh_folder(const std::string& name) {
    std::string folder = testing::TempDir() + name + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

enum class Kind { file, link_to_file, folder, link_to_folder, pipe, device, missing };
struct OpenCase {
    const char* name;
    Kind kind;
    bool opens;
};
const OpenCase open_cases[] = {
    {"file", Kind::file, true},        {"link_to_file", Kind::link_to_file, true},
    {"folder", Kind::folder, false},   {"link_to_folder", Kind::link_to_folder, false},
    {"pipe", Kind::pipe, false},       {"device", Kind::device, false},
    {"missing", Kind::missing, false},
};

TEST(DataFile, OnlyARegularFileOrALinkToOneOpens) {
    std::string folder = fresh_folder("data_file_kinds");
    for (const OpenCase& c : open_cases) {
        std::string path = folder + c.name;
        switch (c.kind) {
        // These eight bytes would not survive a DOS text-mode read, where 0x1A ends the file and
        // CR LF turns into LF.
        case Kind::file: write_whole_file(path, "bytes\x1a\r\n"); break;
        case Kind::link_to_file:
            write_whole_file(folder + "target", "bytes\x1a\r\n");
            fs::create_symlink(folder + "target", path);
            break;
        case Kind::folder: fs::create_directory(path); break;
        case Kind::link_to_folder:
            fs::create_directory(folder + "target_folder");
            fs::create_symlink(folder + "target_folder", path);
            break;
        // The pipe has no writer, so a plain blocking open for reading would hang the test here
        // instead of failing it.
        case Kind::pipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break; // never waits
        // The device exists and can be read, so it is its file type that has to turn it away.
        case Kind::device: path = "/dev/zero"; break;
        case Kind::missing: break;
        }
        std::FILE* f = open_data_file(path.c_str());
        EXPECT_EQ(f != nullptr, c.opens) << c.name;
        if (!f) continue;
        // There is room for 16 bytes, so a read that added anything to the eight would show in the
        // count.
        char bytes[16] = {};
        EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 8u) << c.name; // as they are
        EXPECT_EQ(std::string(bytes, 8), "bytes\x1a\r\n") << c.name;
        std::fclose(f);
    }
    fs::remove_all(folder);
}

TEST(ProgramPath, ALinkIsFollowedToTheFileItFinallyNamesAndAPlainPathKeepsItsFolder) {
    std::string folder = fresh_folder("program_links");
    fs::create_directories(folder + "game");
    fs::create_directories(folder + "bin");
    write_whole_file(folder + "game/zelb", "program");
    fs::create_symlink(folder + "game/zelb", folder + "bin/zelb");
    // A relative target counts from bin, the folder the link is in, and not from the working
    // directory.
    fs::create_symlink("../game/zelb", folder + "bin/relative");
    fs::create_symlink(folder + "bin/zelb", folder + "bin/chain");
    // The cases with links expect a fully resolved folder, since the temporary folder may itself
    // lie behind a link. The plain paths are expected back as spelled, even with .. in them.
    const std::string game = fs::canonical(folder + "game").string() + "/";
    const std::pair<std::string, std::string> cases[] = {
        {folder + "bin/zelb", game},
        {folder + "bin/relative", game},
        {folder + "bin/chain", game},
        {folder + "game/zelb", folder + "game/"}, // not a link: as it is
        {folder + "game/../game/zelb", folder + "game/../game/"},
        {folder + "nothing/zelb", folder + "nothing/"}, // not there: the path's folder
        {"C:\\GAMES\\ZELB.EXE", "C:\\GAMES\\"},
    };
    for (const auto& [started_as, wanted] : cases) {
        program_dir_set(program_path_found(started_as));
        EXPECT_EQ(program_dir(), wanted) << started_as;
    }
    fs::remove_all(folder);
}

TEST(ProgramPath, APathWithoutASeparatorIsTheRunningProgram) {
    // No folder can be cut from a bare name or an empty one, so the answer is the target of the
    // /proc link to the running executable.
    const std::string own = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(program_path_found("zelb"), own);
    EXPECT_EQ(program_path_found(""), own);
    program_dir_set(program_path_found("zelb"));
    EXPECT_EQ(program_dir(), fs::path(own).parent_path().string() + "/");
}

} // namespace
