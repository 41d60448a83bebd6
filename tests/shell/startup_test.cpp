// Start-up and shutdown in the game's own order, in-process: a data folder with one
// file missing or damaged gives the stored message, status 1 and a machine put back;
// a whole start-up leaves the machine ready for the game flow and the shutdown
// leaves the user's screens, the cursor and an empty key buffer behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "display/display_state.h"
#include "display/patterns.h"
#include "hardware/graphics_memory.h"
#include "hardware/keyboard.h"
#include "hardware/text_memory.h"
#include "machine/console.h"
#include "machine/messages.h"
#include "machine/text_screen.h"
#include "play/game_reset.h"
#include "screens/high_scores.h"
#include "shell/startup.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

// A data folder holding the built game's files but the ones left out; a file named
// in `replace` gets that content instead.
std::string data_folder(const std::string& name, const std::vector<std::string>& leave_out,
                        const std::string& replace = "", const std::string& content = "") {
    fs::path dir = fs::path(testing::TempDir()) / name;
    fs::create_directories(dir);
    for (const char* f : {"zelb.fnt", "zelb.bgm", "zelb.efs", "zelb.pnc"}) {
        if (std::find(leave_out.begin(), leave_out.end(), f) != leave_out.end()) continue;
        if (f == replace) {
            std::FILE* out = std::fopen((dir / f).c_str(), "wb");
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        } else {
            fs::copy_file(fs::path(game_dir()) / f, dir / f, fs::copy_options::overwrite_existing);
        }
    }
    return (dir / "zelb").string();
}

class StartUp : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_headless_machine());
        game_reset();
        terminal = open_memstream(&out, &size);
        messages.terminal = terminal;
        // The user's text screen before the game: a word the restore must bring back.
        text_memory.chars[0] = 'U';
    }
    void TearDown() override {
        sound_shutdown();
        if (terminal) std::fclose(terminal);
        std::free(out);
    }
    std::string printed() {
        std::fflush(terminal);
        return std::string(out, size);
    }
    std::FILE* terminal = nullptr;
    char* out = nullptr;
    size_t size = 0;
};

struct FatalCase {
    const char* name;
    std::vector<std::string> leave_out;
    const char* replace;
    const char* content;
    const char* message; // as the terminal shows it
};

class StartUpFailure : public StartUp, public testing::WithParamInterface<FatalCase> {};

TEST_P(StartUpFailure, PrintsItsMessageAndUndoesItsSteps) {
    const FatalCase& c = GetParam();
    std::string program = data_folder(c.name, c.leave_out, c.replace, c.content);
    EXPECT_EQ(start_up({program}), 1);
    EXPECT_EQ(printed(), c.message);
    // Undone: the sound timer stopped, the user's text screen back, and nothing of
    // the later steps done.
    EXPECT_FALSE(music.installed);
    EXPECT_EQ(saved_screens.text_block, nullptr);
    EXPECT_EQ(text_memory.chars[0], 'U');
    EXPECT_FALSE(graphics_memory.display_on);
    EXPECT_TRUE(text_memory.cursor_visible);
}

