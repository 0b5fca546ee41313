#!/usr/bin/env python3
"""Writes a category file with a few clips of each kind, for the README's screenshot.

Usage: demo_clips.py DATABASE PICTURE.png
"""
import sqlite3
import sys


def cf_html(fragment: str) -> bytes:
    """An "HTML Format" block: the Version:0.9 header with byte offsets, then the document."""
    header = ("Version:0.9\r\nStartHTML:{:010d}\r\nEndHTML:{:010d}\r\n"
              "StartFragment:{:010d}\r\nEndFragment:{:010d}\r\n")
    prefix = "<html><body><!--StartFragment-->"
    suffix = "<!--EndFragment--></body></html>"
    size = len(header.format(0, 0, 0, 0).encode())
    body = (prefix + fragment + suffix).encode()
    start_fragment = size + len(prefix.encode())
    end_fragment = start_fragment + len(fragment.encode())
    return header.format(size, size + len(body), start_fragment, end_fragment).encode() + body


def search_text(raw: bytes) -> str:
    return "".join(chr(b) if 0x20 <= b <= 0x7E or b in (9, 10, 13) else " "
                   for b in raw[:4096]).strip()


def main() -> None:
    database, picture = sys.argv[1], sys.argv[2]
    db = sqlite3.connect(database)
    db.execute("""CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY AUTOINCREMENT,
        kind INTEGER NOT NULL, text TEXT, html TEXT, html_raw BLOB, image BLOB, image_raw BLOB,
        image_raw_format TEXT, created_at TEXT NOT NULL, pinned INTEGER NOT NULL DEFAULT 0,
        rtf TEXT, rtf_raw BLOB, files TEXT, title TEXT, sort_index INTEGER, hotkey_mods INTEGER,
        hotkey_vk INTEGER, hotkey_text TEXT)""")
    html = cf_html('<h3 style="color:#1f5f99">Quarterly report</h3><p>Revenue grew by '
                   '<b>12%</b>; see the <a href="#">summary table</a>.</p>')
    rtf = rb"{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red200\green30\blue60;}\f0\fs22 " \
          rb"Letter to \b Ms. Baker\b0 : the \cf1 signed\cf0  contract is attached.\par}"
    png = open(picture, "rb").read()
    rows = [
        # kind, text, html_raw, rtf_raw, image, files, title, pinned, hotkey
        (1, "ssh deploy@build-server", None, None, None, "", "", 1, ""),
        (1, "Meeting notes: ship the release on Friday", None, None, None, "", "", 0, ""),
        (5, "", None, None, None,
         "/home/me/Documents/budget.ods\r\n/home/me/Documents/plan.odt\r\n", "", 0, ""),
        (3, "", None, None, png, "", "", 0, ""),
        (4, "Letter to Ms. Baker: the signed contract is attached.", None, rtf, None, "",
         "", 0, ""),
        (1, "https://example.org/tickets/4711", None, None, None, "", "Ticket 4711", 0,
         "Shift+Ctrl+T"),
        (2, "Quarterly report\r\nRevenue grew by 12%; see the summary table.", html, None,
         None, "", "", 0, ""),
    ]
    for number, (kind, text, html_raw, rtf_raw, image, files, title, pinned, hotkey) in \
            enumerate(rows):
        db.execute(
            "INSERT INTO items(kind, text, html, html_raw, image, image_raw, image_raw_format, "
            "created_at, pinned, rtf, rtf_raw, files, title, sort_index, hotkey_mods, hotkey_vk, "
            "hotkey_text) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            (kind, text, search_text(html_raw) if html_raw else "", html_raw, image, image,
             "PNG" if image else "", "2026-12-0%dT09:%02d:00" % (1 + number // 6, number * 7),
             pinned, search_text(rtf_raw) if rtf_raw else "", rtf_raw, files, title or None,
             -number, 6 if hotkey else None, 0x54 if hotkey else None, hotkey or None))
    db.commit()


if __name__ == "__main__":
    main()
