#!/usr/bin/env python3
"""A deterministic English-like corpus: real English words at about their rates in running
text, so that nothing in it follows MIRDAN's own word list or index.

Text: the common words of English (function words, contractions, verbs, nouns, adjectives, a few
names) at rough per-million rates, then a Zipf tail of derived forms and made-up words, with a
topic of its own for every text (some rare words come back in one text and not in the others);
sentences of about 22 words (Erlang-distributed, 3 to 120), most ending in ".", some in "?" or
"!", some in double quotes; commas, a few semicolons, colons and dashes, hyphenated pairs,
possessives ("'s"), numbers, few abbreviations ("Mr.", "e.g."); lines broken at 72 columns with
LF, paragraphs apart by an empty line. Only random() and choices() of random.Random, math.log
and math.exp are used: the same seed gives the same bytes.

    english.py text OUT.TXT --size BYTES --seed N
    english.py words OUT --count 30 TEXT...    (chosen from the texts' own word counts)

The search words are taken from what the texts hold: their words (runs of letters, as MIRDAN's
index takes them) that are not stop words, from the most common down to words that occur once,
spread evenly on a log scale of their counts, with one- and two-letter words among them.
"""
import argparse
import bisect
import collections
import hashlib
import math
import random
import re
import sys

# Per-million rates of running English (written prose and fiction), rounded, with case and
# apostrophes as written. The words of one block share a part of speech, which decides the forms
# derived from them for the tail.
FUNCTION = """
the:60000 of:30000 and:27000 to:25000 a:21000 in:18000 that:11000 is:9500 it:9500 was:9000
I:8000 for:8500 you:6500 he:6500 be:6500 with:6500 on:6300 as:6000 by:5000 at:4800 have:4700
are:4600 not:4500 this:4500 but:4500 had:4400 they:4300 his:4200 from:4100 she:3700 which:3700
or:3700 we:3500 an:3400 were:3200 her:3000 one:2900 been:2700 their:2600 there:2500 has:2500
would:2500 all:2400 will:2400 what:2400 if:2300 can:2300 who:2000 so:1900 said:1900 up:1800
them:1700 some:1700 when:1700 could:1650 him:1600 into:1600 its:1600 then:1600 two:1550
out:1550 my:1500 about:1500 did:1400 your:1400 now:1400 me:1350 no:1300 other:1300 only:1300
just:1250 more:1250 these:1250 also:1250 any:1200 very:1150 may:1100 should:1100 like:1050
than:1050 how:1000 our:950 after:950 many:900 between:900 those:900 most:900 being:850
because:850 down:850 such:800 through:750 over:750 must:700 still:700 even:700 too:700 each:700
here:650 own:650 does:650 off:600 us:600 both:600 never:550 same:550 before:550 where:550
much:550 again:500 might:500 while:450 against:450 under:450 another:450 since:450 however:450
without:400 often:400 once:350 until:350 few:300 am:300 although:250 upon:200 among:200
thus:200 above:200 seems:200 therefore:150 seem:150 nor:100 beside:20 himself:200 herself:100
themselves:100 itself:150 myself:80 anything:200 nothing:250 everything:150 someone:100
everyone:80 something:500 why:300 yet:250 either:150 rather:200 around:350 away:250
really:400 always:250 ever:200 almost:200 later:200 already:200 enough:200 perhaps:200
less:200 quite:200 together:150 least:150 ago:150 soon:150 else:100 sometimes:100 maybe:100
actually:150 probably:150 indeed:100 instead:100 yes:150 oh:100 ok:40 three:800 four:400
five:300 six:200 ten:150 hundred:150 thousand:100 first:1200 second:300 last:650 next:400
within:250 during:300 though:300 across:150 along:150 behind:150 toward:100 whether:250
every:300 whose:100 whom:50 shall:100 cannot:100 across:150 per:80 via:20
"""
CONTRACTIONS = """
don't:700 it's:600 didn't:350 can't:250 I'm:350 that's:300 doesn't:180 isn't:120 won't:120
he's:120 she's:80 wasn't:150 you're:120 I've:100 I'd:100 let's:80 there's:150 couldn't:100
wouldn't:100 we're:60 they're:80 haven't:60 aren't:40 I'll:100 you'll:40 what's:60
"""
VERBS = """
know:1200 see:1150 get:1000 think:950 go:900 make:800 take:700 come:650 say:650 look:600
want:500 give:450 use:450 find:450 tell:400 need:400 feel:350 ask:300 try:300 leave:300
call:300 become:300 let:300 help:300 keep:250 turn:250 start:250 set:250 mean:250 begin:200
talk:200 play:200 run:200 move:200 live:200 believe:200 hold:200 bring:200 provide:200
include:200 read:200 open:200 happen:150 write:150 stand:150 pay:150 meet:150 continue:150
learn:150 lead:150 understand:150 follow:150 stop:150 allow:150 walk:150 offer:150
remember:150 consider:150 appear:150 expect:150 remain:150 hear:150 lose:100 sit:100 watch:100
create:100 speak:100 add:100 grow:100 buy:100 wait:100 build:100 stay:100 fall:100 cut:100
reach:100 suggest:100 pass:100 require:100 serve:80 die:80 send:80 kill:80 raise:80 sell:80
decide:80 pull:80 spend:80 win:80 carry:80 drive:80 break:80 wish:60 agree:80 explain:80
hope:100 develop:80 describe:60 produce:60 receive:60 return:80 join:50 accept:50 reduce:40
choose:50 wonder:60 smile:60 laugh:40 cry:40 shake:30 touch:50 throw:50 catch:50 push:40
"""
PAST = """
made:950 went:300 took:300 came:500 saw:250 knew:250 got:500 gave:200 told:300 found:400
thought:450 looked:300 asked:250 used:400 seemed:200 felt:250 became:200 left:300 called:250
turned:150 began:200 kept:100 held:150 brought:150 wrote:100 stood:100 heard:150 done:250
known:200 given:150 taken:150 seen:200 put:500 sat:80 ran:80 fell:80 lay:50 met:60 paid:50
sent:50 spoke:40 built:40 grew:40 lost:80 won:40 rose:40 broke:40 led:60 meant:60
"""
ING = """
going:700 getting:150 doing:200 looking:150 making:150 working:100 trying:100 taking:100
coming:100 thinking:100 saying:60 having:150 living:60 following:80 using:100 talking:60
"""
NOUNS = """
time:1500 people:1200 years:900 way:1000 year:750 day:550 man:650 world:600 life:500 work:600
house:450 men:450 part:500 thing:400 things:350 place:400 number:400 women:350 school:400
state:400 government:400 country:300 system:350 company:300 group:350 problem:300 case:350
hand:350 point:300 home:350 water:300 room:300 mother:300 area:300 money:300 story:250
fact:300 month:200 lot:300 study:250 book:300 eye:200 eyes:300 job:250 word:250 words:250
business:350 side:300 kind:300 head:350 service:250 friend:200 father:300 power:300 hour:150
hours:200 game:200 line:250 end:400 members:250 law:300 car:250 city:300 name:300
president:250 team:200 minute:100 idea:250 kid:100 body:250 information:250 face:300
others:250 level:250 office:250 door:250 health:200 person:200 art:200 war:400 history:250
party:300 result:200 change:300 morning:200 reason:200 research:200 girl:250 moment:200
air:200 teacher:100 force:200 education:150 foot:150 boy:250 age:200 policy:250 music:150
market:250 sense:200 nation:100 plan:150 college:100 interest:200 death:200 experience:200
effect:200 class:200 control:200 care:150 field:200 development:200 role:150 effort:100
rate:200 heart:200 show:200 leader:100 light:250 voice:200 wife:200 police:200 mind:250
price:150 report:200 decision:150 son:200 view:250 relationship:100 town:200 road:200 arm:100
difference:150 value:150 building:150 action:200 model:150 season:100 society:200 tax:150
director:100 position:200 record:150 paper:200 space:150 ground:150 form:250 event:100
matter:200 center:100 couple:100 project:150 activity:100 table:150 court:200 oil:100
situation:150 cost:150 industry:150 figure:150 street:150 image:100 data:150 picture:100
practice:150 piece:100 land:200 product:100 doctor:150 wall:150 worker:100 news:100 test:100
north:150 love:250 support:200 step:100 baby:100 type:150 attention:100 film:150 tree:100
source:100 hair:150 window:150 evidence:150 population:100 church:150 river:100 king:150
question:300 night:400 week:200 half:200 family:400 children:400 child:250 woman:350
student:150 students:150 question:300 problems:150 letter:150 sun:100 sea:150 dog:80 horse:80
garden:80 table:150 bed:100 floor:100 kitchen:50 blood:80 fire:150 money:300 art:200 course:300
"""
ADJECTIVES = """
new:1150 good:800 old:600 great:600 high:400 big:250 small:300 large:250 national:250
young:300 different:250 black:200 long:500 little:500 important:250 political:200 bad:150
white:250 real:200 best:250 right:550 social:300 public:250 sure:200 low:150 early:250
able:250 human:200 local:200 late:200 hard:200 major:200 better:250 economic:150 strong:150
possible:200 whole:200 free:200 true:150 full:150 special:150 easy:100 clear:150 recent:100
certain:150 personal:100 red:150 difficult:100 available:150 likely:150 short:150 single:100
medical:100 current:100 wrong:100 private:100 past:150 foreign:100 fine:100 common:150
poor:100 natural:100 similar:100 hot:80 dead:100 central:100 happy:100 serious:100 ready:100
simple:100 physical:80 general:200 financial:100 blue:80 dark:150 various:100 entire:80
close:150 legal:100 cold:100 final:100 main:150 green:100 nice:80 huge:60 popular:80
warm:60 deep:80 quiet:50 soft:50 heavy:60 bright:40 wide:50 strange:60 beautiful:80
"""
ADVERBS = """
well:1100 back:800 far:200 today:150 especially:100 simply:100 nearly:100 certainly:100
quickly:100 recently:80 usually:100 exactly:80 particularly:100 pretty:100 forward:80
clearly:80 suddenly:100 fast:50 alone:80 eventually:50 directly:50 slowly:60 finally:100
"""
NAMES = """
John:200 Mary:100 James:100 London:100 England:100 America:100 George:80 Henry:80 Paul:60
Peter:60 David:80 Thomas:60 Charles:60 Elizabeth:50 Anne:40 France:60 Europe:60 Washington:50
Paris:40 Robert:60 William:80 Sarah:40 Jack:60 Tom:60 Alice:30 Edward:40 Richard:50 York:60
"""
# Abbreviations, each with the words that may follow it; "Mr." and the like take a name.
ABBREVIATIONS = [("Mr.", 280, "name"), ("Mrs.", 90, "name"), ("Dr.", 50, "name"),
                 ("St.", 15, "name"), ("e.g.", 15, "word"), ("i.e.", 10, "word"),
                 ("etc.", 10, "word")]

