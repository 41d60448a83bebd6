// zelbtool: the data tool. Builds the game's data files from their sources under
// data/ and renders sheets, songs and screens so that people can judge them.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/files/host_files.h"
#include "host/files/program_dir.h"
#include "machine/power_on.h"
#include "play/game_reset.h"
#include "zelbtool.h"

namespace {
// One table serves both the printed list and the dispatch: usage() prints the third member of the
// entries, and main compares argv[1] with name, then calls run. A null run marks a command that
// main answers itself before it searches the table; such an entry is skipped in the search, so
// without its own test in main it would end as an unknown command.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv); // argv[0] is the command's name
    // Starts with the command's name, because main prints it straight after "usage: zelbtool ".
    // Further lines carry their whole indentation themselves, since usage() puts its two spaces
    // before the first line only.
    const char* usage;
};

// One line a subcommand.
const Command commands[] = {
    {"help", nullptr, "help                 this list"},
    {"version", nullptr, "version              the program's version (also --version)"},
    {"chargen", tool_chargen, "chargen FONT.hex... OUT.cg  text-layer glyphs from unifont"},
    {"sjis", tool_sjis, "sjis IN.txt OUT      UTF-8 text to Shift-JIS with CR LF"},
    {"console", tool_console,
     "console [--message] [--sjis] OUT.png  stdin on the text layer as PNG"},
    {"font", tool_font, "font SRC OUT         glyph text art to zelb.fnt"},
    {"sheet", tool_sheet, "sheet OUT.png [FONT] patterns, glyphs and text modes on one PNG"},
    {"song", tool_song,
     "song FILE.bgm N OUT.wav | song FILE.bgm --list | song FILE.bgm --shares\n"
     "                       a song once to WAV, the titles, or the share of the\n"
     "                       music steps in which each song's tune sounds"},
    {"effect", tool_effect, "effect FILE.efs N OUT.wav  a sound effect to WAV"},
    {"opening", tool_opening, "opening OUT.png [DIR]  frames of the opening on one PNG"},
    {"title", tool_title, "title OUT.png [DIR]  the title, ranking and chapter select on one PNG"},
    {"picture", tool_picture, "picture SRC OUT.png  the title picture's shape list to PNG"},
    {"pack", tool_pack, "pack IN.png OUT      an 8-colour PNG in the title colours, packed"},
    {"unpack", tool_unpack, "unpack FILE OUT.png  a packed picture to PNG"},
    {"icon", tool_icon,
     "icon SIZE OUT.png | icon --svg OUT.svg | icon --window OUT.cpp SIZE...\n"
     "                       the desktop icon, SIZE x SIZE dots, scalable, or as the\n"
     "                       window's icons in C++"},
    {"chapters", tool_chapters,
     "chapters FILE.dat [--png OUT.png [--frame F] [--seed S]] [--variety]\n"
     "                       [--play TRIES [--still M] [--still-from K] [--seed-base B]\n"
     "                       [--starts S] [--chapters A-B] [--jobs N] [--draw] [--json]]\n"
     "                       checks a chapter file and names each problem's line.\n"
     "                       --png: all 60 fields on one sheet, as set up, or with\n"
     "                         --frame F as the game shows them F frames after the\n"
     "                         chapter's announcement, left alone from seed S (1)\n"
     "                       --variety: the counts of headers, objects, gravity and\n"
     "                         force by band, and wall groups shared by chapters\n"
     "                       --play TRIES: the automatic player tries each chapter\n"
     "                         TRIES times (seeds B + 1000 x chapter + try);\n"
     "                         --still M: then each is left alone M times (30), one\n"
     "                         start time each, to see whether it clears itself;\n"
     "                         --still-from K: those runs begin at the K-th start\n"
     "                         time (0..65535; start times lie 97 s apart, and the\n"
     "                         game seeds with their low 16 bits, so --still 65536\n"
     "                         tries every seed once);\n"
     "                         --seed-base B: other seeds for the player and the\n"
     "                         starts, to check what was tuned on the default 0;\n"
     "                         --starts S: S starts in each of the eight held\n"
     "                         directions (8), timed out of the start area;\n"
     "                         --chapters A-B (or N): only those chapters;\n"
     "                         --jobs N: worker processes (the cores); the figures\n"
     "                         are the same for any N;\n"
     "                         --draw: the runs draw the bodies, arrows and walls\n"
     "                         as the game does (slower; the figures are the same:\n"
     "                         the game never reads its screen)\n"
     "                         --json: the figures as JSON, one chapter a line\n"
     "chapters --merge A.json B.json ... [--json]\n"
     "                       the --play --json figures of runs over other chapters\n"
     "                       (the same sample) as one table with its bands"},
};

