"""The two benchmark corpora, generated once into the work folder and reused while their
generator and parameters stay the same (a stamp file holds a hash of both).

Each corpus has the same files: one 15.9 MiB text for the index build (BIG.TXT), thirty 1 MiB
texts (T01 to T30), thirty 15.9 MiB texts (L01 to L30), a 2 MB text and the same text with its
full stops turned into commas (STOPS.TXT, NOSTOPS.TXT), and the 30 search words (WORDS.LST);
and, made from the large texts when a row asks for it, one text of 1 GiB (HUGE.TXT). A shrink
factor divides every size, for a quick check of the harness.
"""
import hashlib
import multiprocessing
import os
import shutil
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import english  # noqa: E402  (beside this file)

CORPUS = os.path.join(HERE, "corpus.py")
ENGLISH = os.path.join(HERE, "english.py")

BIG_SIZE = int(15.9 * 1024 * 1024)   # the largest text that 24-bit sentence offsets index whole
SMALL_SIZE = 1024 * 1024
TEXT_COUNT = 30
NO_STOPS_SIZE = 2 * 1000 * 1000
WORD_COUNT = 30
BIG_NAME = "BIG.TXT"
SMALL_NAMES = ["T%02d.TXT" % (i + 1) for i in range(TEXT_COUNT)]
LARGE_NAMES = ["L%02d.TXT" % (i + 1) for i in range(TEXT_COUNT)]
STOPS_NAME = "STOPS.TXT"
NO_STOPS_NAME = "NOSTOPS.TXT"
WORDS_NAME = "WORDS.LST"
HUGE_SIZE = 1024 * 1024 * 1024
HUGE_NAME = "HUGE.TXT"


class Corpus:
    """The texts of one corpus, its words and the sizes they were made with."""

    def __init__(self, key, title, directory, shrink):
        self.key = key
        self.title = title
        self.directory = directory
        self.big_size = BIG_SIZE // shrink
        self.small_size = SMALL_SIZE // shrink
        self.no_stops_size = NO_STOPS_SIZE // shrink
        self.huge_size = HUGE_SIZE // shrink
        self.words = None

    def load_words(self):
        with open(os.path.join(self.directory, WORDS_NAME)) as f:
            self.words = f.read().split()


def up_to_date(directory, stamp):
    path = os.path.join(directory, "STAMP")
    return os.path.exists(path) and open(path).read() == stamp