TAIL_SIZE = 150000           # made-up and derived words after the listed ones
TOPIC_SIZE = 400             # tail words that one text favours
TOPIC_RATE = 0.04            # share of tail draws taken from the text's own topic
TOPIC_FROM = 1000            # the topic's words lie this far down the tail or further
NAME_SHARE = 0.06            # share of made-up tail words written as names (capitalised)
SENTENCE_MEAN = 22.0         # words per sentence, Erlang-distributed, 3 to 120 words
SENTENCE_SHAPE = 7           # (its spread: a standard deviation of 8 words)
QUESTION_RATE = 0.07
EXCLAMATION_RATE = 0.015
QUOTE_RATE = 0.10
PARAGRAPH_MEAN = 5.0         # sentences per paragraph
NUMBER_RATE = 0.006
POSSESSIVE_RATE = 0.008      # of nouns and names
HYPHEN_RATE = 0.008
COMMA_RATE = 0.055
SEMICOLON_RATE = 0.003
COLON_RATE = 0.002
DASH_RATE = 0.002
LINE_WIDTH = 72

ONSETS = ["", "b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n", "p", "r", "s", "t", "v",
          "w", "y", "bl", "br", "ch", "cl", "cr", "dr", "fl", "fr", "gl", "gr", "pl", "pr", "sc",
          "sh", "sl", "sp", "st", "str", "th", "tr", "wh"]
