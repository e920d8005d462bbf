#!/usr/bin/env python3
"""Whole-process benchmarks of MIRDAN against the ordinary tools that do comparable work.

Every figure is the median wall time of several interleaved runs (A B A B ...) of MIRDAN and
its peer on the same files, after one unmeasured warm-up run of each, so that both meet the
same page cache and the same machine noise. Peak resident memory comes from the rusage that
os.wait4 returns for each child.

    run_bench.py --mirdan build-bench/mirdan --measure build-bench/bench/measure \
                 --work build-bench/bench-work [--runs 7]

The corpus is generated into WORK/corpus once and reused while its parameters and the
generator stay the same. The peers run with LC_ALL=C: in a UTF-8 locale GNU grep and wc are
several times slower, which would flatter MIRDAN.
"""
import argparse
import datetime
import hashlib
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus.py")

BIG_SIZE = int(15.9 * 1024 * 1024)   # the largest text that 24-bit sentence offsets index whole
SMALL_SIZE = 1024 * 1024
SMALL_COUNT = 30
LARGE_COUNT = 30
NO_STOPS_SIZE = 2 * 1000 * 1000
WORD_COUNT = 30
BIG_NAME = "BIG.TXT"
SMALL_NAMES = ["T%02d.TXT" % (i + 1) for i in range(SMALL_COUNT)]
LARGE_NAMES = ["L%02d.TXT" % (i + 1) for i in range(LARGE_COUNT)]
# Two texts of one size, the second with every "." turned into ",": one sentence of 2 MB.
STOPS_NAME = "STOPS.TXT"
NO_STOPS_NAME = "NOSTOPS.TXT"
WORDS_NAME = "WORDS.LST"
# What a search leaves in the current directory; removed before every search run.
SEARCH_LEFTOVERS = ["LOOK.AT", "LOOK.LAS", "$TEMP$.$-$", "$T-E-M-P.HSH", "$AVE-1T.---",
                    "$AVE-1T.TMP", "look.hsh"]
NOTE_FILE = "$AVE-1T.---"
PEER_ENV = dict(os.environ, LC_ALL="C")
MEASURE = None   # the measure helper, built beside MIRDAN


# ---------------------------------------------------------------------------------------------
# corpus

def corpus_jobs():
    """(file name, generator arguments): one 15 MiB text with CR LF line ends, thirty 1 MiB
    texts with LF and CR LF line ends in turn, and the search words."""
    jobs = [(BIG_NAME, ["text", "--size", str(BIG_SIZE), "--seed", "1000", "--crlf"])]
    for i, name in enumerate(SMALL_NAMES):
        args = ["text", "--size", str(SMALL_SIZE), "--seed", str(i + 1)]
        if i % 2 == 1:
            args.append("--crlf")
        jobs.append((name, args))
    for i, name in enumerate(LARGE_NAMES):
        args = ["text", "--size", str(BIG_SIZE), "--seed", str(2000 + i)]
        if i % 2 == 1:
            args.append("--crlf")
        jobs.append((name, args))
    jobs.append((STOPS_NAME, ["text", "--size", str(NO_STOPS_SIZE), "--seed", "3000"]))
    jobs.append((NO_STOPS_NAME, ["text", "--size", str(NO_STOPS_SIZE), "--seed", "3000",
                                 "--no-stops"]))
    jobs.append((WORDS_NAME, ["words", "--count", str(WORD_COUNT), "--seed", "1"]))
    return jobs


def generate(job, directory):
    name, args = job
    out = os.path.join(directory, name)
    no_stops = "--no-stops" in args
    args = [a for a in args if a != "--no-stops"]
    cmd = [sys.executable, CORPUS, args[0], out] + args[1:]
    subprocess.run(cmd, check=True)
    if no_stops:
        with open(out, "rb") as f:
            data = f.read()
        with open(out, "wb") as f:
            f.write(data.replace(b".", b","))
    return name


def ensure_corpus(work):
    directory = os.path.join(work, "corpus")
    stamp_path = os.path.join(directory, "STAMP")
    with open(CORPUS, "rb") as f:
        stamp = hashlib.sha256(f.read() + repr(corpus_jobs()).encode()).hexdigest()
    if os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return directory
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    print("generating the corpus in %s ..." % directory, flush=True)
    with ProcessPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(generate, corpus_jobs(), [directory] * len(corpus_jobs())))
    with open(stamp_path, "w") as f:
        f.write(stamp)
    return directory


def workspace(work, corpus, name, files):
    """A directory of its own for one workload, with the texts linked in from the corpus."""
    directory = os.path.join(work, name)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for f in files:
        os.link(os.path.join(corpus, f), os.path.join(directory, f))
    return directory


