#!/usr/bin/env python3
"""Deterministic English-like corpus for MIRDAN's benchmarks: the same seed gives the same bytes.

Text: a Zipf-like vocabulary of made-up content words mixed with the stop words at about the
rate of running English, sentences of 5 to 40 words ending in ". ", commas, decimal numbers
and abbreviations, lines broken at about 70 characters with LF or CR LF. Only random() and
choices() of random.Random are used, whose sequences do not change between Python versions.

    corpus.py text OUT.TXT --size BYTES --seed N [--crlf] [--vocabulary-seed V]
    corpus.py words OUT --count 30 --seed N [--vocabulary-seed V]   (common to rare, one a line)

Texts and words drawn with the same vocabulary seed share one vocabulary.
"""
import argparse
import bisect
import random
import sys

VOCABULARY = 40000       # content words
ZIPF_S = 1.0             # exponent of the content words' rank distribution
# The stop words hold the top ranks of running English, so content rank r weighs as overall
# rank r + RANK_OFFSET would.
RANK_OFFSET = 60
STOP_RATE = 0.42         # share of running words that are stop words
NUMBER_RATE = 0.012      # share of tokens that are numbers
ABBREVIATION_RATE = 0.006
COMMA_RATE = 0.07
LINE_WIDTH = 70

# Stop words with rough weights from running English (per mille of all words).
STOP_WORDS = [
    ("the", 60), ("of", 33), ("and", 28), ("to", 26), ("a", 23), ("in", 19), ("is", 10),
    ("that", 10), ("it", 9), ("for", 8), ("as", 7), ("was", 7), ("with", 7), ("on", 6),
    ("be", 6), ("by", 5), ("at", 5), ("this", 5), ("are", 4), ("from", 4), ("or", 4),
    ("his", 4), ("not", 4), ("but", 4), ("which", 3), ("an", 3), ("had", 3), ("we", 3),
    ("were", 0), ("their", 2), ("been", 2), ("when", 2), ("there", 2), ("would", 2), ("her", 2),
    ("they", 0), ("all", 2), ("so", 2), ("if", 2), ("into", 1), ("you", 2), ("your", 1),
    ("than", 1), ("then", 1), ("them", 1), ("these", 1), ("those", 1), ("some", 1), ("such", 1),
    ("could", 1), ("may", 1), ("must", 1), ("only", 1), ("our", 1), ("out", 1), ("upon", 1),
    ("very", 1), ("what", 1), ("who", 1), ("while", 1), ("where", 1), ("through", 1), ("also", 1),
    ("because", 1), ("before", 1), ("after", 1), ("however", 1), ("since", 1), ("until", 1),
    ("many", 1), ("much", 1), ("most", 1), ("often", 1), ("once", 1), ("thus", 1), ("too", 1),
    ("therefore", 1), ("without", 1), ("among", 1), ("above", 1), ("although", 1), ("few", 1),
    ("little", 1), ("nor", 1), ("no", 1), ("seem", 1), ("seems", 1), ("down", 1), ("him", 1),
    ("am", 1), ("beside", 1), ("i", 1),
]
STOP_WORDS = [(w, n) for w, n in STOP_WORDS if n > 0]

ABBREVIATIONS = ["e.g.", "i.e.", "etc.", "Dr.", "Mr.", "U.S.", "No.", "vol.", "p.", "cf."]

ONSETS = ["", "b", "c", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r", "s", "t", "v", "w",
          "br", "ch", "cl", "cr", "dr", "fl", "gr", "pl", "pr", "sh", "st", "str", "th", "tr"]
VOWELS = ["a", "e", "i", "o", "u", "ai", "ea", "ee", "io", "ou", "y"]
CODAS = ["", "", "n", "r", "s", "t", "l", "m", "nd", "nt", "st", "ck", "ng", "rd", "x"]
SUFFIXES = ["", "", "", "s", "ed", "ing", "ion", "er", "ly", "ment", "ness", "al"]


def cumulative(weights):
    total, out = 0.0, []
    for w in weights:
        total += w
        out.append(total)
    return out


def pick(rng, items):
    return items[int(rng.random() * len(items))]