VOWELS = ["a", "e", "i", "o", "u", "a", "e", "i", "o", "ai", "ea", "ee", "ie", "oa", "oo",
          "ou", "y"]
CODAS = ["", "", "", "", "", "n", "r", "s", "t", "l", "m", "d", "nd", "nt", "st", "ck", "ng",
         "rd", "rt", "ll", "ss", "th", "x", "ct", "mp"]
ENDINGS = ["", "", "", "", "", "", "", "", "", "", "s", "s", "ed", "ing", "ed", "ing", "ion",
           "er", "ly", "ment", "ness", "al", "ity", "ous", "ive", "able", "ist", "ism", "ic",
           "ure", "ence"]


def entries(block):
    for item in block.split():
        word, rate = item.rsplit(":", 1)
        yield word, float(rate)


def ing(stem):
    if stem.endswith("ie"):
        return stem[:-2] + "ying"
    if stem.endswith("e") and not stem.endswith("ee"):
        return stem[:-1] + "ing"
    return stem + "ing"


def past(stem):
    if stem.endswith("e"):
        return stem + "d"
    if stem.endswith("y") and stem[-2:-1] not in "aeiou":
        return stem[:-1] + "ied"
    return stem + "ed"


def plural(stem):
    if stem.endswith(("s", "x", "ch", "sh")):
        return stem + "es"
    if stem.endswith("y") and stem[-2:-1] not in "aeiou":
        return stem[:-1] + "ies"
    return stem + "s"


