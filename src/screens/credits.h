// Our credits line: row 24 of the ranking and title screens, 40 cells of 16 dots,
// drawn as a colour-3 bar with the letters in colour 7 over it.
#pragma once

inline constexpr char credits_line[] = "  ZELBORAT ver1.23  LINUX EDITION 2026  ";
static_assert(sizeof credits_line - 1 == 40, "the credits line fills the 40 cells of a row");
