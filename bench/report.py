"""The benchmark report: the machine, then one table per corpus.

A row holds its sides (MIRDAN first, then MIRDAN on one thread, its peers and maybe an earlier
build), each with its median time, its peak memory and the work it did; its goals are bounds on
MIRDAN's time over a named side's, and maybe on its peak memory. Every peer cell gives that
peer's time, MIRDAN's time over it and what the peer did, so that a reader sees that both sides
did the work.
"""
import datetime
import os
import platform
import subprocess

RSS_GOAL_KIB = 40 * 1024
ONE_THREAD_LABEL = "MIRDAN on one thread"   # MIRDAN_THREADS=1, a column of its own
FLAT_SLACK_KIB = 1024   # a search over 30 texts may peak this much above one over a single text


def version(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        return "not installed"


def machine(cores, rg):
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
        "cores": cores,
        "system": "%s %s" % (platform.system(), platform.release()),
        "date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"),
        "grep": version(["grep", "--version"]),
        "wc": version(["wc", "--version"]),
        "rg": version([rg, "--version"]) if rg else "ripgrep not installed",
        "load": "%.1f %.1f %.1f" % os.getloadavg(),
    }


COMMAND_LINE_KEYS = ("find", "findrare", "indexcli")
OWN_RSS_GOAL_KEYS = COMMAND_LINE_KEYS + ("bigtext",)   # left out of the peak row


def seconds(s):
    return "%.3f s" % s


def count(n):
    return "{:,}".format(n)


def plural(n, word):
    return "%s %s%s" % (count(n), word, "" if n == 1 else "s")


def describe(work):
    if not work:
        return ""
    parts = []
    if "hits" in work:
        parts.append("%s, %s B result text%s, %s B console" % (
            plural(work["hits"], "hit"), count(work["result_bytes"]),
            " (%.0f B a hit)" % (work["result_bytes"] / work["hits"]) if work["hits"] else "",
            count(work["console_bytes"])))
    if "indexes" in work:
        parts.append("%s %s left" % (count(work["indexes"]),
                                     "index" if work["indexes"] == 1 else "indexes"))
    if "index_bytes" in work:
        parts.append("%s B of index" % count(work["index_bytes"]))
    if "lines" in work and "bytes" in work:
        parts.append("%s lines, %s B printed" % (count(work["lines"]), count(work["bytes"])))
    elif "lines" in work:
        parts.append("%s lines counted" % count(work["lines"]))
    if "words" in work:
        parts.append("%s words counted" % count(work["words"]))
    if "written" in work:
        parts.append("%s B written" % count(work["written"]))
    if "bytes" in work and "lines" not in work:
        parts.append("%s B copied" % count(work["bytes"]))
    return "; ".join(parts)


def goal_text(r):
    by_label = {s["label"]: s for s in r["sides"]}
    mirdan = r["sides"][0]["seconds"]
    out = []
    for label, bound, strict in r["goals"]:
        bound_text = "%s %.2f x %s" % ("<" if strict else "<=", bound, label)
        side = by_label.get(label)
        if side is None:
            out.append(bound_text + ": not measured")
            continue
        ratio = mirdan / side["seconds"]
        met = ratio < bound if strict else ratio <= bound
        out.append(bound_text + (": met" if met else ": MISSED"))
    if r.get("rss_goal_kib"):
        met = r["sides"][0]["rss_kib"] <= r["rss_goal_kib"]
        out.append("peak RSS <= %d MiB: %s" % (r["rss_goal_kib"] // 1024,
                                               "met" if met else "MISSED"))
    return "; ".join(out) or "-"


def peer_cell(r, side):
    if side is None:
        return "-"
    ratio = r["sides"][0]["seconds"] / side["seconds"]
    text = "%s: %s, MIRDAN **%.2f x**" % (side["label"], seconds(side["seconds"]), ratio)
    done = describe(side["work"])
    return text + ("; " + done if done else "")


def own_cell(r, label):
    """MIRDAN on one thread: its time, MIRDAN's time over it and its peak memory; what it did
    is what MIRDAN did, or a note under the table says otherwise."""
    side = [s for s in r["sides"] if s["label"] == label]
    if not side:
        return "-"
    return "%s, MIRDAN **%.2f x**, %.1f MiB" % (seconds(side[0]["seconds"]),
                                                 r["sides"][0]["seconds"] / side[0]["seconds"],
                                                 side[0]["rss_kib"] / 1024)