INSTANTIATE_TEST_SUITE_P(
    DataFolders, StartUpFailure,
    testing::Values(
        FatalCase{"no_font", {"zelb.fnt"}, "", "", "\n\rzelb.fnt が見つかりません\n\r"},
        // A header that does not match: the graphic font goes on, the user-defined
        // characters then fail with both messages.
        FatalCase{"bad_font_header",
                  {},
                  "zelb.fnt",
                  "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
                  "\nzelb.fnt が読み込めません\n\rメモリが足りないのかも知れません\n\r"},
        FatalCase{"no_music", {"zelb.bgm"}, "", "", "\nzelb.bgm が見つかりません\n\r"},
        FatalCase{"no_effects", {"zelb.efs"}, "", "", "\nzelb.efs が見つかりません\n\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// Something that is not a regular file in a data file's place (a folder, a pipe) is a
// file that cannot be opened: each takes its own "not found" path, never "damaged".
struct NotAFileCase {
    const char* file;
    const char* message;
};
const NotAFileCase not_a_file_cases[] = {
    {"zelb.fnt", "\n\rzelb.fnt が見つかりません\n\r"},
    {"zelb.bgm", "\nzelb.bgm が見つかりません\n\r"},
    {"zelb.efs", "\nzelb.efs が見つかりません\n\r"},
};

TEST_F(StartUp, AFolderOrAPipeInADataFilesPlaceCannotBeOpened) {
    for (const NotAFileCase& c : not_a_file_cases) {
        for (bool pipe : {false, true}) {
            std::string name = std::string("not_a_file_") + (pipe ? "pipe_" : "folder_") + c.file;
            std::string program = data_folder(name, {c.file});
            std::string in_place = (fs::path(program).parent_path() / c.file).string();
            fs::remove_all(in_place);
            if (pipe)
                ASSERT_EQ(mkfifo(in_place.c_str(), 0644), 0);
            else
                fs::create_directory(in_place);
            TearDown();
            SetUp();
            EXPECT_EQ(start_up({program}), 1) << name;
            EXPECT_EQ(printed(), c.message) << name;
            EXPECT_FALSE(music.installed) << name;
            EXPECT_EQ(text_memory.chars[0], 'U') << name;
        }
    }
}

TEST_F(StartUp, AFolderNamedLikeTheScoreFileMakesTheDefaultTable) {
    std::string program = data_folder("score_folder", {});
    fs::create_directory(fs::path(program).parent_path() / "zelb.scr");
    high_scores[0].score = 999;
    ASSERT_EQ(start_up({program}), 0);
    EXPECT_EQ(printed(), "ZELB.SCR を作成します");
    for (const auto& e : high_scores) {
        EXPECT_EQ(e.score, 0);
        EXPECT_STREQ(e.name, "------------");
    }
    restore_machine();
}

TEST_F(StartUp, NoMemoryForTheFontIsFatal) {
    display.no_free_memory = true;
    EXPECT_EQ(start_up({data_folder("no_memory", {})}), 1);
    EXPECT_EQ(printed(), "\n\rメモリが足りません\n\r");
    EXPECT_EQ(text_memory.chars[0], 'U');
}

TEST_F(StartUp, ShortMemoryForTheSavedScreensOnlyWarns) {
    saved_screens.blocks_left = 0;
    EXPECT_EQ(start_up({data_folder("short", {})}), 0);
    // The score file's message (no zelb.scr here) comes between the two warnings.
    EXPECT_EQ(printed(), "\n\rメモリが不足しているので、テキスト画面の退避は行いません\n\r"
                         "ZELB.SCR を作成します"
                         "\n\rメモリが不足しているので、裏VRAMの退避は行いません\n\r");
    shut_down();
    // Nothing was saved, so the text screen is left cleared.
    EXPECT_EQ(text_memory.chars[0], ' ');
}

TEST_F(StartUp, AWholeStartUpAndShutdown) {
    std::string program = data_folder("whole", {});
    ASSERT_EQ(start_up({program, "/b", "/d5"}), 0);
    // No zelb.scr in the folder: the table is made, and the start goes on.
    const std::string start_text = printed();
    EXPECT_EQ(start_text, "ZELB.SCR を作成します");
    EXPECT_EQ(game.step_frames, 5);
    EXPECT_EQ(game.sound_off, 1);
    EXPECT_TRUE(music.installed);
    EXPECT_FALSE(text_memory.function_row_visible);
    EXPECT_FALSE(text_memory.cursor_visible);
    EXPECT_TRUE(graphics_memory.display_on);
    EXPECT_TRUE(display.user_chars_saved);
    for (int k = 0; k < 7; k++) EXPECT_GE(pattern_handles[k], 0) << k;

    // Keys typed during the game are not left for the command line.
    keyboard_push(0x1c, '\r');
    game.balls_left = -3;
    shut_down();
    EXPECT_FALSE(music.installed);
    EXPECT_FALSE(graphics_memory.display_on);
    EXPECT_TRUE(text_memory.cursor_visible);
    EXPECT_EQ(text_memory.chars[0], 'U');
    EXPECT_EQ(key_waiting(), 0);
    // The missing chapter data is told after the screen came back, before the banner.
    EXPECT_EQ(printed().substr(start_text.size()),
              "\n\rzelb.datが見つかりません\n\r"
              "\r\nZELBORAT ver1.23  for Linux - a ball, a field and its gravity\r\n"
              "Thank you for playing. Come back to chapter 60!\r\n");
}

} // namespace