# ---------------------------------------------------------------------------------------------
# running and timing

class Run:
    def __init__(self, seconds, max_rss_kib, status):
        self.seconds = seconds
        self.max_rss_kib = max_rss_kib
        self.status = status


def timed(argv, cwd, stdin_bytes=None, stdout_path=os.devnull, env=None):
    """Runs argv once through the measure helper, which reports the wall time from fork to
    reaping and the peak RSS of the command alone."""
    stdin_path = None
    if stdin_bytes is not None:
        stdin_path = os.path.join(cwd, ".bench-input")
        with open(stdin_path, "wb") as f:
            f.write(stdin_bytes)
    report_path = os.path.join(cwd, ".bench-report")
    with open(stdin_path if stdin_path else os.devnull, "rb") as stdin, \
            open(stdout_path, "wb") as stdout, open(report_path, "wb") as report:
        subprocess.run([MEASURE] + argv, cwd=cwd, stdin=stdin, stdout=stdout, stderr=report,
                       env=env, check=True)
    with open(report_path) as f:
        seconds, rss, status = f.read().split("\n")[-2].split()
    os.unlink(report_path)
    if stdin_path:
        os.unlink(stdin_path)
    return Run(float(seconds), int(rss), int(status))


class Contender:
    """One side of a comparison: a way to prepare the directory (untimed) and to run (timed)."""

    def __init__(self, label, run, prepare=None, check=None):
        self.label = label
        self.run = run
        self.prepare = prepare or (lambda: None)
        self.check = check or (lambda r: None)
        self.runs = []

    def once(self):
        self.prepare()
        r = self.run()
        if r.status != 0:
            raise SystemExit("%s exited with status %d" % (self.label, r.status))
        self.check(r)
        return r


def interleave(contenders, runs):
    for c in contenders:   # warm-up: page cache, indexes in place, lazy binding
        c.once()
    for _ in range(runs):
        for c in contenders:
            c.runs.append(c.once())
    return [statistics.median(r.seconds for r in c.runs) for c in contenders]


def remove(directory, names):
    for n in names:
        try:
            os.unlink(os.path.join(directory, n))
        except FileNotFoundError:
            pass


def remove_indexes(directory):
    for n in os.listdir(directory):
        if n.upper().endswith(".HSH"):
            os.unlink(os.path.join(directory, n))


def line_count(path):
    with open(path, "rb") as f:
        return f.read().count(b"\n")


def grep_lines(path):
    total = 0
    with open(path) as f:
        for line in f:
            total += int(line.rsplit(":", 1)[1])
    return total


# ---------------------------------------------------------------------------------------------
# workloads

def search_script(words, names=SMALL_NAMES):
    """f and a name for every text, w and a word for every word, a for automatic, g for go;
    the end of input then ends MIRDAN as q would."""
    script = b"".join(b"f" + n.encode() + b"\n" for n in names)
    script += b"".join(b"w" + w.encode() + b"\n" for w in words)
    return script + b"ag"


def rebuild_script(names):
    return b"".join(b"h" + n.encode() + b"\n" for n in names)


def with_before(contenders, before, make):
    """The contenders, and a run of the before binary made by make(binary) when there is one."""
    return contenders + ([make(before)] if before else [])


def before_figures(times, contenders, before):
    if not before:
        return {}
    return {"before": times[-1], "before_rss_kib": max(r.max_rss_kib for r in contenders[-1].runs)}


def bench_index_build(mirdan, work, corpus, runs, before=None):
    d = workspace(work, corpus, "index-build", [BIG_NAME])
    index_path = os.path.join(d, "BIG.HSH")
    out = os.path.join(d, "peer.out")
    m = Contender("mirdan H", lambda: timed([mirdan], d, rebuild_script([BIG_NAME])))
    wc = Contender("wc -w", lambda: timed(["wc", "-w", BIG_NAME], d, stdout_path=out, env=PEER_ENV))
    cat = Contender("cat", lambda: timed(["cat", BIG_NAME], d, env=PEER_ENV))
    contenders = with_before([m, wc, cat], before, lambda b: Contender(
        "before H", lambda: timed([b], d, rebuild_script([BIG_NAME]))))
    times = interleave(contenders, runs)
    return dict({
        "name": "index build, 15.9 MiB",
        "mirdan": times[0], "peer": times[1], "peer_label": "wc -w", "floor": times[2],
        "rss_kib": max(r.max_rss_kib for r in m.runs),
        "work": "index %d bytes; wc counted %s words" % (
            os.path.getsize(index_path), open(out).read().split()[0]),
    }, **before_figures(times, contenders, before))


