// zelbtool chapters FILE.dat [--png OUT.png [--frame F]] [--variety]: checks a chapter
// file as the game reads it and names every problem with its line; draws all 60 fields
// on one sheet, as set up or after F frames of play left alone; counts its variety.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "hardware/graphics_memory.h"
#include "host/files/host_files.h"
#include "host/files/png_write.h"
#include "machine/game_state.h"
#include "machine/power_on.h"
#include "play/chapter_file.h"
#include "play/chapter_loop.h"
#include "play/chapter_state.h"
#include "play/field.h"
#include "play/game_reset.h"
#include "play/objects.h"
#include "tool_chapters_play.h"
#include "zelbtool.h"

namespace {
// Chapter numbers run from 1 to 60 and index the plans directly, so the plans array has one slot
// more than this and slot 0 stays unused.
constexpr int16_t chapters = 60;
// The inside of the field in cells.
constexpr int16_t first_cell_x = 1, last_cell_x = 38, first_cell_y = 2, last_cell_y = 23;
// Braking makes the ball as large as a large object.
constexpr int16_t braking_radius = 15;

struct Finding {
    int32_t line; // 0: no line of the file
    std::string text;
    bool operator<(const Finding& o) const { return line < o.line; }
};

// One chapter as the game would set it up, for the sheet.
struct ChapterPlan {
    // Stays false both when the header is missing and when a blank line hides it; hidden_by tells
    // the two cases apart.
    bool found = false;
    int32_t hidden_by = 0; // a blank line that ends the header search before it
    ChapterHeader header{};
    std::vector<WallRecord> walls;
};

// If the file cannot be opened or is too large, check_file returns before any check runs. The
// empty problem list then does not mean the file passed, so a caller must look at opened and
// too_large first.
struct CheckResult {
    bool opened = true;
    bool too_large = false; // larger than source_limit: no chapter file
    std::vector<Finding> problems, warnings;
    ChapterPlan plans[chapters + 1];
};

// Pixels of a wall as chapter play stores it.
struct Box {
    // The right and bottom edges are those of the cell after the last one, so a wall over the
    // single cell 5 runs from 80 to 96.
    int16_t left, top, right, bottom;
};
// The cells in a record are inclusive, hence the + 1 on the last ones: cells x 19..20 become
// pixels 304 to 336. The results are wrapped to 16 bits, because the numbers come straight from
// the file and may be far outside the field.
Box wall_box(const WallRecord& w) {
    return {wrap16(w.first_x * 16), wrap16(w.first_y * 16), wrap16((w.last_x + 1) * 16),
            wrap16((w.last_y + 1) * 16)};
}
// The game's own test: the box grown by r holds the point, bounds included.
bool grown_holds(const Box& b, int16_t r, int x, int y) {
    // Growing the box by the radius lets a round body be tested as a single point, its centre: a
    // box from 304 to 336 grown by 15 reaches from 289 to 351.
    return reaches_wall(Wall{0, b.left, b.top, b.right, b.bottom}, wrap16(x), wrap16(y), r);
}

// Whether placement finds a place for a body of this radius: some point of the
// placement area that no wall grown by the radius holds.
bool has_free_place(const std::vector<WallRecord>& walls, int16_t r) {
    // The boxes are worked out once here, because the scan below may compare them with each pixel
    // of the placement area.
    std::vector<Box> boxes;
    for (const auto& w : walls) boxes.push_back(wall_box(w));
    // Both bounds belong to the area, and the scan goes pixel by pixel, so a gap that leaves room
    // for a single centre point still counts as a place.
    for (int y = place_top; y <= place_bottom; y++)
        for (int x = place_left; x <= place_right; x++) {
            // A point is free until one wall holds it; without walls the first point already
            // answers the question.
            bool free = true;
            for (const auto& b : boxes)
                if (grown_holds(b, r, x, y)) {
                    free = false;
                    break;
                }
            if (free) return true;
        }
    return false;
}

// Whether the ball, at its normal size, can roll from its start place out of the start
// area (cells x 15..24, y 10..15) without running into a wall: a flood over the field
// in steps of 2 pixels.
bool start_area_open(const std::vector<WallRecord>& walls) {
    // The radius here is that of the rolling ball, smaller than braking_radius: a passage that a
    // braking ball would touch still counts as open.
    constexpr int r = 11, step = 2;
    // These are the limits for the ball's centre, one radius inside the field's edges, so the
    // flood need not test the border as a wall.
    constexpr int x0 = field_left + r, x1 = field_right - r, y0 = field_top + r,
                  y1 = field_bottom - r;
    // The number of grid points along each axis, both ends counted: a range of 0 to 9 in steps of
    // 2 gives 9 / 2 + 1 = 5 points. An odd remainder at the far edge is left out.
    constexpr int w = (x1 - x0) / step + 1, h = (y1 - y0) / step + 1;
    std::vector<Box> boxes;
    for (const auto& wall : walls) boxes.push_back(wall_box(wall));
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    std::vector<int> todo;
    // Takes one grid point into the flood if the ball's centre can be there. It is marked as seen
    // before the walls are tested, so a blocked point is not tested again from its other
    // neighbours.
    const auto visit = [&](int cx, int cy) {
        // The range tests must stand before the look into seen, since neighbours of an edge point
        // lie outside the grid.
        if (cx < 0 || cy < 0 || cx >= w || cy >= h || seen[size_t(cy) * w + cx]) return;
        seen[size_t(cy) * w + cx] = 1;
        const int x = x0 + cx * step, y = y0 + cy * step;
        for (const auto& b : boxes)
            if (grown_holds(b, r, x, y)) return;
        todo.push_back(cy * w + cx);
    };
    visit((ball_start_x - x0) / step, (ball_start_y - y0) / step);
    // The last point added is taken first. The order does not change the answer, only how soon a
    // way out is met.
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        const int cx = at % w, cy = at / w, x = x0 + cx * step, y = y0 + cy * step;
        // Cells 15..24 are pixels 240..399 and cells 10..15 are pixels 160..255. The ball counts
        // as out as soon as its centre passes one of these bounds.
        if (x < 15 * 16 || x >= 25 * 16 || y < 10 * 16 || y >= 16 * 16) return true;
        // Steps go along one axis at a time. A wall of a single cell is 16 + 2 * 11 = 38 pixels
        // wide once grown, so a step of 2 cannot jump across it.
        visit(cx + 1, cy);
        visit(cx - 1, cy);
        visit(cx, cy + 1);
        visit(cx, cy - 1);
    }
    return false;
}

