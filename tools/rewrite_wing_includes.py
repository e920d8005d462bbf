#!/usr/bin/env python3
"""Rewrites includes of the old src/platform/ headers to their homes in the wings.

    tools/rewrite_wing_includes.py [FILE or FOLDER ...]    (default: src tests bench)

Each "platform/NAME" include becomes the wing's header; where the old header held what is
now two headers, the second is added when the file uses what it holds (print() for
terminal/print.hpp, check_signals() for system/signals.hpp, the line-record helpers for
files/line_records.hpp, fault:: for support/write_faults.hpp); a file that used those only
through another header gets the new one too, beside its first rewritten include (a file that
included no platform/ header at all is left alone). Each run of quoted includes
is then sorted and rid of repeats. Namespaces are not touched: code that named a platform
type unqualified from its own namespace now names it with its wing's (files::File,
terminal::Console, base::format, ...). Running it twice changes nothing more.
"""
import os
import re
import sys

MOVES = {
    "platform/atomic_file.hpp": "files/atomic_file.hpp",
    "platform/console.hpp": "terminal/console.hpp",
    "platform/directory.hpp": "files/directory.hpp",
    "platform/failure_report.hpp": "terminal/failure_report.hpp",
    "platform/file.hpp": "files/file.hpp",
    "platform/file_image.hpp": "files/file_image.hpp",
    "platform/fixed_text.hpp": "base/fixed_text.hpp",
    "platform/format.hpp": "base/format.hpp",
    "platform/key_decoder.hpp": "terminal/key_decoder.hpp",
    "platform/line_editor.hpp": "terminal/line_editor.hpp",
    "platform/load8.hpp": "base/load8.hpp",
    "platform/process.hpp": "system/process.hpp",
    "platform/program_exit.hpp": "base/program_exit.hpp",
    "platform/screen.hpp": "terminal/screen.hpp",
    "platform/screen_output.hpp": "terminal/screen_output.hpp",
    "platform/shown_name.hpp": "base/file_names.hpp",
    "platform/start_up.hpp": "system/start_up.hpp",
    "platform/terminal_console.hpp": "terminal/terminal_console.hpp",
    "platform/words.hpp": "base/white_space.hpp",
    "search/search_files.hpp": "search/search_io.hpp",
    "search/search_steps.hpp": "search/start_and_end.hpp",
    "command_loop/lists.hpp": "command_loop/entry_prompts.hpp",
}

# (old header, what in the file needs the new one, the new header)
ADDED = [
    ("platform/format.hpp", r"(?<![\w.>:])print\s*\(|terminal::print\b", "terminal/print.hpp"),
    ("platform/terminal_console.hpp", r"\bcheck_signals\s*\(", "system/signals.hpp"),
    ("platform/file.hpp", r"\b(ends_in_line_end|cut_torn_last_line|mend_last_line|LastLine)\b", "files/line_records.hpp"),
    ("platform/file.hpp", r"\bfault::", "support/write_faults.hpp"),
]
# An old header that the file included only for what moved out of it is dropped.
ONLY_FOR_ADDED = {"platform/terminal_console.hpp": r"\bTerminalConsole\b"}

INCLUDE = re.compile(r'^#include "([^"]+)"\s*$')


def rewrite(text, path=""):
    own = os.path.splitext(os.path.basename(path))[0]
    lines = text.split("\n")
    old = {m.group(1) for m in map(INCLUDE.match, lines) if m}
    if not old & set(MOVES):
        return text
    out = []
    first = None   # where the first rewritten include went
    for line in lines:
        m = INCLUDE.match(line)
        if not m or m.group(1) not in MOVES:
            out.append(line)
            continue
        name = m.group(1)
        if first is None:
            first = len(out)
        keep = name not in ONLY_FOR_ADDED or re.search(ONLY_FOR_ADDED[name], text)
        if keep:
            out.append('#include "%s"' % MOVES[name])
        is_own = os.path.splitext(os.path.basename(name))[0] == own
        for header, use, added in ADDED:
            if header == name and not is_own and re.search(use, text):
                out.append('#include "%s"' % added)
    # What the file used through another header that no longer brings it.
    for header, use, added in ADDED:
        wanted = '#include "%s"' % added
        defines = os.path.splitext(os.path.basename(added))[0] == own
        if wanted not in out and not defines and re.search(use, text):
            out.insert(first, wanted)
    # Each run of quoted includes sorted, without repeats.
    result, run = [], []
    for line in out + [None]:
        if line is not None and INCLUDE.match(line):
            run.append(line)
            continue
        result.extend(sorted(set(run)))
        run = []
        if line is not None:
            result.append(line)
    return "\n".join(result)


def files_under(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, _, names in os.walk(path):
            for name in names:
                if name.endswith((".cpp", ".hpp", ".h", ".cc")):
                    yield os.path.join(folder, name)


def main():
    for path in files_under(sys.argv[1:] or ["src", "tests", "bench"]):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new = rewrite(text, path)
        if new != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
            print("rewrote", path)


if __name__ == "__main__":
    main()