// The caller picks the stream: stdout when the list was asked for, stderr when it follows a
// mistake.
void usage(FILE* out) {
    std::fputs("usage: zelbtool COMMAND [ARGS]\ncommands:\n", out);
    for (const auto& c : commands) std::fprintf(out, "  %s\n", c.usage);
}
} // namespace

std::string zelbtool_path() {
    return program_path_found("zelbtool"); // the running program, however it was named
}

std::string beside_zelbtool(const char* name) {
    const std::string path = zelbtool_path();
    // name is appended with no separator, so the part kept from the path has to end in its slash.
    return path.substr(0, program_dir_length(path)) + name;
}

// Unlike beside_zelbtool, the folder is not taken as it is: data_layout_for decides from it where
// the data lies, and data_dir too must end in its slash.
std::string game_data_file(const char* name) {
    const std::string path = zelbtool_path();
    return data_layout_for(path.substr(0, program_dir_length(path))).data_dir + name;
}

// text holds the whole file on success and is empty after a failure, never a part of the file. why
// is written only on failure.
bool read_source(const char* path, std::string& text, std::string& why) {
    text.clear();
    std::FILE* f = open_data_file(path);
    if (!f) {
        why = "cannot be read";
        return false;
    }
    char buf[4096];
    size_t got;
    // The size is tested before the next read, so an endless or huge input costs at most one
    // buffer beyond the limit. A file of exactly 4194304 bytes still passes: the loop reads once
    // more, gets 0 and stops. One byte more makes text 4194305 long, which is refused below.
    while (text.size() <= source_limit && (got = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, got);
    // fread gives 0 at the end of the file and on an error alike; only the stream's error flag
    // tells them apart, and it must be read before fclose.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) why = "cannot be read";
    if (text.size() > source_limit) why = "larger than 4 MiB: not a source";
    if (failed || text.size() > source_limit) {
        text.clear();
        return false;
    }
    return true;
}

bool start_tool_machine(const HostBackend& backend, const std::string& program_path,
                        std::string& error, const char* wav) {
    HostOptions options;
    options.headless = true;
    options.start_time = "2026-01-01T12:00:00";
    // Without a WAV file wav is null and must not be assigned; wav_file then keeps the value
    // HostOptions gives it.
    if (wav) options.wav_file = wav;
    if (!machine_power_on(options, backend, program_path, error)) return false;
    // Only after a successful power-on; when that fails the game's states are not touched.
    game_reset();
    return true;
}

int main(int argc, char** argv) {
    // Past a file size limit a write fails with its reason instead of ending the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    // argc is tested first because argv[1] is null when no command was given. That case counts as
    // bad usage, status 2, while a request for help succeeds with 0.
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version") || !std::strcmp(argv[1], "version")) {
        std::puts("zelbtool (ZELBORAT for Linux) " ZELB_VERSION);
        return 0;
    }
    for (const auto& c : commands) {
        // strcmp gives 0 for equal names, so a nonzero result passes on to the next entry.
        if (!c.run || std::strcmp(argv[1], c.name)) continue;
        // A command asked for its help answers with its usage and touches no file.
        for (int i = 2; i < argc; i++)
            if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
                std::printf("usage: zelbtool %s\n", c.usage);
                return 0;
            }
        // Shifts the arguments by one so that the command sees its own name as argv[0]: "zelbtool
        // title a.png" has argc 3 here and reaches tool_title with argc 2 and "a.png" in argv[1].
        return c.run(argc - 1, argv + 1);
    }
    // Reached only when no entry with a function has this name.
    std::fprintf(stderr, "zelbtool: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
