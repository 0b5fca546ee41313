#!/usr/bin/env python3
"""A Tk text window for the paste tests and the paste benchmark.

Usage: tk_text_window.py TITLE
Prints "ready" once the window is shown and "text <content>" after every change of its text
(backslashes and line breaks escaped as \\\\ and \\n), so a test sees what was pasted into it.
"""
import sys
import tkinter as tk

title = sys.argv[1] if len(sys.argv) > 1 else "tk paste target"
root = tk.Tk()
root.title(title)
root.geometry("420x160+60+60")
text = tk.Text(root)
text.pack(fill="both", expand=True)
text.focus_set()


def changed(_event):
    if not text.edit_modified():
        return
    content = text.get("1.0", "end-1c")
    print("text " + content.replace("\\", "\\\\").replace("\n", "\\n"), flush=True)
    text.edit_modified(False)


def announce():
    print("ready", flush=True)


text.bind("<<Modified>>", changed)
root.after(200, announce)
root.mainloop()