def made_up_words(rng, count, taken):
    words = []
    while len(words) < count:
        r = rng.random()
        syllables = 1 if r < 0.4 else 2 if r < 0.85 else 3 if r < 0.98 else 4
        word = "".join(ONSETS[int(rng.random() * len(ONSETS))] +
                       VOWELS[int(rng.random() * len(VOWELS))] +
                       CODAS[int(rng.random() * len(CODAS))] for _ in range(syllables))
        word += ENDINGS[int(rng.random() * len(ENDINGS))]
        if 2 <= len(word) <= 17 and word not in taken:
            taken.add(word)
            if rng.random() < NAME_SHARE:
                word = word.capitalize()
            words.append(word)
    # Short words are the common ones, in English as in every language: rank them roughly by
    # length, with some shuffle.
    keys = [len(w) + rng.random() * 6 for w in words]
    return [w for _, w in sorted(zip(keys, words))]


class Model:
    """The vocabulary with its cumulative weights; kinds[i] says what words[i] is."""

    def __init__(self):
        rng = random.Random(20261224)
        listed = collections.OrderedDict()
        kinds = {}

        def add(block, kind):
            for word, rate in entries(block):
                if rate > 0 and word not in listed:
                    listed[word] = rate
                    kinds[word] = kind

        add(FUNCTION, "function")
        add(CONTRACTIONS, "function")
        add(VERBS, "verb")
        add(PAST, "function")
        add(ING, "function")
        add(NOUNS, "noun")
        add(ADJECTIVES, "adjective")
        add(ADVERBS, "function")
        add(NAMES, "name")
        taken = {w.lower() for w in listed}
        # The tail: forms derived from the listed words, most common stems first, then made-up
        # words. Its weights go on from the listed words' as 1 / rank.
        derived = []
        for word in sorted(listed, key=lambda w: -listed[w]):
            kind = kinds[word]
            if kind == "verb":
                forms = [plural(word), past(word), ing(word)]
            elif kind == "noun":
                forms = [plural(word)]
            elif kind == "adjective":
                forms = [word + "ly", word + "ness", word + "er", "un" + word]
            else:
                forms = []
            for f in forms:
                if f not in taken:
                    taken.add(f)
                    derived.append(f)
        tail = derived + made_up_words(rng, TAIL_SIZE - len(derived), taken)
        # The listed words keep their rates; the tail takes the rest of the million.
        listed_total = sum(listed.values())
        first_rank = len(listed) + 1
        harmonic = [1.0 / (first_rank + i) for i in range(len(tail))]
        scale = (1e6 - listed_total) / sum(harmonic)
        self.words = list(listed) + tail
        self.kinds = [kinds[w] for w in listed] + ["name" if w[0].isupper() else "tail"
                                                   for w in tail]
        weights = list(listed.values()) + [h * scale for h in harmonic]
        self.cumulative = []
        total = 0.0
        for w in weights:
            total += w
            self.cumulative.append(total)
        self.first_tail = len(listed)
        self.names = [w for w, k in zip(self.words, self.kinds) if k == "name"][:400]
        abbreviation_total = sum(n for _, n, _ in ABBREVIATIONS)
        self.abbreviation_rate = abbreviation_total / 1e6
        self.abbreviation_cumulative = []
        total = 0
        for _, n, _ in ABBREVIATIONS:
            total += n
            self.abbreviation_cumulative.append(total)