def table(results, before):
    """One corpus's rows; MIRDAN on one thread in a column of its own, then the peers in
    columns: the one the goal names first (grep, cat, wc -w), then ripgrep on one thread and on
    every core, or wc -w beside cat."""
    def peers(r):
        return [s for s in r["sides"][1:] if s["label"] not in ("before", ONE_THREAD_LABEL)]

    one_thread = any(s["label"] == ONE_THREAD_LABEL for r in results for s in r["sides"])
    peers_max = max(len(peers(r)) for r in results)
    head = ["workload", "MIRDAN", "MIRDAN did"] + ([ONE_THREAD_LABEL] if one_thread else [])
    head += ["peer", "second peer", "third peer", "fourth peer"][:peers_max]
    head += (["before build"] if before else []) + ["goal", "MIRDAN peak RSS"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for r in results:
        m = r["sides"][0]
        p = peers(r)
        cells = [r["name"], seconds(m["seconds"]), describe(m["work"])]
        cells += [own_cell(r, ONE_THREAD_LABEL)] if one_thread else []
        cells += [peer_cell(r, p[i] if i < len(p) else None) for i in range(peers_max)]
        if before:
            b = [s for s in r["sides"] if s["label"] == "before"]
            ref = ([s for s in r["sides"] if s["label"] == r["reference"]] or r["sides"])[0]
            cells.append("%s, %.2f x %s, %.1f MiB" % (seconds(b[0]["seconds"]),
                                                       b[0]["seconds"] / ref["seconds"],
                                                       ref["label"], b[0]["rss_kib"] / 1024)
                         if b else "-")
        cells += [goal_text(r), "%.1f MiB" % (m["rss_kib"] / 1024)]
        lines.append("| " + " | ".join(cells) + " |")
    # Peak memory: the most of any row, and the large search over thirty texts against one.
    # The command line's rows and the search of the 1 GiB text have a memory goal of their own,
    # in their notes and in their row.
    peak = max([r["sides"][0]["rss_kib"] for r in results if r["key"] not in OWN_RSS_GOAL_KEYS]
               or [0])
    large = [r for r in results if "rss_one_text_kib" in r]
    cells = ["peak RSS, any row%s" % (" but the huge text's" if any(
        r["key"] == "bigtext" for r in results) else ""), "%.1f MiB" % (peak / 1024)]
    goal = "<= %d MiB: %s" % (RSS_GOAL_KIB // 1024, "met" if peak <= RSS_GOAL_KIB else "MISSED")
    if large:
        one, thirty = large[0]["rss_one_text_kib"], large[0]["sides"][0]["rss_kib"]
        cells.append("warm search over 30 large texts %.1f MiB, over the first alone %.1f MiB"
                     % (thirty / 1024, one / 1024))
        if "rss_rare_word_kib" in large[0]:
            cells[-1] += ", for its rarest word alone %.1f MiB" % (large[0]["rss_rare_word_kib"] / 1024)
        goal += "; flat in the number of texts (at most 1 MiB more over 30): %s" % (
            "met" if thirty <= one + FLAT_SLACK_KIB else "MISSED")
    else:
        cells.append("flatness not measured (it needs the warm search of the large texts)")
    cells += ["-"] * (peers_max + one_thread + bool(before)) + [goal, "%.1f MiB" % (peak / 1024)]
    lines.append("| " + " | ".join(cells) + " |")
    notes = [n for r in results for n in r["notes"]]
    return lines + ([""] + ["Note: " + n for n in notes] if notes else [])


def report(sections, info, runs, before, shrink, elapsed):
    """sections: (corpus, rows) in the order they ran."""
    lines = ["Machine: %s, %d cores, %s; %s; %s; %s. Date: %s; load average %s at the start, "
             "%s at the end. Median of %d interleaved runs after one warm-up run of each side; "
             "peers with LC_ALL=C; the whole bench took %.1f min." % (
                 info["cpu"], info["cores"], info["system"], info["grep"], info["wc"],
                 info["rg"], info["date"], info["load"], info["load_end"], runs, elapsed / 60)]
    if shrink != 1:
        lines += ["", "**Every text shrunk %d times (--shrink): a check of the harness, not a "
                  "measurement.**" % shrink]
    if info["rg"] == "ripgrep not installed":
        lines += ["", "**ripgrep (rg) is not installed: its columns are left out** "
                  "(Debian: `apt-get install ripgrep`)."]
    for corpus, results in sections:
        lines += ["", "### %s%s" % (corpus.title[0].upper(), corpus.title[1:]), ""]
        lines.append("Words (%d, most common first): %s." % (len(corpus.words),
                                                             " ".join(corpus.words)))
        if results:
            lines += [""] + table(results, before)
    return "\n".join(lines)
