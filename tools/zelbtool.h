// The subcommands of zelbtool, each in its own file; argv[0] is the command name.
// Each returns the exit status: 0 done, 1 failed (message printed), 2 bad usage.
#pragma once
#include <cstdint>
#include <string>

int tool_chargen(int argc, char** argv);  // text-layer glyphs from unifont
int tool_sjis(int argc, char** argv);     // UTF-8 text to Shift-JIS with CR LF
int tool_console(int argc, char** argv);  // console output as a PNG
int tool_font(int argc, char** argv);     // glyph text art to zelb.fnt
int tool_sheet(int argc, char** argv);    // the display's art on one PNG
int tool_song(int argc, char** argv);     // one song of a zelb.bgm to WAV, or the list
int tool_effect(int argc, char** argv);   // one effect of a zelb.efs to WAV
int tool_chapters(int argc, char** argv); // checks a zelb.dat, or draws its fields
int tool_opening(int argc, char** argv);  // frames of the opening on one PNG
int tool_title(int argc, char** argv);    // the title screen and chapter select on one PNG
int tool_picture(int argc, char** argv);  // the title picture's shape list to PNG
int tool_pack(int argc, char** argv);     // an eight-colour PNG to the packed picture
int tool_unpack(int argc, char** argv);   // a packed picture to PNG
int tool_icon(int argc, char** argv);     // the desktop icon at one size
// The automatic player of a checked chapter file: each chapter tried `tries` times.
int chapters_play(const char* path, int tries, int argc, char** argv);

// This program's own path ("zelbtool" when the system does not tell it), a file in its
// folder (zelb beside it), and a data file of the game that goes with it: beside it in
// a build, in the installed data folder for an installed zelbtool.
std::string zelbtool_path();
// A text source read whole (font art, the picture's shapes, a text to convert): false
// with the reason when it is no regular file (a pipe or a device would never end) or
// larger than source_limit, more than any of ours by far.
constexpr size_t source_limit = 4 << 20;
bool read_source(const char* path, std::string& text, std::string& why);
std::string beside_zelbtool(const char* name);
std::string game_data_file(const char* name);

// A command's output goes only where nothing is yet or over a regular file (or a link
// to one); a folder, a device, a pipe or a socket is never written over, replaced or
// removed: false with the reason.
bool output_may_be_written(const char* path, std::string& why);
// bytes in place of the file at path, after that check, through the game's safe replace
// (a new file renamed over the old one; a failure leaves the old file as it was).
bool write_output(const char* path, const std::string& bytes, std::string& why);
// write_png_rgb for a command's output, after that check.
bool write_output_png(const char* path, const uint32_t* rgb, int width, int height,
                      std::string& why);

struct HostBackend;
// The headless machine as every command starts it: power-on at a fixed start time
// (so every output repeats), then the game's states reset; with a WAV file when given.
bool start_tool_machine(const HostBackend& backend, const std::string& program_path,
                        std::string& error, const char* wav = nullptr);
