#!/usr/bin/env python3
"""Whole-process benchmarks of MIRDAN against the ordinary tools that do comparable work, on
two corpora: the project's own (corpus.py) and an English-like one (english.py).

Every figure is the median wall time of several interleaved runs (A B C A B C ...) of MIRDAN
and its peers on the same files, after one unmeasured warm-up run of each, so that all meet the
same page cache and the same machine noise. Every MIRDAN row also runs MIRDAN with
MIRDAN_THREADS=1 ("MIRDAN on one thread"), its single-threaded path, as one more side; MIRDAN
itself runs with MIRDAN_THREADS unset, whatever the caller's environment holds. Peak resident
memory comes from the rusage of each child, taken by the measure helper.

    run_bench.py --mirdan build-bench/mirdan --measure build-bench/bench/measure \
                 --work build-bench/bench-work [--runs 7] [--corpus today|english] [--shrink 16]
                 [--only ROW]...

Each corpus is generated into WORK once and reused while its parameters and its generator stay
the same; --shrink N divides the size of every text by N (a quick check of the harness, not a
measurement). The peers run with LC_ALL=C: in a UTF-8 locale GNU grep and wc are several times
slower, which would flatter MIRDAN. Every side writes what it finds to a file, so that each row
shows the work both sides did: MIRDAN's hits and the bytes of its result text and console, the
lines grep counted, the lines and bytes ripgrep printed.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from corpora import (BIG_NAME, HUGE_NAME, LARGE_NAMES, NO_STOPS_NAME,  # noqa: E402
                     SMALL_NAMES, STOPS_NAME, corpora, ensure_huge_text)
from report import machine, report  # noqa: E402

# What a search leaves in the current directory; removed before every search run.
SEARCH_LEFTOVERS = ["LOOK.AT", "LOOK.LAS", "$TEMP$.$-$", "$T-E-M-P.HSH", "$AVE-1T.---",
                    "$AVE-1T.TMP", "look.hsh"]
RESULT_FILE = "LOOK.AT"
NOTE_FILE = "$AVE-1T.---"
PEER_ENV = dict(os.environ, LC_ALL="C")
PEER_ENV.pop("RIPGREP_CONFIG_PATH", None)   # ripgrep with its defaults, whatever the user set
# MIRDAN on every core (its default), whatever the user set; and its single-threaded path, run
# beside it in every search and H row.
MIRDAN_ENV = dict(os.environ)
MIRDAN_ENV.pop("MIRDAN_THREADS", None)
ONE_THREAD_ENV = dict(MIRDAN_ENV, MIRDAN_THREADS="1")
ONE_THREAD_LABEL = "MIRDAN on one thread"
CORES = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
MEASURE = None   # the measure helper, built beside MIRDAN
WRITE_FLOOR = None   # the floor helper, built beside it
FLOOR_LABEL = "its bytes alone"   # H: the text read, then the index written
PARALLEL_FLOOR_LABEL = "its bytes alone, at once"   # a search: its three streams at once
RG = None        # ripgrep, when it is installed


def size_label(n):
    if n % 1000000 == 0:
        return "%d MB" % (n // 1000000)
    if n >= 1024 * 1024 * 1024:
        return ("%.1f GiB" % (n / 1073741824.0)).replace(".0 GiB", " GiB")
    if n >= 1024 * 1024:
        return ("%.1f MiB" % (n / 1048576.0)).replace(".0 MiB", " MiB")
    return ("%.1f KiB" % (n / 1024.0)).replace(".0 KiB", " KiB")


def workspace(work, corpus, name, files):
    """A directory of its own for one workload, with the texts linked in from the corpus."""
    directory = os.path.join(work, corpus.key, name)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for f in files:
        os.link(os.path.join(corpus.directory, f), os.path.join(directory, f))
    return directory


# ---------------------------------------------------------------------------------------------
# running and timing

class Run:
    def __init__(self, seconds, max_rss_kib, status):
        self.seconds = seconds
        self.max_rss_kib = max_rss_kib
        self.status = status


def remove(directory, names):
    for n in names:
        try:
            os.unlink(os.path.join(directory, n))
        except FileNotFoundError:
            pass


def timed(argv, cwd, stdin_bytes=None, stdout_name=None, env=None):
    """Runs argv once through the measure helper, which reports the wall time from fork to
    reaping and the peak RSS of the command alone. Standard output goes to stdout_name in cwd
    (unlinked first, so that no write-back of an earlier run's file is forced) or /dev/null."""
    stdin_path = None
    if stdin_bytes is not None:
        stdin_path = os.path.join(cwd, ".bench-input")
        with open(stdin_path, "wb") as f:
            f.write(stdin_bytes)
    stdout_path = os.devnull
    if stdout_name:
        stdout_path = os.path.join(cwd, stdout_name)
        remove(cwd, [stdout_name])
    report_path = os.path.join(cwd, ".bench-report")
    with open(stdin_path if stdin_path else os.devnull, "rb") as stdin, \
            open(stdout_path, "wb") as stdout, open(report_path, "wb") as report:
        subprocess.run([MEASURE] + argv, cwd=cwd, stdin=stdin, stdout=stdout, stderr=report,
                       env=env, check=True)
    with open(report_path, errors="replace") as f:
        seconds, rss, status = f.read().split("\n")[-2].split()
    os.unlink(report_path)
    if stdin_path:
        os.unlink(stdin_path)
    return Run(float(seconds), int(rss), int(status))


class Side:
    """One side of a comparison: a way to prepare the directory (untimed), to run (timed) and
    to see what the run did (work(), the same after every run or the row is refused)."""

    def __init__(self, label, run, prepare=None, work=None, statuses=(0,)):
        self.label = label
        self.run = run
        self.prepare = prepare or (lambda: None)
        self.work = work or (lambda: None)
        self.statuses = statuses
        self.runs = []
        self.done = None

    def once(self):
        self.prepare()
        r = self.run()
        if r.status not in self.statuses:
            raise SystemExit("%s exited with status %d" % (self.label, r.status))
        done = self.work()
        if self.done is not None and done != self.done:
            raise SystemExit("%s did different work in two runs: %s, then %s" % (
                self.label, self.done, done))
        self.done = done
        return r

    def seconds(self):
        return statistics.median(r.seconds for r in self.runs)

    def rss_kib(self):
        return max(r.max_rss_kib for r in self.runs)


def interleave(sides, runs):
    for s in sides:   # warm-up: page cache, indexes in place, lazy binding
        s.once()
    for _ in range(runs):
        for s in sides:
            s.runs.append(s.once())


def remove_indexes(directory):
    for n in os.listdir(directory):
        if n.upper().endswith(".HSH"):
            os.unlink(os.path.join(directory, n))


def file_size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def line_count(path):
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        return f.read().count(b"\n")


def grep_lines(path):
    total = 0
    with open(path, errors="replace") as f:
        for line in f:
            total += int(line.rsplit(":", 1)[1])
    return total


def search_script(words, names, manual=False):
    """f and a name for every text, w and a word for every word, a for automatic, g for go;
    the end of input then ends MIRDAN as q would. Manual: m for manual, g for go, a at the
    first hit (it is included and the search ends), then q."""
    script = b"".join(b"f" + n.encode() + b"\n" for n in names)
    script += b"".join(b"w" + w.encode() + b"\n" for w in words)
    return script + (b"mgaq" if manual else b"ag")


def rebuild_script(names):
    return b"".join(b"h" + n.encode() + b"\n" for n in names)


# ---------------------------------------------------------------------------------------------
# the sides

def index_name(text):
    return text[:-4] + ".HSH"


def mirdan_search_side(label, binary, d, script, cold, names=(), env=None):
    """A search; its work is the hits (reference records in the note file) and the bytes of
    the result text and of the console output; cold, also how many of the texts (names) have
    an index after it (all, or for an aborted search those it reached)."""
    out = label.replace(" ", "-") + ".out"

    def prepare():
        remove(d, SEARCH_LEFTOVERS)
        if cold:
            remove_indexes(d)

    def work():
        done = {"hits": line_count(os.path.join(d, NOTE_FILE)),
                "result_bytes": file_size(os.path.join(d, RESULT_FILE)),
                "note_bytes": file_size(os.path.join(d, NOTE_FILE)),
                "console_bytes": file_size(os.path.join(d, out))}
        if cold:
            done["indexes"] = sum(os.path.exists(os.path.join(d, index_name(n))) for n in names)
        return done

    return Side(label, lambda: timed([binary], d, script, out, env=env or MIRDAN_ENV), prepare,
                work)


def mirdan_build_side(label, binary, d, names, env=None):
    def work():
        return {"index_bytes": sum(file_size(os.path.join(d, index_name(n))) for n in names)}

    return Side(label, lambda: timed([binary], d, rebuild_script(names), env=env or MIRDAN_ENV),
                None, work)


def mirdan_find_side(label, binary, d, words, names, env=None):
    """mirdan find: the sentences that hold the words, one line each; its work is the lines
    and bytes it printed."""
    argv = [binary, "find"] + [a for w in words for a in ("-e", w)] + names
    out = label.replace(" ", "-") + "-find.out"
    return Side(label, lambda: timed(argv, d, stdout_name=out, env=env or MIRDAN_ENV), None,
                lambda: {"lines": line_count(os.path.join(d, out)),
                         "bytes": file_size(os.path.join(d, out))}, statuses=(0, 1))


def mirdan_index_side(label, binary, d, names, env=None):
    """mirdan index over texts that have no index: every one built."""
    def work():
        return {"index_bytes": sum(file_size(os.path.join(d, index_name(n))) for n in names)}

    return Side(label, lambda: timed([binary, "index"] + names, d, stdout_name="index.out",
                                     env=env or MIRDAN_ENV),
                lambda: remove_indexes(d), work)


def grep_lines_side(d, words, names):
    """grep printing the lines, as find and ripgrep print theirs."""
    argv = ["grep", "-i", "-w"] + [a for w in words for a in ("-e", w)] + names
    out = "grep-lines.out"
    return Side("grep -i -w", lambda: timed(argv, d, stdout_name=out, env=PEER_ENV), None,
                lambda: {"lines": line_count(os.path.join(d, out)),
                         "bytes": file_size(os.path.join(d, out))}, statuses=(0, 1))


def grep_side(d, words, names):
    argv = ["grep", "-i", "-w", "-c"] + [a for w in words for a in ("-e", w)] + names
    out = "grep.out"   # not /dev/null: there grep stops at its first match
    return Side("grep -i -w -c", lambda: timed(argv, d, stdout_name=out, env=PEER_ENV), None,
                lambda: {"lines": grep_lines(os.path.join(d, out))}, statuses=(0, 1))


def rg_side(d, words, names, threads):
    argv = [RG, "-i", "-w", "-j", str(threads)] + \
           [a for w in words for a in ("-e", w)] + names
    out = "rg-j%d.out" % threads
    return Side("rg -j%d" % threads, lambda: timed(argv, d, stdout_name=out, env=PEER_ENV),
                None, lambda: {"lines": line_count(os.path.join(d, out)),
                               "bytes": file_size(os.path.join(d, out))}, statuses=(0, 1))


def wc_side(d, names):
    out = "wc.out"

    def work():
        with open(os.path.join(d, out)) as f:
            return {"words": int(f.read().split("\n")[-2].split()[0])}

    return Side("wc -w", lambda: timed(["wc", "-w"] + names, d, stdout_name=out, env=PEER_ENV),
                None, work)


def cat_side(d, names):
    total = sum(file_size(os.path.join(d, n)) for n in names)
    return Side("cat", lambda: timed(["cat"] + names, d, env=PEER_ENV), None,
                lambda: {"bytes": total})


def floor_side(d, mirdan_side, written, reads=(), parallel=False):
    """What MIRDAN's run wrote, written again and nothing else: written(work) gives the files
    (name, size, synced) from MIRDAN's work, read at each run, after MIRDAN's warm-up run.
    Parallel: every file written on a thread of its own, all at once (the floor of a search,
    which may write its streams so); else one after the other, after the reads (that of H)."""
    def run():
        argv = [WRITE_FLOOR] + (["--parallel"] if parallel else [])
        for name in reads:
            argv += ["--read", name]
        for name, size, synced in written(mirdan_side.done):
            argv += (["--sync"] if synced else []) + [name, str(size)]
        return timed(argv, d)

    def prepare():
        remove(d, ["floor-%d" % i for i in range(3)])

    def work():
        return {"written": sum(size for _, size, _ in written(mirdan_side.done))}

    return Side(PARALLEL_FLOOR_LABEL if parallel else FLOOR_LABEL, run, prepare, work)


def search_output(work):
    """A search's writes: its console, its result text (synced before it is renamed into
    place) and its note file."""
    return [("floor-0", work["console_bytes"], False), ("floor-1", work["result_bytes"], True),
            ("floor-2", work["note_bytes"], False)]


def rg_threads():
    return sorted({1, CORES})


def row(name, key, sides, reference, goals, notes=None, rss_goal_kib=None):
    """A row of the table: sides[0] is MIRDAN; the ratios are MIRDAN's time over each side's;
    goals are (side label, bound, strict), met when MIRDAN / side <= bound (< when strict);
    rss_goal_kib, if given, bounds MIRDAN's peak memory in the row."""
    return {"name": name, "key": key, "reference": reference, "goals": goals,
            "notes": notes or [], "rss_goal_kib": rss_goal_kib,
            "sides": [{"label": s.label, "seconds": s.seconds(), "rss_kib": s.rss_kib(),
                       "work": s.done, "runs": [r.seconds for r in s.runs]} for s in sides]}


def with_before(sides, before, make):
    return sides + ([make(before)] if before else [])


# ---------------------------------------------------------------------------------------------
# workloads

def bench_index_build(mirdan, work, corpus, runs, before=None):
    d = workspace(work, corpus, "index-build", [BIG_NAME])
    mirdan_side = mirdan_build_side("MIRDAN", mirdan, d, [BIG_NAME])
    index_output = lambda work: [("floor-0", work["index_bytes"], True)]   # noqa: E731
    sides = with_before([mirdan_side,
                         mirdan_build_side(ONE_THREAD_LABEL, mirdan, d, [BIG_NAME], ONE_THREAD_ENV),
                         cat_side(d, [BIG_NAME]), wc_side(d, [BIG_NAME]),
                         floor_side(d, mirdan_side, index_output, [BIG_NAME])], before,
                        lambda b: mirdan_build_side("before", b, d, [BIG_NAME]))
    interleave(sides, runs)
    return row("H on one %s text" % size_label(corpus.big_size), "index", sides, "cat",
               [("cat", 3.0, False)], check_work(sides))


def check_work(sides):
    """grep counts lines and ripgrep prints them: the two must agree; and MIRDAN on one thread
    and an earlier build must have done what MIRDAN did."""
    notes = []
    mirdan = ("MIRDAN", ONE_THREAD_LABEL, "before")
    lines = {s.label: s.done["lines"] for s in sides
             if s.label not in mirdan and s.done and "lines" in s.done}
    if len(set(lines.values())) > 1:
        notes.append("the peers disagree on the matching lines: %s" % ", ".join(
            "%s %d" % kv for kv in sorted(lines.items())))
    for s in sides[1:]:
        if s.label in (ONE_THREAD_LABEL, "before") and s.done != sides[0].done:
            notes.append("%s did other work: %s against %s" % (
                "the before build" if s.label == "before" else s.label, s.done, sides[0].done))
    return notes


def search_peers(d, words, names, grep=True):
    """grep (unless told not to, or always without ripgrep), then ripgrep on one thread and on
    every core."""
    sides = [grep_side(d, words, names)] if grep or not RG else []
    if RG:
        sides += [rg_side(d, words, names, t) for t in rg_threads()]
    return sides


def rg_all():
    return "rg -j%d" % CORES


def bench_search(mirdan, work, corpus, runs, cold, before=None, large=False):
    """The automatic search of all the words over the thirty small or large texts, warm (every
    index in place) or cold (none)."""
    names = LARGE_NAMES if large else SMALL_NAMES
    size = corpus.big_size if large else corpus.small_size
    key = ("cold" if cold else "warm", "coldlarge" if cold else "large")[large]
    d = workspace(work, corpus, key + "-search", names)
    script = search_script(corpus.words, names)
    if not cold:   # warm: every index in place before the first measured run
        timed([mirdan], d, rebuild_script(names), env=MIRDAN_ENV)
    mirdan_side = mirdan_search_side("MIRDAN", mirdan, d, script, cold, names)
    sides = with_before([mirdan_side, mirdan_search_side(ONE_THREAD_LABEL, mirdan, d, script, cold,
                                                         names, ONE_THREAD_ENV)]
                        + search_peers(d, corpus.words, names)
                        + [floor_side(d, mirdan_side, search_output, parallel=True)], before,
                        lambda b: mirdan_search_side("before", b, d, script, cold, names))
    interleave(sides, runs)
    goals = [("grep -i -w -c", 0.45 if cold else 0.2, False)]
    if large:   # within a tenth of writing its three streams at once
        if not cold:
            goals.append((rg_all(), 1.0, True))
        goals.append((PARALLEL_FLOOR_LABEL, 1.1, False))
    else:
        goals.append((rg_all(), 0.8 if cold else 0.7, False))
    r = row("%s search, %d words x %d x %s%s" % (
        "cold" if cold else "warm", len(corpus.words), len(names), size_label(size),
        " (every index built first)" if cold else ""), key, sides, "grep -i -w -c", goals,
        check_work(sides))
    if large and not cold:
        # The same search over the first text alone: peak memory must not grow with the texts.
        one = mirdan_search_side("MIRDAN", mirdan, d, search_script(corpus.words, names[:1]),
                                 False)
        for _ in range(2):
            one.runs.append(one.once())
        r["rss_one_text_kib"] = one.rss_kib()
        # And for its rarest word alone: a search with few hits keeps little of a large text.
        rare = mirdan_search_side("MIRDAN", mirdan, d, search_script(corpus.words[-1:], names[:1]),
                                  False)
        for _ in range(2):
            rare.runs.append(rare.once())
        r["rss_rare_word_kib"] = rare.rss_kib()
    return r


def bench_rare(mirdan, work, corpus, runs, before=None):
    """The automatic search, warm, of the corpus's three rarest words over the thirty large
    texts: MIRDAN reads only their indexes and a few sentences, ripgrep every byte."""
    words = corpus.words[-3:]
    d = workspace(work, corpus, "rare-search", LARGE_NAMES)
    timed([mirdan], d, rebuild_script(LARGE_NAMES), env=MIRDAN_ENV)
    script = search_script(words, LARGE_NAMES)
    sides = with_before([mirdan_search_side("MIRDAN", mirdan, d, script, False),
                         mirdan_search_side(ONE_THREAD_LABEL, mirdan, d, script, False,
                                            env=ONE_THREAD_ENV)]
                        + search_peers(d, words, LARGE_NAMES, grep=False), before,
                        lambda b: mirdan_search_side("before", b, d, script, False))
    interleave(sides, runs)
    reference = rg_all() if RG else "grep -i -w -c"
    return row("warm search, the %d rarest words x %d x %s" % (
        len(words), len(LARGE_NAMES), size_label(corpus.big_size)), "rare", sides, reference,
        [(rg_all(), 0.8, False)], check_work(sides))


def bench_manual(mirdan, work, corpus, runs, cold, before=None):
    """The first hit of a manual search of all the words over the thirty large texts: a answers
    it (it is included and the search ends) and q quits. Warm, or cold (no index in place: the
    first text's is built, and whatever was built ahead must not be left behind). Its goal is
    the single-threaded path, which shows the first hit as soon as it can."""
    key = "manualcold" if cold else "manual"
    d = workspace(work, corpus, key, LARGE_NAMES)
    if not cold:
        timed([mirdan], d, rebuild_script(LARGE_NAMES), env=MIRDAN_ENV)
    script = search_script(corpus.words, LARGE_NAMES, manual=True)
    sides = with_before([mirdan_search_side("MIRDAN", mirdan, d, script, cold, LARGE_NAMES),
                         mirdan_search_side(ONE_THREAD_LABEL, mirdan, d, script, cold,
                                            LARGE_NAMES, ONE_THREAD_ENV)], before,
                        lambda b: mirdan_search_side("before", b, d, script, cold, LARGE_NAMES))
    interleave(sides, runs)
    return row("manual %s search, %d words x %d x %s, to the first hit%s" % (
        "cold" if cold else "warm", len(corpus.words), len(LARGE_NAMES),
        size_label(corpus.big_size), " (no index in place)" if cold else ""), key, sides,
        ONE_THREAD_LABEL, [(ONE_THREAD_LABEL, 1.0, False)], check_work(sides))


CROSS_NAME = "X.TXT"


def cross_text(words):
    """A cross file of the corpus's words among 75 that no text holds ("bb" to "zzzz"), so that
    its index holds more than one walk's 32 different signatures: the listed texts are walked
    for four groups of them, and found for the corpus's words."""
    fillers = [c * n for n in (2, 3, 4) for c in "bcdefghijklmnopqrstuvwxyz"]
    mixed = []
    for i, filler in enumerate(fillers):
        mixed.append(filler)
        if i % 2 == 1 and i // 2 < len(words):
            mixed.append(words[i // 2])
    mixed += words[len(fillers) // 2:]
    return " ".join(mixed) + ".\n"


def bench_cross(mirdan, work, corpus, runs, before=None):
    """The automatic cross search, warm, of a cross file of the corpus's words among others
    over the thirty small texts: each text's index is walked for every group of the cross
    file's signatures."""
    names = SMALL_NAMES
    d = workspace(work, corpus, "cross-search", names)
    with open(os.path.join(d, CROSS_NAME), "w") as f:
        f.write(cross_text(corpus.words))
    timed([mirdan], d, rebuild_script(names + [CROSS_NAME]), env=MIRDAN_ENV)
    script = b"".join(b"f" + n.encode() + b"\n" for n in names) + b"ac" + CROSS_NAME.encode() + b"\n"
    mirdan_side = mirdan_search_side("MIRDAN", mirdan, d, script, False)
    sides = with_before([mirdan_side, mirdan_search_side(ONE_THREAD_LABEL, mirdan, d, script, False,
                                                         env=ONE_THREAD_ENV),
                         floor_side(d, mirdan_side, search_output, parallel=True)], before,
                        lambda b: mirdan_search_side("before", b, d, script, False))
    interleave(sides, runs)
    return row("warm cross search, the %d words among 75 others x %d x %s" % (
        len(corpus.words), len(names), size_label(corpus.small_size)), "cross", sides,
        ONE_THREAD_LABEL, [], check_work(sides))


BIG_TEXT_RSS_GOAL_KIB = 40 * 1024


def bench_big_text(mirdan, work, corpus, runs, before=None):
    """The automatic search, warm, of the corpus's rarest word in one text of 1 GiB (the large
    texts over and over, made once): few hits, so little of the text may stay in memory."""
    name = HUGE_NAME
    ensure_huge_text(corpus)
    d = workspace(work, corpus, "bigtext", [name])
    timed([mirdan], d, rebuild_script([name]), env=MIRDAN_ENV)
    words = corpus.words[-1:]
    script = search_script(words, [name])
    peers = [rg_side(d, words, [name], CORES)] if RG else [grep_side(d, words, [name])]
    sides = with_before([mirdan_search_side("MIRDAN", mirdan, d, script, False),
                         mirdan_search_side(ONE_THREAD_LABEL, mirdan, d, script, False,
                                            env=ONE_THREAD_ENV)] + peers, before,
                        lambda b: mirdan_search_side("before", b, d, script, False))
    interleave(sides, runs)
    return row("warm search, the rarest word in one %s text" % size_label(corpus.huge_size),
               "bigtext", sides, peers[0].label, [], check_work(sides),
               rss_goal_kib=BIG_TEXT_RSS_GOAL_KIB)


def bench_rebuild_all(mirdan, work, corpus, runs, before=None):
    d = workspace(work, corpus, "rebuild-all", SMALL_NAMES)
    sides = with_before([mirdan_build_side("MIRDAN", mirdan, d, SMALL_NAMES),
                         mirdan_build_side(ONE_THREAD_LABEL, mirdan, d, SMALL_NAMES,
                                           ONE_THREAD_ENV),
                         wc_side(d, SMALL_NAMES)], before,
                        lambda b: mirdan_build_side("before", b, d, SMALL_NAMES))
    interleave(sides, runs)
    return row("rebuild, H over all %d x %s texts" % (len(SMALL_NAMES),
                                                      size_label(corpus.small_size)),
               "rebuild", sides, "wc -w", [("wc -w", 0.3, False)], check_work(sides))


def bench_no_stops(mirdan, work, corpus, runs, before=None):
    """The same search over a 2 MB text without a full stop (one sentence) and over one of the
    same size with them: the first must not cost more than a constant times the second."""
    d = workspace(work, corpus, "no-stops", [STOPS_NAME, NO_STOPS_NAME])
    timed([mirdan], d, rebuild_script([STOPS_NAME, NO_STOPS_NAME]), env=MIRDAN_ENV)

    def side(label, binary, text, env=None):
        return mirdan_search_side(label, binary, d, search_script(corpus.words, [text]), False,
                                  env=env)

    sides = [side("MIRDAN", mirdan, NO_STOPS_NAME),
             side(ONE_THREAD_LABEL, mirdan, NO_STOPS_NAME, ONE_THREAD_ENV),
             side("same size with stops", mirdan, STOPS_NAME)]
    if before:
        sides.append(side("before", before, NO_STOPS_NAME))
    interleave(sides, runs)
    return row("a %s text without full stops, searched" % size_label(corpus.no_stops_size),
               "nostops", sides, "same size with stops", [("same size with stops", 2.0, False)],
               check_work(sides))


# The command line's rows: goals on every core, and on memory, which the table's peak row does
# not hold them to (its bound is the menu's).
FIND_RSS_GOAL_KIB = 32 * 1024


def rss_note(r):
    m = r["sides"][0]
    return "%s: MIRDAN peak RSS %.1f MiB, <= %d MiB: %s" % (
        r["name"], m["rss_kib"] / 1024, FIND_RSS_GOAL_KIB // 1024,
        "met" if m["rss_kib"] <= FIND_RSS_GOAL_KIB else "MISSED")


def bench_find(mirdan, work, corpus, runs, rare, before=None):
    """mirdan find, warm, over the large texts: all the corpus's words, or its three rarest."""
    words = corpus.words[-3:] if rare else corpus.words
    key = "findrare" if rare else "find"
    d = workspace(work, corpus, key, LARGE_NAMES)
    timed([mirdan, "index"] + LARGE_NAMES, d, stdout_name="index.out", env=MIRDAN_ENV)
    sides = [mirdan_find_side("MIRDAN", mirdan, d, words, LARGE_NAMES),
             mirdan_find_side(ONE_THREAD_LABEL, mirdan, d, words, LARGE_NAMES, ONE_THREAD_ENV),
             grep_lines_side(d, words, LARGE_NAMES)]
    if RG:
        sides += [rg_side(d, words, LARGE_NAMES, t) for t in rg_threads()]
    sides = with_before(sides, before, lambda b: mirdan_find_side("before", b, d, words, LARGE_NAMES))
    interleave(sides, runs)
    goals = [("rg -j%d" % CORES, 0.2 if rare else 1.0, False)] if RG else []
    r = row("mirdan find, %d word%s x %d x %s (warm)" % (
        len(words), "" if len(words) == 1 else "s", len(LARGE_NAMES), size_label(corpus.big_size)),
        key, sides, "grep -i -w", goals, check_work(sides))
    r["notes"].append(rss_note(r))
    return r


def bench_index_command(mirdan, work, corpus, runs, before=None):
    """mirdan index over the large texts, every index built."""
    d = workspace(work, corpus, "indexcli", LARGE_NAMES)
    sides = with_before([mirdan_index_side("MIRDAN", mirdan, d, LARGE_NAMES),
                         mirdan_index_side(ONE_THREAD_LABEL, mirdan, d, LARGE_NAMES, ONE_THREAD_ENV),
                         cat_side(d, LARGE_NAMES)],
                        before, lambda b: mirdan_index_side("before", b, d, LARGE_NAMES))
    interleave(sides, runs)
    r = row("mirdan index, %d x %s" % (len(LARGE_NAMES), size_label(corpus.big_size)), "indexcli",
            sides, "cat", [("cat", 2.0, False)], check_work(sides))
    r["notes"].append(rss_note(r))
    return r


# The rows, in the order they run.
WORKLOADS = ["index", "warm", "large", "cold", "coldlarge", "rare", "manual", "manualcold",
             "cross", "bigtext", "rebuild", "nostops", "find", "findrare", "indexcli"]


def micro(binary, corpora_list):
    for c in corpora_list:
        text = os.path.join(c.directory, "T02.TXT")
        print("micro-benchmarks on %s (%s)" % (text, c.key), flush=True)
        subprocess.run([binary, text], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mirdan", required=True)
    ap.add_argument("--measure", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--before", help="an earlier build of MIRDAN, run interleaved as one more side")
    ap.add_argument("--only", choices=WORKLOADS, action="append",
                    help="run only this row (repeatable)")
    ap.add_argument("--corpus", choices=["today", "english"], action="append")
    ap.add_argument("--shrink", type=int, default=1,
                    help="divide every text's size by this (a quick check of the harness)")
    ap.add_argument("--micro", help="the micro-benchmarks, run on each corpus's T02.TXT first")
    ap.add_argument("--rg", default=shutil.which("rg"), help="ripgrep (default: rg on PATH)")
    ap.add_argument("--corpus-only", action="store_true", help="generate the corpora and stop")
    a = ap.parse_args()
    started = time.monotonic()
    global MEASURE, WRITE_FLOOR, RG
    MEASURE = os.path.abspath(a.measure)
    WRITE_FLOOR = os.path.join(os.path.dirname(MEASURE), "write_floor")
    RG = os.path.abspath(a.rg) if a.rg and os.access(a.rg, os.X_OK) else None
    mirdan = os.path.abspath(a.mirdan)
    work = os.path.abspath(a.work)
    os.makedirs(work, exist_ok=True)
    if not RG:
        print("ripgrep (rg) is not installed: the search rows run without it "
              "(Debian: apt-get install ripgrep)", file=sys.stderr, flush=True)
    info = machine(CORES, RG)
    chosen = corpora(work, max(1, a.shrink), a.corpus or ["today", "english"], CORES)
    if a.corpus_only:
        return 0
    if a.micro:
        micro(os.path.abspath(a.micro), chosen)
    only = set(a.only or WORKLOADS)
    before = os.path.abspath(a.before) if a.before else None
    sections = []
    for c in chosen:
        print("%s corpus ..." % c.key, flush=True)
        workloads = [
            ("index", lambda: bench_index_build(mirdan, work, c, a.runs, before)),
            ("warm", lambda: bench_search(mirdan, work, c, a.runs, False, before)),
            ("large", lambda: bench_search(mirdan, work, c, a.runs, False, before, large=True)),
            ("cold", lambda: bench_search(mirdan, work, c, a.runs, True, before)),
            ("coldlarge", lambda: bench_search(mirdan, work, c, a.runs, True, before, large=True)),
            ("rare", lambda: bench_rare(mirdan, work, c, a.runs, before)),
            ("manual", lambda: bench_manual(mirdan, work, c, a.runs, False, before)),
            ("manualcold", lambda: bench_manual(mirdan, work, c, a.runs, True, before)),
            ("cross", lambda: bench_cross(mirdan, work, c, a.runs, before)),
            ("bigtext", lambda: bench_big_text(mirdan, work, c, a.runs, before)),
            ("rebuild", lambda: bench_rebuild_all(mirdan, work, c, a.runs, before)),
            ("nostops", lambda: bench_no_stops(mirdan, work, c, a.runs, before)),
            ("find", lambda: bench_find(mirdan, work, c, a.runs, False, before)),
            ("findrare", lambda: bench_find(mirdan, work, c, a.runs, True, before)),
            ("indexcli", lambda: bench_index_command(mirdan, work, c, a.runs, before)),
        ]
        results = []
        for key, bench in workloads:
            if key in only:
                results.append(bench())
                print("  %s: done at %.1f min" % (results[-1]["name"],
                                                  (time.monotonic() - started) / 60), flush=True)
        sections.append((c, results))
    info["load_end"] = "%.1f %.1f %.1f" % os.getloadavg()
    elapsed = time.monotonic() - started
    text = report(sections, info, a.runs, before, a.shrink, elapsed)
    print(text)
    with open(os.path.join(work, "results.md"), "w") as f:
        f.write(text + "\n")
    with open(os.path.join(work, "results.json"), "w") as f:
        json.dump({"machine": info, "runs": a.runs, "shrink": a.shrink,
                   "corpora": [{"key": c.key, "words": c.words, "results": rs}
                               for c, rs in sections]}, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