// The radius of the largest size the header asks for. Testing that one is enough, because a place
// free for a large body is also free for a smaller one. A negative count is taken as none.
int16_t largest_radius(const ChapterHeader& h) {
    if (h.large_count > 0) return size_radius(3);
    if (h.medium_count > 0) return size_radius(2);
    if (h.small_count > 0) return size_radius(1);
    return 0; // the empty slots are placed too
}

// The chapter comes first in the arguments, as in the file's wall lines, but second in the text:
// wall_name(7, 2) gives "wall 2 of chapter 7".
std::string wall_name(int16_t chapter, int16_t wall) {
    return "wall " + std::to_string(wall) + " of chapter " + std::to_string(chapter);
}

// The three tests do not exclude each other, so one wall can add up to three problems, all on its
// own line.
void check_wall(CheckResult& out, const WallRecord& w, int32_t line) {
    const std::string name = wall_name(w.chapter, w.wall_number);
    // Equal cells are valid: first_x 5 with last_x 5 is a wall one cell wide.
    if (w.first_x > w.last_x || w.first_y > w.last_y)
        out.problems.push_back({line, name + ": its first cell lies after its last cell"});
    // The first cells are held against the low bounds and the last cells against the high ones.
    // That is enough for a wall in the right order; a reversed one is already named by the test
    // above.
    if (w.first_x < first_cell_x || w.last_x > last_cell_x || w.first_y < first_cell_y ||
        w.last_y > last_cell_y)
        out.problems.push_back(
            {line, name + ": cells x " + std::to_string(w.first_x) + ".." +
                       std::to_string(w.last_x) + ", y " + std::to_string(w.first_y) + ".." +
                       std::to_string(w.last_y) + " leave the field (x 1..38, y 2..23)"});
    // The larger braking radius is used because the player may brake before the ball has moved at
    // all.
    if (grown_holds(wall_box(w), braking_radius, ball_start_x, ball_start_y))
        out.problems.push_back({line, name + ": lies over the ball's start place (cells x 19..20, "
                                             "y 12..13)"});
}

// A search that stopped on a faulty line; each such line is named once.
void search_fault(CheckResult& out, std::set<int32_t>& named, const SearchResult& r,
                  int16_t chapter, int16_t wall) {
    // The insert succeeds only the first time a line is met. Without this, a blank line above
    // forty headers would be reported forty times, once for each chapter's search.
    if (named.insert(r.line).second)
        out.problems.push_back({r.line, search_problem(r, chapter, wall)});
}