def erlang(rng, mean, shape):
    return sum(-math.log(1.0 - rng.random()) for _ in range(shape)) * mean / shape


def number(rng):
    r = rng.random()
    if r < 0.35:
        return str(1 + int(rng.random() * 99))
    if r < 0.65:
        return str(1800 + int(rng.random() * 225))
    if r < 0.85:
        return "%d.%d" % (int(rng.random() * 100), int(rng.random() * 10))
    return "%d,%03d" % (1 + int(rng.random() * 99), int(rng.random() * 1000))


class Writer:
    """Draws the tokens of one text and lays them out in lines and paragraphs."""

    def __init__(self, model, seed):
        self.model = model
        self.rng = random.Random(seed)
        rng = self.rng
        # The text's topic: tail words spread evenly on a log scale of rank.
        low, high = model.first_tail + TOPIC_FROM, len(model.words)
        self.topic = [model.words[low + int(math.exp(rng.random() * math.log(high - low))) - 1]
                      for _ in range(TOPIC_SIZE)]
        self.topic_cumulative = []
        total = 0.0
        for i in range(TOPIC_SIZE):
            total += 1.0 / (i + 1)
            self.topic_cumulative.append(total)
        self.batch = []

    def draw(self):
        """One word of running text and its kind."""
        if not self.batch:
            m, rng = self.model, self.rng
            n = 4096
            picks = rng.choices(range(len(m.words)), cum_weights=m.cumulative, k=n)
            topic = rng.choices(self.topic, cum_weights=self.topic_cumulative, k=n)
            batch = []
            for i, t in zip(picks, topic):
                if i >= m.first_tail and rng.random() < TOPIC_RATE:
                    batch.append((t, "name" if t[0].isupper() else "tail"))
                else:
                    batch.append((m.words[i], m.kinds[i]))
            batch.reverse()
            self.batch = batch
        return self.batch.pop()

    def sentence(self):
        rng, m = self.rng, self.model
        length = min(120, max(3, int(erlang(rng, SENTENCE_MEAN, SENTENCE_SHAPE) + 0.5)))
        tokens = []
        while len(tokens) < length:
            r = rng.random()
            if r < NUMBER_RATE:
                tokens.append(number(rng))
                continue
            if r < NUMBER_RATE + m.abbreviation_rate:
                i = bisect.bisect_right(m.abbreviation_cumulative,
                                        rng.random() * m.abbreviation_cumulative[-1])
                text, _, follower = ABBREVIATIONS[i]
                tokens.append(text)
                if follower == "name":
                    tokens.append(m.names[int(rng.random() * len(m.names))])
                continue
            word, kind = self.draw()
            if kind in ("noun", "name", "tail") and rng.random() < POSSESSIVE_RATE:
                word += "'s"
            elif kind != "function" and rng.random() < HYPHEN_RATE:
                other, _ = self.draw()
                word += "-" + other
            tokens.append(word)
        first = tokens[0]
        tokens[0] = first[:1].upper() + first[1:]
        for i in range(len(tokens) - 1):
            r = rng.random()
            if r < COMMA_RATE:
                tokens[i] += ","
            elif r < COMMA_RATE + SEMICOLON_RATE:
                tokens[i] += ";"
            elif r < COMMA_RATE + SEMICOLON_RATE + COLON_RATE:
                tokens[i] += ":"
            elif r < COMMA_RATE + SEMICOLON_RATE + COLON_RATE + DASH_RATE:
                tokens[i] += " --"
        r = rng.random()
        if tokens[-1].endswith("."):       # an abbreviation closes it
            end = ""
        elif r < QUESTION_RATE:
            end = "?"
        elif r < QUESTION_RATE + EXCLAMATION_RATE:
            end = "!"
        else:
            end = "."
        tokens[-1] += end
        if rng.random() < QUOTE_RATE:
            tokens[0] = '"' + tokens[0]
            tokens[-1] += '"'
        return " ".join(tokens)

    def text(self, size):
        rng = self.rng
        out = []
        written = 0
        while written < size:
            sentences = max(1, int(erlang(rng, PARAGRAPH_MEAN, 2) + 0.5))
            words = " ".join(self.sentence() for _ in range(sentences)).split(" ")
            line, width = [], 0
            for w in words:
                if line and width + 1 + len(w) > LINE_WIDTH:
                    out.append(" ".join(line) + "\n")
                    written += len(out[-1])
                    line, width = [], 0
                width += len(w) + (1 if line else 0)
                line.append(w)
            out.append(" ".join(line) + "\n\n")
            written += len(out[-1])
        return "".join(out).encode("ascii")[:size]


