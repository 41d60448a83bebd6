// The table of the ten best games, read from zelb.scr at start-up and written back
// whole after every new entry, in fixed columns of 40 characters a line.
#pragma once
#include <cstdint>

struct ScoreEntry {
    uint16_t score;  // in tens, shown and stored with a trailing "0"
    int16_t chapter; // where the game ended; 0 when all chapters were cleared
    char name[13];   // 12 characters, padded with blanks
    char date[9];    // YY/MM/DD
    char time[9];    // HH:MM:SS
};

constexpr int score_entries = 10;
extern ScoreEntry high_scores[score_entries]; // best first

// The table as the program starts: every score and chapter 0, every text empty.
void high_scores_reset();
// Fills the table from zelb.scr, or with the default entries when there is none.
// 0 read (or defaults), 1 the file is malformed or short (the entries before the
// bad line are read, the rest keep what they held).
int16_t load_scores();
// Writes the whole table to zelb.scr. The old file is replaced only once the new one
// is complete on disk; when it cannot be written the game goes on and one line on
// standard error names the file and the reason.
void save_scores();

// One line of the file, without its line end: exactly 40 characters (out holds 41).
void format_score_line(const ScoreEntry& entry, char* out);