// Searches the header of chapter n and then its walls, one search for each, and leaves what it
// found in the plan. check_pieces, find_unread_walls and the sheet work from these plans, so they
// must come after it.
void check_chapter(CheckResult& out, const char* path, int16_t n, std::set<int32_t>& named) {
    ChapterPlan& plan = out.plans[n];
    const SearchResult r = find_chapter_header(path, n, plan.header);
    // This case is told apart from the missing header below: the chapter may well have a header
    // further down that the search did not reach.
    if (r.end == SearchEnd::blank_line) {
        // Kept so that check_pieces can list the chapters this line hides and find_unread_walls
        // can stay silent about their walls.
        plan.hidden_by = r.line;
        search_fault(out, named, r, n, 0);
        return;
    }
    if (r.end != SearchEnd::found) {
        out.problems.push_back({0, "no header line for chapter " + std::to_string(n)});
        return;
    }
    plan.found = true;
    const ChapterHeader& h = plan.header;
    // Each count is raised to 0 before adding, so a negative one cannot cancel the others: large
    // -2 and small 3 ask for 3 objects, not 1.
    const int32_t asked = std::max<int32_t>(h.large_count, 0) +
                          std::max<int32_t>(h.medium_count, 0) +
                          std::max<int32_t>(h.small_count, 0);
    // A warning and not a problem, so a file with such a chapter still passes and can be played by
    // the tool.
    if (asked > object_slots)
        out.warnings.push_back(
            {r.line, "chapter " + std::to_string(n) + " asks for " + std::to_string(asked) +
                         " objects, but the field holds " + std::to_string(object_slots) +
                         ": the last " + std::to_string(asked - object_slots) +
                         " (the smallest) are never placed"});
    // The check goes on after this problem with as many walls as fit, so faults in those walls are
    // named in the same run.
    if (h.wall_count > max_chapter_walls)
        out.problems.push_back({r.line, "chapter " + std::to_string(n) + " counts " +
                                            std::to_string(h.wall_count) + " walls, at most " +
                                            std::to_string(max_chapter_walls) + " fit"});
    if (asked == 0)
        out.problems.push_back({r.line, "chapter " + std::to_string(n) +
                                            " has no objects: it clears itself in its first "
                                            "step"});
    // The stronger of the two axes decides, not their sum: gravity 3 and -4 counts as 4 and gives
    // no warning.
    const int16_t steepest = std::max(std::abs(int(h.gravity_x)), std::abs(int(h.gravity_y)));
    if (steepest >= 5)
        out.warnings.push_back(
            {r.line, "chapter " + std::to_string(n) + " has a gravity of " +
                         std::to_string(steepest) +
                         ": the ball cannot climb against it (its keys give 3 a step, "
                         "against gravity and friction of 5 or more every second step)"});
    // Walls are numbered from 1, so the loop asks for 1 up to this number; a count of 0 or less
    // asks for none.
    const int16_t walls = std::min(h.wall_count, max_chapter_walls);
    for (int16_t k = 1; k <= walls; k++) {
        WallRecord w{};
        const SearchResult wr = find_wall(path, n, k, w);
        // The search stopped on a faulty wall line. Later walls may stop on the same line, so it
        // goes through search_fault to be named once.
        if (wr.end == SearchEnd::empty_wall) {
            search_fault(out, named, wr, n, k);
        } else if (wr.end != SearchEnd::found) {
            // There is no wall line to point at, so the problem is given the line of the header
            // that counts the wall.
            out.problems.push_back({r.line, "chapter " + std::to_string(n) + " counts " +
                                                std::to_string(h.wall_count) +
                                                " walls, but there is no wall line #" +
                                                std::to_string(n) + "," + std::to_string(k)});
        } else {
            // A wall with problems is still kept in the plan: the sheet then shows where it lies,
            // and the two checks below take it into account.
            check_wall(out, w, wr.line);
            plan.walls.push_back(w);
        }
    }
    // Only walls that were found take part here, so after a missing wall line the answer holds for
    // the walls that remain.
    if (!start_area_open(plan.walls))
        out.warnings.push_back(
            {r.line, "the walls of chapter " + std::to_string(n) +
                         " close the start area (cells x 15..24, y 10..15) on every side: the "
                         "ball cannot leave it"});
    const int16_t r_obj = largest_radius(h);
    // An object with no free place at all cannot be set up, so this is a problem, while a closed
    // start area is only a warning.
    if (!has_free_place(plan.walls, r_obj))
        out.problems.push_back({r.line, "the walls of chapter " + std::to_string(n) +
                                            " leave no free place for an object of radius " +
                                            std::to_string(r_obj)});
}