_MODEL = None


def model():
    """The vocabulary, built once per process (a pool forked after the first call shares it)."""
    global _MODEL
    if _MODEL is None:
        _MODEL = Model()
    return _MODEL


def write_text(path, size, seed):
    with open(path, "wb") as f:
        f.write(Writer(model(), seed).text(size))


# MIRDAN's stop words: they never enter an index, so the search words are chosen among the rest.
STOP_WORDS = set("""
A ABOVE AFTER ALL ALSO ALTHOUGH AM ARE AMONG AN AS AT AND BE BECAUSE BEEN BEFORE BESIDE BUT BY
COULD DOWN FEW FOR FROM HAD HIS HER HIM HOWEVER I IN IF IT IS INTO LITTLE MANY MAY MUCH MUST
MOST NO NOR NOT OF ONLY ON OR ONCE OUR OUT OFTEN SEEM SEEMS SO SOME SUCH SINCE THAT THAN THE
THEIR THEN THEM THERE THEREFORE THESE THIS THOSE THROUGH THUS TO TOO UPON UNTIL VERY WAS WE
WHAT WHEN WHICH WHILE WHO WITH WITHOUT WOULD WHERE YOU YOUR
""".split())
LONGEST_WORD = 19     # a word-list entry holds 19 characters


def word_counts(paths):
    counts = collections.Counter()
    for p in paths:
        with open(p, "rb") as f:
            counts.update(w.upper() for w in re.findall(rb"[A-Za-z]+", f.read()))
    return {w.decode(): n for w, n in counts.items()
            if w.decode() not in STOP_WORDS and len(w) <= LONGEST_WORD}


def shuffled(word):
    """An order of words that is not the alphabet's, so that ties in count do not all go to
    words that begin with A."""
    return hashlib.sha256(word.encode()).hexdigest()


def choose_words(count, paths):
    """count words from the most common one down to words that occur once, their counts spread
    evenly on a log scale; at least one of one letter and two of two letters among them."""
    counts = word_counts(paths)
    ranked = sorted(counts, key=lambda w: (-counts[w], w))
    top = counts[ranked[0]]
    chosen = []
    for i in range(count):
        target = math.log(top) * (1.0 - i / max(1, count - 1))
        best = min((w for w in ranked if w not in chosen),
                   key=lambda w: (abs(math.log(counts[w]) - target), shuffled(w)))
        chosen.append(best)
    for length, wanted in ((1, 1), (2, 2)):
        while sum(1 for w in chosen if len(w) == length) < wanted:
            short = [w for w in ranked if len(w) == length and w not in chosen]
            if not short:
                break
            word = short[0]
            # It takes the place of the chosen word nearest to it in count that is longer.
            slot = min((i for i, w in enumerate(chosen) if len(w) > 2 and i > 0),
                       key=lambda i: (abs(math.log(counts[chosen[i]]) -
                                          math.log(counts[word])), i))
            chosen[slot] = word
    chosen.sort(key=lambda w: (-counts[w], w))
    return [(w.lower(), counts[w]) for w in chosen]


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    t = sub.add_parser("text")
    t.add_argument("out")
    t.add_argument("--size", type=int, required=True)
    t.add_argument("--seed", type=int, default=1)
    w = sub.add_parser("words")
    w.add_argument("out")
    w.add_argument("texts", nargs="+")
    w.add_argument("--count", type=int, default=30)
    a = ap.parse_args()
    if a.cmd == "text":
        write_text(a.out, a.size, a.seed)
    else:
        with open(a.out, "w") as f:
            f.write("".join(w + "\n" for w, _ in choose_words(a.count, a.texts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