def make_vocabulary(seed):
    """VOCABULARY distinct lower-case words of 3 to 16 letters, none of them a stop word."""
    rng = random.Random(seed * 7919 + 17)
    stop = {w for w, _ in STOP_WORDS}
    seen, words = set(stop), []
    while len(words) < VOCABULARY:
        syllables = 1 + int(rng.random() * 3.2)
        word = "".join(pick(rng, ONSETS) + pick(rng, VOWELS) + pick(rng, CODAS)
                       for _ in range(syllables)) + pick(rng, SUFFIXES)
        if 3 <= len(word) <= 16 and word not in seen:
            seen.add(word)
            words.append(word)
    # Short words are the common ones in English: rank roughly by length, with some shuffle.
    words.sort(key=lambda w: len(w) + rng.random() * 8)
    return words


def content_weights():
    return [1.0 / ((rank + RANK_OFFSET) ** ZIPF_S) for rank in range(1, VOCABULARY + 1)]


def number(rng):
    r = rng.random()
    if r < 0.4:
        return str(int(rng.random() * 2000))
    if r < 0.8:
        return "%d.%d" % (int(rng.random() * 100), int(rng.random() * 100))
    return "%d,%03d" % (1 + int(rng.random() * 99), int(rng.random() * 1000))


def write_text(path, size, seed, crlf, vocabulary_seed):
    vocab = make_vocabulary(vocabulary_seed)
    rng = random.Random(seed)
    content_cum = cumulative(content_weights())
    stop_words = [w for w, _ in STOP_WORDS]
    stop_cum = cumulative([n for _, n in STOP_WORDS])
    eol = b"\r\n" if crlf else b"\n"
    out = bytearray()
    line = []
    line_len = 0
    batch = []

    def draw():
        nonlocal batch
        if not batch:
            n = 4096
            kinds = [rng.random() for _ in range(n)]
            content = rng.choices(vocab, cum_weights=content_cum, k=n)
            stops = rng.choices(stop_words, cum_weights=stop_cum, k=n)
            batch = [s if k < STOP_RATE else c for k, c, s in zip(kinds, content, stops)]
            batch.reverse()
        return batch.pop()

    while len(out) < size:
        length = 5 + int(rng.random() * 36)
        tokens = []
        for i in range(length):
            r = rng.random()
            if r < NUMBER_RATE:
                token = number(rng)
            elif r < NUMBER_RATE + ABBREVIATION_RATE:
                token = pick(rng, ABBREVIATIONS)
            else:
                token = draw()
            if i == 0:
                token = token[:1].upper() + token[1:]
            if i == length - 1:
                token += "."
            elif rng.random() < COMMA_RATE:
                token += ","
            tokens.append(token)
        for token in tokens:
            if line_len + 1 + len(token) > LINE_WIDTH and line:
                out += " ".join(line).encode() + eol
                line, line_len = [], 0
            line.append(token)
            line_len += len(token) + (1 if line_len else 0)
        # ". " between sentences: the blank comes from the join, or the line ends there.
    if line:
        out += " ".join(line).encode() + eol
    with open(path, "wb") as f:
        f.write(bytes(out[:size]))


def choose_words(count, seed, vocabulary_seed):
    """count content words whose ranks are spread evenly on a log scale, common to rare."""
    vocab = make_vocabulary(vocabulary_seed)
    rng = random.Random(seed + 1)
    lo, hi = 3.0, VOCABULARY * 0.6
    words = []
    for i in range(count):
        rank = int(lo * (hi / lo) ** (i / max(1, count - 1)))
        rank = min(VOCABULARY - 1, rank + int(rng.random() * 3))
        word = vocab[rank]
        while word in words or len(word) > 19:
            rank += 1
            word = vocab[rank]
        words.append(word)
    return words


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    t = sub.add_parser("text")
    t.add_argument("out")
    t.add_argument("--size", type=int, required=True)
    t.add_argument("--seed", type=int, default=1)
    t.add_argument("--vocabulary-seed", type=int, default=1)
    t.add_argument("--crlf", action="store_true")
    w = sub.add_parser("words")
    w.add_argument("out")
    w.add_argument("--count", type=int, default=30)
    w.add_argument("--seed", type=int, default=1)
    w.add_argument("--vocabulary-seed", type=int, default=1)
    a = ap.parse_args()
    if a.cmd == "text":
        write_text(a.out, a.size, a.seed, a.crlf, a.vocabulary_seed)
    else:
        with open(a.out, "w") as f:
            f.write("".join(w + "\n" for w in choose_words(a.count, a.seed, a.vocabulary_seed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