// Wall lines that the game never reads: for a chapter without a header, beyond its
// count, or a second line for the same wall. Not errors, but likely slips.
void find_unread_walls(CheckResult& out, const char* path) {
    // check_file has opened the file once by now and reports a failure there, so nothing is added
    // here if it does not open.
    FILE* f = open_data_file(path);
    if (!f) return;
    ChapterFileReader reader;
    reader_start(reader, f);
    std::set<std::pair<int16_t, int16_t>> seen;
    while (read_piece(reader)) {
        // This looks at pieces and not at whole lines, as the game does, so a later piece of a
        // long line that begins with # is taken as a wall too.
        if (reader.piece[0] != '#') continue;
        WallRecord w{};
        const int16_t given = scan_wall(reader.piece + 1, w);
        // With fewer than two numbers there is no chapter and wall number to name the line by.
        if (given < 2) continue;
        // The line goes on to the tests below after this, since its chapter and wall number are
        // known.
        if (given < wall_fields)
            out.problems.push_back(
                {reader.line, wall_name(w.chapter, w.wall_number) + ": its line gives " +
                                  std::to_string(given) + " of the " + std::to_string(wall_fields) +
                                  " numbers (a blank before a comma ends them); the game "
                                  "does not read the wall as written"});
        const std::string name = wall_name(w.chapter, w.wall_number);
        // The chapter number comes from the file, so its range must be tested before it is used as
        // an index into the plans.
        const bool known = w.chapter >= 1 && w.chapter <= chapters && out.plans[w.chapter].found;
        const bool hidden =
            w.chapter >= 1 && w.chapter <= chapters && out.plans[w.chapter].hidden_by;
        // This case must come first: a hidden chapter is also not known, and its walls would
        // otherwise be said to have no header.
        if (hidden) {
            // The blank line that hides the chapter's header is named once already.
        } else if (!known) {
            out.warnings.push_back({reader.line, name + ": the chapter has no header line"});
        } else if (w.wall_number < 1 || w.wall_number > out.plans[w.chapter].header.wall_count) {
            // If the header counts 3 walls, a line for wall 4 or wall 0 ends up here, because
            // check_chapter asked for 1 to 3 only.
            out.warnings.push_back(
                {reader.line, name + ": not counted by the chapter's header (" +
                                  std::to_string(out.plans[w.chapter].header.wall_count) +
                                  " walls), so never read"});
        } else if (!seen.insert({w.chapter, w.wall_number}).second) {
            // Lines that were sorted out above never enter seen, so this compares only walls that
            // the header counts.
            out.warnings.push_back(
                {reader.line, name + ": a second line for the same wall; the first one counts"});
        }
    }
    std::fclose(f);
}

// What the header searches meet in the file, piece by piece as the game reads it:
// a line longer than a piece that is read as more than one line, a header line that
// an earlier line of the same chapter hides, and the chapters whose headers a blank
// line hides from every search.
void check_pieces(CheckResult& out, const char* path) {
    FILE* f = open_data_file(path);
    if (!f) return;
    ChapterFileReader reader;
    reader_start(reader, f);
    // Keeps the first line met for each chapter, which is the one a search from the top finds.
    std::map<int16_t, int32_t> first_header; // chapter -> its header's line
    char line_kind = 0;                      // the first character of the current line
    int32_t line_length = 0;                 // characters of the current line before this piece
    bool blocked = false; // a blank piece ends every header search that gets here
    ChapterHeader record{};
    // at_line_start is saved after each piece, before the next read changes it; it tells whether
    // the coming piece begins a line or continues one.
    for (bool at_start = true; read_piece(reader); at_start = reader.at_line_start) {
        const bool continued = !at_start;
        if (!continued) {
            // Set at the start of a line and kept for its later pieces, whose own first character
            // says nothing about the kind of line.
            line_kind = reader.piece[0];
            line_length = 0;
        }
        const char first = reader.piece[0];
        const std::string line_name = line_kind == ';'   ? "the comment"
                                      : line_kind == '#' ? "the wall line"
                                                         : "the line";
        // The test uses the piece's own first character. The rest of a long comment need not begin
        // with ; and may therefore be read as a header. After a blank piece no header search gets
        // further, so later headers are not looked at.
        if (first != ';' && first != '#' && !blocked) {
            const int16_t read = scan_header(reader.piece, record);
            if (read < 0) {
                blocked = true;
                std::string more;
                // A line whose text exactly fills its pieces leaves its line end over, and the
                // next read returns that alone, which looks like a blank line.
                if (continued)
                    more = "; " + line_name + " is " + std::to_string(line_length) +
                           " characters long, read in pieces of " + std::to_string(piece_chars) +
                           ", and its line end became a blank piece of its own";
                std::string hidden;
                // Chapters whose headers stand above this line were found before it and are not in
                // the list.
                for (int16_t n = 1; n <= chapters; n++)
                    if (out.plans[n].hidden_by == reader.line)
                        hidden += (hidden.empty() ? "" : ", ") + std::to_string(n);
                if (!hidden.empty()) more += "; it hides the header lines of chapters " + hidden;
                // The line was already named by check_chapter through search_fault, so the
                // explanation is added to that text instead of making a second finding.
                for (auto& p : out.problems)
                    if (p.line == reader.line) p.text += more;
            } else if (read > 0) {
                // line_length counts what came before this piece, so after 100 characters the
                // piece is said to start at character 101.
                if (continued)
                    out.warnings.push_back(
                        {reader.line, line_name + " is longer than " + std::to_string(piece_chars) +
                                          " characters: its piece from character " +
                                          std::to_string(line_length + 1) +
                                          " on is read as the header line of chapter " +
                                          std::to_string(record.chapter)});
                // insert leaves an existing entry alone, so it->second is the line of the first
                // header even when this one is a second.
                const auto [it, first_time] = first_header.insert({record.chapter, reader.line});
                if (!first_time && it->second != reader.line && record.chapter >= 1 &&
                    record.chapter <= chapters)
                    out.warnings.push_back({reader.line, "a second header line for chapter " +
                                                             std::to_string(record.chapter) +
                                                             ", never read: the one on line " +
                                                             std::to_string(it->second) +
                                                             " comes first"});
            }
        }
        // Must stay at the end of the loop, because the messages above need the length without the
        // current piece.
        line_length += int32_t(std::strlen(reader.piece));
    }
    std::fclose(f);
}