def start_afresh(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    print("generating the corpus in %s ..." % directory, flush=True)


def set_stamp(directory, stamp):
    with open(os.path.join(directory, "STAMP"), "w") as f:
        f.write(stamp)


def without_stops(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data.replace(b".", b","))


# The project's corpus. Its jobs, and so its stamp, are those of the runs recorded in
# RESULTS.md, so that a corpus generated for them is used again as it is.

def today_jobs(c):
    """(file name, generator arguments): the 15.9 MiB text with CR LF line ends, the 1 MiB and
    15.9 MiB texts with LF and CR LF line ends in turn, the 2 MB pair, the words."""
    jobs = [(BIG_NAME, ["text", "--size", str(c.big_size), "--seed", "1000", "--crlf"])]
    for i, name in enumerate(SMALL_NAMES):
        args = ["text", "--size", str(c.small_size), "--seed", str(i + 1)]
        if i % 2 == 1:
            args.append("--crlf")
        jobs.append((name, args))
    for i, name in enumerate(LARGE_NAMES):
        args = ["text", "--size", str(c.big_size), "--seed", str(2000 + i)]
        if i % 2 == 1:
            args.append("--crlf")
        jobs.append((name, args))
    jobs.append((STOPS_NAME, ["text", "--size", str(c.no_stops_size), "--seed", "3000"]))
    jobs.append((NO_STOPS_NAME, ["text", "--size", str(c.no_stops_size), "--seed", "3000",
                                 "--no-stops"]))
    jobs.append((WORDS_NAME, ["words", "--count", str(WORD_COUNT), "--seed", "1"]))
    return jobs


def generate_today(job, directory):
    name, args = job
    out = os.path.join(directory, name)
    no_stops = "--no-stops" in args
    args = [a for a in args if a != "--no-stops"]
    subprocess.run([sys.executable, CORPUS, args[0], out] + args[1:], check=True)
    if no_stops:
        without_stops(out)
    return name


def ensure_today(c, workers):
    jobs = today_jobs(c)
    with open(CORPUS, "rb") as f:
        stamp = hashlib.sha256(f.read() + repr(jobs).encode()).hexdigest()
    if not up_to_date(c.directory, stamp):
        start_afresh(c.directory)
        with ProcessPoolExecutor(max_workers=workers) as pool:
            list(pool.map(generate_today, jobs, [c.directory] * len(jobs)))
        set_stamp(c.directory, stamp)
    c.load_words()


# The English-like corpus: every text with LF line ends; the words are chosen from the counts
# of the thirty 1 MiB texts (and written with their counts to WORDS.COUNTS).

def english_jobs(c):
    """(file name, size, seed, full stops kept)."""
    jobs = [(BIG_NAME, c.big_size, 1000, True)]
    jobs += [(n, c.small_size, i + 1, True) for i, n in enumerate(SMALL_NAMES)]
    jobs += [(n, c.big_size, 2000 + i, True) for i, n in enumerate(LARGE_NAMES)]
    jobs += [(STOPS_NAME, c.no_stops_size, 3000, True),
             (NO_STOPS_NAME, c.no_stops_size, 3000, False)]
    return jobs


def generate_english(job, directory):
    name, size, seed, stops = job
    out = os.path.join(directory, name)
    english.write_text(out, size, seed)
    if not stops:
        without_stops(out)
    return name


def ensure_english(c, workers):
    jobs = english_jobs(c)
    with open(ENGLISH, "rb") as f:
        stamp = hashlib.sha256(f.read() + repr(jobs).encode()).hexdigest()
    if not up_to_date(c.directory, stamp):
        start_afresh(c.directory)
        english.model()   # built once here; the forked workers share it
        largest_first = sorted(jobs, key=lambda j: -j[1])
        with ProcessPoolExecutor(max_workers=workers,
                                 mp_context=multiprocessing.get_context("fork")) as pool:
            list(pool.map(generate_english, largest_first, [c.directory] * len(jobs)))
        chosen = english.choose_words(WORD_COUNT, [os.path.join(c.directory, n)
                                                   for n in SMALL_NAMES])
        with open(os.path.join(c.directory, WORDS_NAME), "w") as f:
            f.write("".join(w + "\n" for w, _ in chosen))
        with open(os.path.join(c.directory, "WORDS.COUNTS"), "w") as f:
            f.write("".join("%s %d\n" % wc for wc in chosen))
        set_stamp(c.directory, stamp)
    c.load_words()


def ensure_huge_text(c):
    """HUGE.TXT, of 1 GiB: the large texts one after the other, over and over, cut at its size.
    Made only when a row asks for it (it is not part of the corpus's stamp), and again when the
    corpus or the size has changed."""
    path = os.path.join(c.directory, HUGE_NAME)
    stamp_path = os.path.join(c.directory, "HUGE.STAMP")
    with open(os.path.join(c.directory, "STAMP")) as f:
        stamp = "%s %d\n" % (f.read().strip(), c.huge_size)
    if os.path.exists(path) and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return
    print("making the %d MiB text %s ..." % (c.huge_size >> 20, path), flush=True)
    left = c.huge_size
    with open(path + ".partial", "wb") as out:
        while left > 0:
            for name in LARGE_NAMES:
                with open(os.path.join(c.directory, name), "rb") as f:
                    data = f.read(left)
                out.write(data)
                left -= len(data)
                if left == 0:
                    break
    os.replace(path + ".partial", path)
    with open(stamp_path, "w") as f:
        f.write(stamp)


def corpora(work, shrink, wanted, workers):
    """The corpora named in wanted ("today", "english"), generated where they are missing."""
    suffix = "" if shrink == 1 else "-shrink%d" % shrink
    out = []
    if "today" in wanted:
        c = Corpus("today", "the project's corpus (bench/corpus.py): made-up words, sentences of "
                   "5 to 40 words ending in \".\", abbreviations, LF and CR LF line ends in turn "
                   "(the single 15.9 MiB text CR LF)",
                   os.path.join(work, "corpus" + suffix), shrink)
        ensure_today(c, workers)
        out.append(c)
    if "english" in wanted:
        c = Corpus("english", "the English-like corpus (bench/english.py): English words at "
                   "their rates, sentences of about 22 words, some ending in \"?\" or \"!\" "
                   "(which end no index sentence), few abbreviations, LF line ends",
                   os.path.join(work, "corpus-english" + suffix), shrink)
        ensure_english(c, workers)
        out.append(c)
    return out