def bench_search(mirdan, work, corpus, runs, words, cold, before=None, names=SMALL_NAMES,
                 label="30 words x 30 x 1 MiB"):
    name = ("cold-search" if cold else "warm-search") + ("-large" if names is LARGE_NAMES else "")
    d = workspace(work, corpus, name, names + [WORDS_NAME])
    script = search_script(words, names)
    grep_out = os.path.join(d, "grep.out")   # not /dev/null: there grep stops at its first match
    hits = []

    def prepare():
        remove(d, SEARCH_LEFTOVERS)
        if cold:
            remove_indexes(d)

    def check(_):
        hits.append(line_count(os.path.join(d, NOTE_FILE)))

    if not cold:   # warm: every index in place before the first measured run
        timed([mirdan], d, rebuild_script(names))
    m = Contender("mirdan search", lambda: timed([mirdan], d, script), prepare, check)
    grep_argv = ["grep", "-i", "-w", "-c", "-F", "-f", WORDS_NAME] + names
    g = Contender("grep", lambda: timed(grep_argv, d, stdout_path=grep_out, env=PEER_ENV))
    contenders = with_before([m, g], before, lambda b: Contender(
        "before search", lambda: timed([b], d, script), prepare, check))
    times = interleave(contenders, runs)
    if len(set(hits)) != 1:
        raise SystemExit("the searches reviewed different numbers of hits: %s" % hits)
    return dict({
        "name": ("cold" if cold else "warm") + " search, " + label,
        "mirdan": times[0], "peer": times[1], "peer_label": "grep -i -w", "floor": None,
        "rss_kib": max(r.max_rss_kib for r in m.runs),
        "work": "mirdan reviewed %d hits; grep counted %d lines" % (hits[0], grep_lines(grep_out)),
    }, **before_figures(times, contenders, before))


def bench_no_stops(mirdan, work, corpus, runs, words, before=None):
    """The same search over a 2 MB text without a full stop (one sentence) and over one of the
    same size with them: the first must not cost more than a constant times the second."""
    d = workspace(work, corpus, "no-stops", [STOPS_NAME, NO_STOPS_NAME])
    timed([mirdan], d, rebuild_script([STOPS_NAME, NO_STOPS_NAME]))

    def contender(label, binary, text):
        return Contender(label, lambda: timed([binary], d, search_script(words, [text])),
                         lambda: remove(d, SEARCH_LEFTOVERS))

    contenders = [contender("without stops", mirdan, NO_STOPS_NAME),
                  contender("with stops", mirdan, STOPS_NAME)]
    if before:
        contenders.append(contender("before, without stops", before, NO_STOPS_NAME))
    times = interleave(contenders, runs)
    return dict({
        "name": "text without full stops, 2 MB, searched",
        "mirdan": times[0], "peer": times[1], "peer_label": "same size with stops", "floor": None,
        "rss_kib": max(r.max_rss_kib for r in contenders[0].runs),
        "work": "30 words over %s and %s" % (NO_STOPS_NAME, STOPS_NAME),
    }, **before_figures(times, contenders, before))


def bench_rebuild_all(mirdan, work, corpus, runs, before=None):
    d = workspace(work, corpus, "rebuild-all", SMALL_NAMES)
    out = os.path.join(d, "peer.out")
    script = rebuild_script(SMALL_NAMES)
    m = Contender("mirdan H x 30", lambda: timed([mirdan], d, script))
    wc = Contender("wc -w", lambda: timed(["wc", "-w"] + SMALL_NAMES, d, stdout_path=out,
                                          env=PEER_ENV))
    contenders = with_before([m, wc], before, lambda b: Contender(
        "before H x 30", lambda: timed([b], d, script)))
    times = interleave(contenders, runs)
    indexed = sum(os.path.getsize(os.path.join(d, n[:-4] + ".HSH")) for n in SMALL_NAMES)
    return dict({
        "name": "rebuild all, 30 x 1 MiB",
        "mirdan": times[0], "peer": times[1], "peer_label": "wc -w", "floor": None,
        "rss_kib": max(r.max_rss_kib for r in m.runs),
        "work": "indexes %d bytes; wc counted %s words" % (
            indexed, open(out).read().split()[-2]),
    }, **before_figures(times, contenders, before))


# ---------------------------------------------------------------------------------------------
# report

