#!/usr/bin/env python3
# Writes the page's CP932 table as C++: the character of every two-byte code (lead
# bytes 81-9F and E0-FC, trail bytes 40-7E and 80-FC) as a UTF-16 unit, 0 where CP932
# has none. The native game converts with the C library's CP932, which maps the same
# codes to the same characters (tests/web/web_test.py cp932 compares the two).
import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))


def character(code):
    try:
        text = code.decode("cp932")
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 else 0


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: cp932_table.py OUT.cpp")
    rows = []
    for lead in LEADS:
        units = ["0x%04X" % character(bytes([lead, t])) for t in TRAILS]
        rows.append("    {" + ", ".join(units) + "},")
    with open(sys.argv[1], "w") as f:
        f.write("// Made by web/cp932_table.py: the CP932 two-byte codes as UTF-16 units.\n"
                "#include <cstdint>\n\n"
                "extern const uint16_t cp932_pairs[%d][%d] = {\n%s\n};\n" %
                (len(LEADS), len(TRAILS), "\n".join(rows)))


if __name__ == "__main__":
    main()