// Runs the checks in the order they depend on each other: check_chapter fills the plans and names
// faulty lines, check_pieces adds to those texts, and find_unread_walls reads the plans. Sorting
// comes last.
CheckResult check_file(const char* path) {
    CheckResult out;
    // Only a regular file, as the game takes: a pipe or a device would never end.
    // Every check reads the file through again, so one far larger than any chapter
    // file would take minutes: refused at once.
    if (FILE* f = open_data_file(path)) {
        // A file of exactly source_limit bytes is still accepted.
        out.too_large = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > long(source_limit);
        std::fclose(f);
        if (out.too_large) return out;
    } else {
        out.opened = false;
        return out;
    }
    // Shared by all sixty chapters, so a faulty line met by several searches is named once for the
    // whole file.
    std::set<int32_t> named;
    for (int16_t n = 1; n <= chapters; n++) check_chapter(out, path, n, named);
    check_pieces(out, path);
    find_unread_walls(out, path);
    // The findings were collected chapter by chapter and check by check; sorted, they follow the
    // lines of the file.
    std::stable_sort(out.problems.begin(), out.problems.end());
    std::stable_sort(out.warnings.begin(), out.warnings.end());
    return out;
}

// Writes to stderr, which leaves stdout to the results. The path:line: form is the one compilers
// use, so editors can jump to the line.
void print_findings(const char* path, const std::vector<Finding>& list, const char* label) {
    for (const auto& p : list) {
        if (p.line > 0)
            std::fprintf(stderr, "%s:%d: %s%s\n", path, p.line, label, p.text.c_str());
        else
            std::fprintf(stderr, "%s: %s%s\n", path, label, p.text.c_str());
    }
}

// ---- The contact sheet: every field drawn by chapter play's own code ----------

constexpr int sheet_columns = 6, sheet_rows = 10;
constexpr int cell_width = screen_width / 2, cell_height = screen_height / 2, cell_gap = 4;

// Draws a chapter as set up, without running it. Both pages are cleared so that nothing of the
// chapter before remains, and page 0 is chosen last because the sheet is read from it.
void draw_field(int16_t n, const ChapterPlan& plan) {
    draw_to_page(1);
    clear_drawing_page();
    draw_to_page(0);
    clear_drawing_page();
    set_text_colours(2, 2, 2);
    char label[80];
    // The plan's header holds no usable values here, so the cell shows the number alone.
    if (!plan.found) {
        std::snprintf(label, sizeof label, "%02d  NO HEADER", n);
        draw_text_16(0, 0, label);
        return;
    }
    const ChapterHeader& h = plan.header;
    // The drawing code reads the chapter from the shared game state; write_sheet puts the old
    // value back at the end.
    game.chapter = n; // the dark field from chapter 51
    draw_force_field(h.gravity_x, h.gravity_y, wrap16(h.force_cell_x * 16),
                     wrap16(h.force_cell_y * 16), h.force_strength);
    for (const auto& w : plan.walls) {
        const Box b = wall_box(w);
        draw_wall(b.left, b.top, b.right, b.bottom, w.kind);
    }
    draw_border();
    draw_pattern(309, 197, pattern_handles[pattern_ball]);
    // A strength of 0 means the chapter has no force, and then its force cell is not shown.
    if (h.force_strength != 0) { // the force point: a ring of four lines and a cross
        // The force acts from the cell's corner in pixels: cell 20, 13 gives the point 320, 208,
        // with a ring from 312 to 328 across.
        const int16_t fx = wrap16(h.force_cell_x * 16), fy = wrap16(h.force_cell_y * 16);
        draw_line(wrap16(fx - 8), fy, fx, wrap16(fy - 8), 15);
        draw_line(fx, wrap16(fy - 8), wrap16(fx + 8), fy, 15);
        draw_line(wrap16(fx + 8), fy, fx, wrap16(fy + 8), 15);
        draw_line(fx, wrap16(fy + 8), wrap16(fx - 8), fy, 15);
        draw_line(wrap16(fx - 4), fy, wrap16(fx + 4), fy, 15);
        draw_line(fx, wrap16(fy - 4), fx, wrap16(fy + 4), 15);
    }
    std::snprintf(label, sizeof label, "%02d S%d M%d L%d G%d,%d F%d", n, h.small_count,
                  h.medium_count, h.large_count, h.gravity_x, h.gravity_y, h.force_strength);
    draw_text_16(0, 0, label);
}