def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return {
        "cpu": model,
        "cores": os.cpu_count(),
        "system": "%s %s" % (platform.system(), platform.release()),
        "date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"),
        "grep": subprocess.run(["grep", "--version"], capture_output=True,
                               text=True).stdout.splitlines()[0],
        "wc": subprocess.run(["wc", "--version"], capture_output=True,
                             text=True).stdout.splitlines()[0],
    }


# The goal for each row: the ratio to its peer, and for the index build also to cat.
TARGETS = {
    "index build, 15.9 MiB": 0.17,
    "warm search, 30 words x 30 x 1 MiB": 0.3,
    "warm search, 30 words x 30 x 15.9 MiB": 0.3,
    "cold search, 30 words x 30 x 1 MiB": 0.5,
    "rebuild all, 30 x 1 MiB": 0.5,
    "text without full stops, 2 MB, searched": 2.0,
}
CAT_TARGET = 7.0
RSS_TARGET_KIB = 24 * 1024


def report(results, info, runs):
    lines = []
    lines.append("Machine: %s, %d cores, %s; %s; %s. Date: %s. Median of %d interleaved runs." % (
        info["cpu"], info["cores"], info["system"], info["grep"], info["wc"], info["date"], runs))
    lines.append("")
    lines.append("| workload | MIRDAN | peer | peer time | ratio | goal | floor (cat) | "
                 "MIRDAN peak RSS | before | before ratio |")
    lines.append("|---|---:|---|---:|---:|---:|---:|---:|---:|---:|")
    for r in results:
        ratio = r["mirdan"] / r["peer"]
        target = TARGETS[r["name"]]
        floor = "-"
        if r["floor"] is not None:
            to_cat = r["mirdan"] / r["floor"]
            floor = "%.3f s (%.1f x, goal %.0f x %s)" % (
                r["floor"], to_cat, CAT_TARGET, "met" if to_cat <= CAT_TARGET else "MISSED")
        before = "-"
        before_ratio = "-"
        if "before" in r:
            before = "%.3f s, %.1f MiB" % (r["before"], r["before_rss_kib"] / 1024)
            before_ratio = "%.2f x" % (r["before"] / r["peer"])
        lines.append("| %s | %.3f s | %s | %.3f s | **%.2f x** %s | <= %.2f x | %s | %.1f MiB %s | %s | %s |" % (
            r["name"], r["mirdan"], r["peer_label"], r["peer"], ratio,
            "met" if ratio <= target else "MISSED", target, floor, r["rss_kib"] / 1024,
            "met" if r["rss_kib"] <= RSS_TARGET_KIB else "MISSED", before, before_ratio))
    lines.append("")
    lines.append("Work done, so that both sides are seen to do real work:")
    lines.append("")
    for r in results:
        lines.append("- %s: %s" % (r["name"], r["work"]))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mirdan", required=True)
    ap.add_argument("--measure", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--before", help="an earlier build of MIRDAN, run interleaved as a third side")
    ap.add_argument("--only", choices=["index", "warm", "large", "cold", "rebuild", "nostops"],
                    action="append")
    ap.add_argument("--corpus-only", action="store_true", help="generate the corpus and stop")
    a = ap.parse_args()
    global MEASURE
    MEASURE = os.path.abspath(a.measure)
    mirdan = os.path.abspath(a.mirdan)
    work = os.path.abspath(a.work)
    os.makedirs(work, exist_ok=True)
    corpus = ensure_corpus(work)
    if a.corpus_only:
        return 0
    with open(os.path.join(corpus, WORDS_NAME)) as f:
        words = f.read().split()
    only = set(a.only or ["index", "warm", "large", "cold", "rebuild", "nostops"])
    before = os.path.abspath(a.before) if a.before else None
    results = []
    if "index" in only:
        results.append(bench_index_build(mirdan, work, corpus, a.runs, before))
    if "warm" in only:
        results.append(bench_search(mirdan, work, corpus, a.runs, words, False, before))
    if "large" in only:
        results.append(bench_search(mirdan, work, corpus, a.runs, words, False, before,
                                    LARGE_NAMES, "30 words x 30 x 15.9 MiB"))
    if "cold" in only:
        results.append(bench_search(mirdan, work, corpus, a.runs, words, True, before))
    if "rebuild" in only:
        results.append(bench_rebuild_all(mirdan, work, corpus, a.runs, before))
    if "nostops" in only:
        results.append(bench_no_stops(mirdan, work, corpus, a.runs, words, before))
    info = machine()
    text = report(results, info, a.runs)
    print(text)
    with open(os.path.join(work, "results.md"), "w") as f:
        f.write(text + "\n")
    with open(os.path.join(work, "results.json"), "w") as f:
        json.dump({"machine": info, "runs": a.runs, "results": results}, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
