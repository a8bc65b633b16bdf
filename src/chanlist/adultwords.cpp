/*
 * Holds the built-in list of adult words and a matcher that looks for any of them inside a text.
 * The list is built once on first use and then shared. The matcher buckets words by their first
 * character code. At each text position it compares the folded text against every word in that
 * position's bucket. Matching is by substring, so a word also hits inside longer words.
 */
#include "chanlist/adultwords.h"

namespace zephlin {

namespace {
QStringList buildWords() {
    // "anal " keeps its blank so that "analysis" and the like pass.
    static const char* const words[] = {
        "pics",     "jpg",        "gif",        "avi",        "fserv",    "anal ",     "jpeg",
        "mpg",      "mpeg",       "wmv",        "xdcc",       "warez",    "vids",      "pix",
        "porn",     "pr0n",       "p0rn",       "xxx",        "sex",      "s3x",       "nude",
        "naked",    "nsfw",       "erotic",     "adult",      "hentai",   "fetish",    "bdsm",
        "bondage",  "kinky",      "horny",      "slut",       "whore",    "hooker",    "escort",
        "stripper", "striptease", "topless",    "boob",       "tits",     "titties",   "nipple",
        "pussy",    "cock",       "dick",       "penis",      "vagina",   "orgy",      "gangbang",
        "blowjob",  "cumshot",    "milf",       "lesbo",      "shemale",  "incest",    "rape",
        "pedo",     "lolita",     "preteen",    "hardcore",   "softcore", "playboy",   "penthouse",
        "hustler",  "masturb",    "wank",       "jerkoff",    "handjob",  "voyeur",    "upskirt",
        "panties",  "lingerie",   "thong",      "spank",      "cybersex", "camgirl",   "webcam",
        "swinger",  "threesome",  "dildo",      "vibrator",   "sperm",    "orgasm",    "fuck",
        "fuk",      "phuck",      "suck",       "booty",      "babes",    "bitch",     "hooters",
        "bukkake",  "creampie",   "deepthroat", "facial",     "footjob",  "gloryhole", "hotwife",
        "cuckold",  "dominatrix", "femdom",     "submissive", "slave",    "spanking",  "peepshow",
        "pinup",    "centerfold", "nudist",     "naturist",   "sexcam",   "livecam",   "chatsex",
        "phonesex", "onlyfans",   "stripclub",  "lapdance",   "brothel",  "bimbo",     "busty",
        "bigtit",   "fisting",    "rimjob",     "bangbros",   "xvideos",  "xhamster",
    };
    QStringList list;
    for (const char* word : words)
        list << QString::fromLatin1(word);
    return list;
}

inline ushort foldAscii(ushort c) {
    // Only A to Z are folded; every other character, accented ones included, compares as it is.
    return (c >= 'A' && c <= 'Z') ? ushort(c + ('a' - 'A')) : c;
}
} // namespace

const QStringList& adultWords() {
    // Built on the first call; later calls return the same list.
    static const QStringList words = buildWords();
    return words;
}

AdultWordMatcher::AdultWordMatcher(const QStringList& words) {
    for (const QString& word : words)
        if (!word.isEmpty() && word[0].unicode() < 128)
            m_byFirst[word[0].unicode()].push_back(word);
}

bool AdultWordMatcher::matches(QStringView text) const {
    const qsizetype size = text.size();
    const QChar* data = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const ushort first = foldAscii(data[i].unicode());
        // A character past ASCII cannot start any word.
        if (first >= 128) continue;
        for (const QString& word : m_byFirst[first]) {
            const qsizetype length = word.size();
            // Words longer than the rest of the text are skipped.
            if (length > size - i) continue;
            // Starts at 1 because the bucket already matched the first character.
            qsizetype k = 1;
            while (k < length && foldAscii(data[i + k].unicode()) == word[k].unicode())
                ++k;
            // E.g. "Analysis" against "anal ": the four letters match, then 'y' differs from the
            // blank, so k stops at 4 and there is no hit.
            if (k == length) return true;
        }
    }
    return false;
}

} // namespace zephlin