// The label of a field on the sheet: its number and header.
void draw_label(int16_t n, const ChapterPlan& plan, int frame) {
    char label[80];
    const ChapterHeader& h = plan.header;
    if (frame > 0)
        std::snprintf(label, sizeof label, "%02d S%d M%d L%d G%d,%d F%d  FRAME %d", n,
                      h.small_count, h.medium_count, h.large_count, h.gravity_x, h.gravity_y,
                      h.force_strength, frame);
    else
        std::snprintf(label, sizeof label, "%02d S%d M%d L%d G%d,%d F%d", n, h.small_count,
                      h.medium_count, h.large_count, h.gravity_x, h.gravity_y, h.force_strength);
    // Clears the 16 rows the text takes, since chapter play has drawn on this page and would show
    // through behind the label.
    fill_box(0, 0, screen_width - 1, 15, 0);
    set_text_colours(2, 2, 2);
    draw_text_16(0, 0, label);
}

// Every field on one sheet: as set up (frame 0), or as the game shows it after the
// given frames of play with no key held, from the given seed.
bool write_sheet(const char* path, const CheckResult& check, const char* png, int frame,
                 uint16_t seed, std::string& error) {
    // The two kinds of sheet need different machines: a played one is opened with the chapter
    // file, while a sheet as set up only needs graphics, palette, patterns and font.
    if (frame > 0) {
        if (!open_play_machine(path, error)) return false;
    } else {
        if (!start_tool_machine(headless_backend(), "zelbtool", error)) return false;
        graphics_on();
        set_palette(game_palette);
        if (alloc_font(1) != 0 || register_builtin_patterns() != 0) {
            error = "no memory";
            return false;
        }
        const std::string font = game_data_file("zelb.fnt");
        // The font must be loaded before the first field is drawn, since even a chapter without a
        // header gets a label.
        if (load_font(font.c_str()) < 0) {
            error = font + ": cannot be read";
            return false;
        }
    }
    // There is one gap more than there are cells, so the sheet has a margin on both sides: 6
    // columns have 7 gaps.
    const int width = sheet_columns * (cell_width + cell_gap) + cell_gap;
    const int height = sheet_rows * (cell_height + cell_gap) + cell_gap;
    std::vector<uint32_t> sheet(width * height, 0x303030);
    std::vector<uint32_t> page(screen_width * screen_height);
    // Both ways of drawing a field work through the shared game state, so its chapter is kept here
    // for the end.
    const int16_t saved_chapter = game.chapter;
    for (int16_t n = 1; n <= chapters; n++) {
        // A chapter without a header cannot be run, so it is drawn as an empty, labelled cell even
        // on a played sheet.
        if (frame > 0 && check.plans[n].found) {
            draw_to_page(1);
            clear_drawing_page();
            draw_to_page(0);
            clear_drawing_page();
            palette_black();
            run_chapter_alone(n, seed, uint64_t(frame));
            // Play may leave another page chosen for drawing; the label has to go to page 0, which
            // is read below.
            draw_to_page(0);
            draw_label(n, check.plans[n], frame);
        } else {
            draw_field(n, check.plans[n]);
        }
        // Gives the page as finished colours. page_pixel below gives colour numbers instead, which
        // are what can be compared with the background.
        gfx_render_shown_page(page.data());
        // Chapters fill the sheet row by row: chapter 8 has index 7, so it stands in column 7 % 6
        // = 1 and row 7 / 6 = 1, both counted from 0.
        const int left = cell_gap + (n - 1) % sheet_columns * (cell_width + cell_gap);
        const int top = cell_gap + (n - 1) / sheet_columns * (cell_height + cell_gap);
        // Half size: of each four page pixels one that is not the background (a
        // line, a wall's edge, a glyph dot) where there is one, so thin arrows and
        // small text stay visible.
        for (int y = 0; y < cell_height; y++)
            for (int x = 0; x < cell_width; x++) {
                // If all four pixels are background, the upper left one is taken.
                int pick = 0;
                for (int k = 0; k < 4; k++) {
                    // k runs over the square as upper left, upper right, lower left, lower right;
                    // the first pixel that is not background wins.
                    const int px = 2 * x + k % 2, py = 2 * y + k / 2;
                    // The field's cells x 1..38 and y 2..23 in pixels: 16 to 623 and 32 to 383.
                    const bool inside = px >= 16 && px < 624 && py >= 32 && py < 384;
                    // From chapter 51 on the field is filled with colour 1, while the border and
                    // label area keep 0. Compared with 0, each pixel of a dark field would count
                    // as drawn and thin lines would be lost.
                    const int background = inside && n >= 51 ? 1 : 0;
                    if (page_pixel(0, px, py) != background) {
                        pick = k;
                        break;
                    }
                }
                sheet[(top + y) * width + left + x] =
                    page[(2 * y + pick / 2) * screen_width + 2 * x + pick % 2];
            }
    }
    // Pairs with open_play_machine above, which was called only for a played sheet. The sheet
    // itself is in its own memory and can be written afterwards.
    if (frame > 0) close_play_machine();
    game.chapter = saved_chapter;
    std::string png_error;
    if (!write_output_png(png, sheet.data(), width, height, png_error)) {
        error = std::string(png) + ": cannot be written: " + png_error;
        return false;
    }
    return true;
}

