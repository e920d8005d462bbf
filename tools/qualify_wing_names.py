#!/usr/bin/env python3
"""Names the wings' types and functions by their namespaces in code written when they sat in
plain `mirdan` (src/platform/).

    tools/qualify_wing_names.py [FILE or FOLDER ...]    (default: src tests bench)

A name qualified as mirdan::NAME gets its wing (mirdan::files::File). In a header, each unqualified use of a wing's name in code (not in comments or strings)
becomes qualified (File -> files::File, format -> base::format, screen:: ->
terminal::screen::). In a source, the uses stay as they are and using-declarations for the
names it uses are added after its first `namespace mirdan::X {` line (or, in a source of the
global namespace, after its includes). A file never qualifies the names of its own wing.
Running it twice changes nothing more; what it cannot place is compiled and fixed by hand.
"""
import os
import re
import sys

WINGS = {
    "base": """FixedText FileName is_white_space first_word shown_name load8 format vformat
               format_to LineBuilder ExitStatus ProgramExit EndOfInput same_in_any_case
               first_control control_length""",
    "system": """note_ending_signals ending_signal_pending check_signals run_program
                 environment_value open_missing_standard_descriptors FolderLock
""",
    "files": """File FileMode FileKind FileTime FileImage AtomicFile find_file is_special_file
                remove_file rename_file replace_file ends_in_line_end cut_torn_last_line
                write_to write_all open_regular names_one_file file_behind mend_last_line
                LastLine FolderListing folder_of""",
    "terminal": """Console ByteConsole AnswerKind InputMode kNotACommandKey TerminalHandover
                   LineEnd report_unable_to_open pause_after_failure print TerminalConsole
                   DirectoryLister ByteSource KeyType Key KeyDecoder LineEditorHost History
                   LineEditor ScreenRules ScreenFilter RecentLines FileNameCompletion
                   complete_file_name PromptLeft""",
}
NAMES = {name: wing for wing, names in WINGS.items() for name in names.split()}
NAMESPACES = {"screen": "terminal"}   # used as screen::white

USE = re.compile(r"(?<![\w.:>])(?<!->)(?<!\(\()(%s)\b" % "|".join(sorted(NAMES, key=len, reverse=True)))
NAMESPACE_USE = re.compile(r"(?<![\w.:>])(screen)(?=::)")
OWN_NAMESPACE = re.compile(r"^namespace mirdan::(\w+)(::\w+)*\s*\{", re.M)


def code_spans(text):
    """The (start, end) spans of text that are code: no comments, strings, characters or
    include lines."""
    spans, i, start, n = [], 0, 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i) or text.startswith("#include", i):
            spans.append((start, i))
            end = text.find("\n", i)
            i = start = n if end < 0 else end
        elif text.startswith("/*", i):
            spans.append((start, i))
            end = text.find("*/", i + 2)
            i = start = n if end < 0 else end + 2
        elif c in "\"'":
            spans.append((start, i))
            i += 1
            while i < n and text[i] != c:
                i += 2 if text[i] == "\\" else 1
            i = start = i + 1
        else:
            i += 1
    spans.append((start, n))
    return spans


def uses(text, own):
    """(offset, wing) of each unqualified use in code of a name of another wing than own."""
    found = []
    for a, b in code_spans(text):
        for m in USE.finditer(text, a, b):
            if NAMES[m.group(1)] != own:
                found.append((m.start(), m.group(1), NAMES[m.group(1)]))
        for m in NAMESPACE_USE.finditer(text, a, b):
            if NAMESPACES[m.group(1)] != own:
                found.append((m.start(), m.group(1), NAMESPACES[m.group(1)]))
    return sorted(found)


def used_names(text, own):
    return {name for _, name, _ in uses(text, own)}


def qualify(text, own):
    out, last = [], 0
    for at, _, wing in uses(text, own):
        out.append(text[last:at])
        out.append(wing + "::")
        last = at
    out.append(text[last:])
    return "".join(out)


def using_lines(used, global_scope):
    root = "mirdan::" if global_scope else ""
    lines = []
    for name in sorted(used, key=lambda n: (NAMES.get(n) or NAMESPACES[n], n)):
        if name in NAMESPACES:
            lines.append("namespace %s = %s%s::%s;" % (name, root, NAMESPACES[name], name))
        else:
            lines.append("using %s%s::%s;" % (root, NAMES[name], name))
    return lines


def add_usings(text, own):
    used = used_names(text, own)
    if not used:
        return text
    lines = text.split("\n")
    have = {l.strip() for l in lines}
    wanted = [l for l in using_lines(used, own is None) if l not in have]
    if not wanted:
        return text
    if own is not None:
        at = next(i for i, l in enumerate(lines) if OWN_NAMESPACE.match(l)) + 1
        if not lines[at].strip():
            at += 1   # after the blank line that follows the namespace
        lines[at:at] = wanted + [""] if at > 0 and not lines[at - 1].strip() else [""] + wanted + [""]
    else:
        last_include = max(i for i, l in enumerate(lines) if l.startswith("#include"))
        lines[last_include + 1:last_include + 1] = [""] + wanted
    return "\n".join(lines)


def own_wing(text):
    m = OWN_NAMESPACE.search(text)
    return m.group(1) if m else None


QUALIFIED = re.compile(r"\bmirdan::(%s)\b" % "|".join(sorted(list(NAMES) + list(NAMESPACES), key=len, reverse=True)))


def requalify(text):
    """mirdan::File -> mirdan::files::File, in code."""
    out, last = [], 0
    for a, b in code_spans(text):
        for m in QUALIFIED.finditer(text, a, b):
            name = m.group(1)
            out.append(text[last:m.start(1)])
            out.append((NAMES.get(name) or NAMESPACES[name]) + "::")
            last = m.start(1)
    out.append(text[last:])
    return "".join(out)


def rewrite(text, path):
    text = requalify(text)
    own = own_wing(text)
    if path.endswith((".hpp", ".h")):
        return qualify(text, own)
    if own is None and "#include" not in text:
        return text
    return add_usings(text, own)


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