// The variety of a file, counted on its headers and walls.
void print_variety(const CheckResult& check) {
    // The set keeps equal headers once. The force cell and the wall count are not part of the key,
    // so two chapters that differ only in these count as the same.
    std::set<std::vector<int>> headers;
    int two_or_more = 0, six_or_more = 0, with_hard = 0;
    // Six bands of ten chapters; (n - 1) / 10 puts chapter 10 in band 0 and chapter 11 in band 1.
    int moving[chapters / 10] = {};
    std::vector<std::set<std::vector<int>>> cells(chapters + 1);
    for (int16_t n = 1; n <= chapters; n++) {
        const ChapterPlan& p = check.plans[n];
        if (!p.found) continue;
        const ChapterHeader& h = p.header;
        headers.insert({h.small_count, h.medium_count, h.large_count, h.gravity_x, h.gravity_y,
                        h.force_strength});
        // Counted as the field can hold them, with negative counts as 0, so objects that are never
        // placed do not add to the variety.
        const int objects = std::min<int>(object_slots, std::max(0, int(h.small_count)) +
                                                            std::max(0, int(h.medium_count)) +
                                                            std::max(0, int(h.large_count)));
        two_or_more += objects >= 2;
        six_or_more += objects >= 6;
        if (h.gravity_x || h.gravity_y || h.force_strength) moving[(n - 1) / 10]++;
        bool hard = false;
        for (const auto& w : p.walls) {
            // The wall's kind is left out, so a hard and an ordinary wall on the same cells are
            // the same wall in the groups below.
            cells[n].insert({w.first_x, w.first_y, w.last_x, w.last_y});
            hard = hard || w.kind == 1;
        }
        with_hard += hard;
    }
    // Groups of three walls (the same cells) and how many chapters hold each.
    std::map<std::vector<int>, std::set<int>> groups;
    for (int16_t n = 1; n <= chapters; n++) {
        // The set hands the walls over sorted and without repeats, so the same three walls give
        // the same key whatever their order in the file.
        const std::vector<std::vector<int>> w(cells[n].begin(), cells[n].end());
        // a < b < c takes each group of three once: 4 walls give 4 groups, 10 walls give 120, and
        // fewer than three give none.
        for (size_t a = 0; a < w.size(); a++)
            for (size_t b = a + 1; b < w.size(); b++)
                for (size_t c = b + 1; c < w.size(); c++) {
                    // The key is the three walls' cells in a row, 12 numbers in all.
                    std::vector<int> key = w[a];
                    key.insert(key.end(), w[b].begin(), w[b].end());
                    key.insert(key.end(), w[c].begin(), w[c].end());
                    groups[key].insert(n);
                }
    }
    // over_three counts groups found in four chapters or more; most stays 0 if no chapter has
    // three walls.
    size_t most = 0, over_three = 0;
    for (const auto& [key, in] : groups) {
        most = std::max(most, in.size());
        over_three += in.size() > 3;
    }
    std::printf("distinct headers (small, medium, large, gravity x, gravity y, force): %zu\n",
                headers.size());
    std::printf("chapters starting with 2 objects or more: %d; with 6 or more: %d\n", two_or_more,
                six_or_more);
    std::printf("chapters with a hard wall: %d\n", with_hard);
    std::printf("chapters with gravity or force, by band:");
    for (int b = 0; b < chapters / 10; b++)
        std::printf("%s %d-%d: %d", b ? "," : "", 10 * b + 1, 10 * b + 10, moving[b]);
    std::printf("\ngroups of three walls (same cells) in more than three chapters: %zu\n",
                over_three);
    std::printf("most chapters sharing one group of three walls: %zu\n", most);
}
} // namespace

// Returns 2 for a wrong command line, 1 if the file cannot be checked, has problems or its sheet
// fails, and 0 if it passes. Warnings do not change the result. With --play on a file without
// problems, the result is that of chapters_play.
int tool_chapters(int argc, char** argv) {
    // Tested before anything else, because here the arguments are result files and not a chapter
    // file.
    if (argc >= 2 && std::string(argv[1]) == "--merge") return chapters_merge(argc - 2, argv + 2);
    const char* png = nullptr;
    bool variety = false, play = false;
    long frame = 0, seed = 1;
    int a = 2;
    // The whole text must be a number within the bounds: "12x" fails because end does not reach
    // the text's end. A number too large for a long is cut to the largest one by strtol and so
    // fails the upper bound.
    const auto number = [&](const char* text, long low, long high, long& v) {
        char* end = nullptr;
        v = std::strtol(text, &end, 10);
        return end != text && !*end && v >= low && v <= high;
    };
    for (; a < argc && !play; a++) {
        const std::string opt = argv[a];
        if (opt == "--png" && a + 1 < argc) {
            png = argv[++a];
        } else if (opt == "--frame" && a + 1 < argc && number(argv[a + 1], 0, 100000, frame)) {
            // Steps over the value that the condition has just read. A missing or unfit value
            // fails that condition and ends in the usage text.
            a++;
        } else if (opt == "--seed" && a + 1 < argc && number(argv[a + 1], 0, 65535, seed)) {
            a++;
        } else if (opt == "--variety") {
            variety = true;
        } else if (opt == "--play" && a + 1 < argc) {
            // Leaves a on the number of tries and stops: what follows belongs to chapters_play and
            // is not examined here.
            play = true;
            a++;
            break;
        } else {
            // Marks a wrong option for the test after the loop, as a is otherwise at least 2.
            a = -1;
            break;
        }
    }
    if (argc < 2 || a < 0 || (frame > 0 && !png)) {
        std::fputs("usage: zelbtool chapters FILE.dat [--png OUT.png [--frame F] [--seed S]] "
                   "[--variety] [--play TRIES [options]]\n       zelbtool chapters --merge "
                   "A.json B.json ... [--json]\n       (zelbtool chapters --help lists the "
                   "options)\n",
                   stderr);
        return 2;
    }
    const char* path = argv[1];
    const CheckResult check = check_file(path);
    if (!check.opened) {
        std::fprintf(stderr, "%s: cannot be opened\n", path);
        return 1;
    }
    if (check.too_large) {
        std::fprintf(stderr, "%s: larger than 4 MiB: not a chapter file\n", path);
        return 1;
    }
    // Printed before the sheet and the play, so the findings are seen even if one of those fails.
    print_findings(path, check.problems, "");
    print_findings(path, check.warnings, "warning: ");
    // A sheet as set up is also drawn for a file with problems, where it helps to find them;
    // playing frames needs a file without any.
    if (png && (frame == 0 || check.problems.empty())) {
        std::string error;
        if (!write_sheet(path, check, png, int(frame), uint16_t(seed), error)) {
            std::fprintf(stderr, "zelbtool chapters: %s\n", error.c_str());
            return 1;
        }
    }
    if (variety) print_variety(check);
    // With problems in the file the play is skipped and the call ends below with 1.
    if (play && check.problems.empty()) {
        char* end = nullptr;
        const long tries = std::strtol(argv[a], &end, 10);
        if (*end || tries < 0 || tries > 1000) {
            std::fprintf(stderr, "zelbtool chapters: '%s' is not a number of tries (0..1000)\n",
                         argv[a]);
            return 2;
        }
        // Hands over the arguments after the number of tries: with 5 arguments and a at 3, one is
        // left, argv[4].
        return chapters_play(path, static_cast<int>(tries), argc - a - 1, argv + a + 1);
    }
    if (!check.problems.empty()) {
        std::fprintf(stderr, "%s: %zu problem%s\n", path, check.problems.size(),
                     check.problems.size() == 1 ? "" : "s");
        return 1;
    }
    std::printf("%s: chapters 1 to %d pass\n", path, chapters);
    return 0;
}
