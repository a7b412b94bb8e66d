// Word lists and the line maker of the generated game text.
#include "text.h"

#include <stdio.h>
#include <string.h>

// clang-format off
static const char* const kEnglish[] = {
    "the", "fleet", "harbor", "sails", "at", "dawn", "enemy", "ships", "near", "coast", "your", "admiral",
    "orders", "attack", "defend", "port", "supply", "convoy", "storm", "reaches", "island", "trade",
    "route", "gold", "cannon", "crew", "captain", "must", "hold", "line", "before", "night", "sea",
    "lanes", "are", "open", "to", "of", "and", "with", "map", "turn", "victory", "retreat", "scout"};
// Same length and order as kEnglish, with five words changed, so equal draws pick matching words
// from both lists.
static const char* const kUk[] = {
    "the", "fleet", "harbour", "sails", "at", "dawn", "enemy", "ships", "near", "coast", "your", "admiral",
    "orders", "attack", "defend", "port", "supply", "convoy", "storm", "reaches", "island", "trade",
    "route", "gold", "cannon", "crew", "captain", "must", "hold", "line", "before", "nightfall", "sea",
    "lanes", "are", "open", "to", "of", "and", "with", "chart", "turn", "victory", "withdraw", "colours"};
// This list and those below are kept to plain ASCII with accents dropped. One character is
// therefore one byte, which MakeLine relies on when it measures a line and raises its first
// letter.
static const char* const kSwedish[] = {
    "flottan", "hamnen", "seglar", "vid", "gryning", "fiendens", "skepp", "kusten", "din", "amiral",
    "order", "anfall", "forsvara", "hamn", "konvoj", "storm", "on", "handel", "guld", "kanon",
    "besattning", "kapten", "maste", "halla", "linjen", "innan", "natten", "havet", "och", "med",
    "kartan", "drag", "seger", "retratt", "spana", "till", "av", "nara"};
static const char* const kDutch[] = {
    "de", "vloot", "haven", "zeilt", "bij", "dageraad", "vijandelijke", "schepen", "kust", "uw",
    "admiraal", "bevelen", "aanval", "verdedig", "konvooi", "storm", "eiland", "handel", "goud",
    "kanon", "bemanning", "kapitein", "moet", "houden", "linie", "voor", "nacht", "zee", "en", "met",
    "kaart", "beurt", "overwinning", "terugtocht", "verkennen", "naar", "van", "het"};
static const char* const kItalian[] = {
    "la", "flotta", "porto", "salpa", "all'alba", "navi", "nemiche", "vicino", "costa", "il", "tuo",
    "ammiraglio", "ordina", "attacco", "difendi", "convoglio", "tempesta", "isola", "commercio", "oro",
    "cannone", "equipaggio", "capitano", "deve", "tenere", "linea", "prima", "notte", "mare", "e",
    "con", "mappa", "turno", "vittoria", "ritirata", "esplora", "di", "verso"};
static const char* const kSpanish[] = {
    "la", "flota", "puerto", "zarpa", "al", "amanecer", "barcos", "enemigos", "cerca", "costa", "tu",
    "almirante", "ordena", "ataque", "defiende", "convoy", "tormenta", "isla", "comercio", "oro",
    "canon", "tripulacion", "capitan", "debe", "mantener", "linea", "antes", "noche", "mar", "y",
    "con", "mapa", "turno", "victoria", "retirada", "explora", "de", "hacia"};
static const char* const kFrench[] = {
    "la", "flotte", "port", "appareille", "a", "l'aube", "navires", "ennemis", "pres", "cote", "votre",
    "amiral", "ordonne", "attaque", "defendez", "convoi", "tempete", "ile", "commerce", "or", "canon",
    "equipage", "capitaine", "doit", "tenir", "ligne", "avant", "nuit", "mer", "et", "avec", "carte",
    "tour", "victoire", "retraite", "eclaireur", "de", "vers", "le"};
// Nouns already start with a capital here; MakeLine leaves such a first word as it is.
static const char* const kGerman[] = {
    "die", "Flotte", "Hafen", "segelt", "bei", "Morgengrauen", "feindliche", "Schiffe", "nahe", "Kuste",
    "Ihr", "Admiral", "befiehlt", "Angriff", "verteidigen", "Geleitzug", "Sturm", "Insel", "Handel",
    "Gold", "Kanone", "Besatzung", "Kapitan", "muss", "halten", "Linie", "vor", "Nacht", "Meer", "und",
    "mit", "Karte", "Zug", "Sieg", "Ruckzug", "erkunden", "der", "nach"};

// Gives two initialisers at once, the words and count of a WordList. It needs the array itself,
// since sizeof on a pointer would give a wrong count.
#define WORDS(list) list, sizeof list / sizeof list[0]

// English has to stay first, because FindWordList falls back to entry 0.
const WordList kWordLists[] = {
    {"English", WORDS(kEnglish)}, {"UK", WORDS(kUk)},         {"Swedish", WORDS(kSwedish)},
    {"Dutch", WORDS(kDutch)},     {"Italian", WORDS(kItalian)}, {"Spanish", WORDS(kSpanish)},
    {"French", WORDS(kFrench)},   {"German", WORDS(kGerman)},
};
// clang-format on

const unsigned kWordListCount = sizeof kWordLists / sizeof kWordLists[0];

// The comparison is exact, so "swedish" in lower case gets the English list. The result is never
// null, and callers use it without a test.
const WordList* FindWordList(const char* language)
{
    for (unsigned i = 0; i < kWordListCount; i++)
        if (strcmp(kWordLists[i].language, language) == 0)
            return &kWordLists[i];
    return &kWordLists[0];
}

// One line of at most 255 characters and its CR LF into line; returns its length.
static unsigned MakeLine(Random* random, const WordList* list, const char* keyPrefix, unsigned number, char* line)
{
    // The number is padded to at least four digits, as in "IDS_0001="; from 10000 on the key just
    // grows. The prefix has to be short, because the returned length is used as the place where
    // the sentence starts.
    unsigned length = (unsigned)snprintf(line, 256, "%s_%04u=", keyPrefix, number);
    // Asks for 4 to 15 words; the length test below may end the sentence sooner.
    unsigned words = 4 + RandomBelow(random, 12);
    for (unsigned i = 0; i < words; i++) {
        // Now and then a number, as counts of ships, gold and turns stand in the game's sentences.
        char number[16];
        // The word is drawn even when a number then replaces it, so changing the order of these
        // draws changes all text generated after it.
        const char* word = list->words[RandomBelow(random, list->count)];
        // The first word is never a number, so a sentence opens with a word; later places become
        // one about once in six.
        if (i > 0 && RandomBelow(random, 6) == 0) {
            snprintf(number, sizeof number, "%u", RandomBelow(random, 5000));
            word = number;
        }
        // The 4 stands for the space, the end mark, CR and LF. At length 240 a word of 9
        // characters still fits, as 240 + 9 + 4 is 253, while one of 10 ends the sentence. The
        // finished line thus stays within the 256-byte buffer.
        if (length + strlen(word) + 4 > 253)
            break;
        // Points at the word's first letter, past the space that precedes every word but the
        // first.
        unsigned start = length + (i ? 1 : 0);
        length += (unsigned)snprintf(line + length, 256 - length, i ? " %s" : "%s", word);
        if (i == 0 && line[start] >= 'a' && line[start] <= 'z')
            line[start] = (char)(line[start] - 'a' + 'A');
    }
    // From here the end mark overwrites the zero that snprintf left, and no new one is written.
    // The result is not a C string, so the caller must go by the returned length.
    line[length++] = RandomBelow(random, 5) == 0 ? '!' : '.';
    line[length++] = '\r';
    line[length++] = '\n';
    return length;
}

void PutTextLines(Bytes* bytes, Random* random, const WordList* list, const char* keyPrefix)
{
    char line[256];
    // Numbering restarts with each call, so every text block of PutProgramFiller begins again at
    // IDS_0001.
    unsigned number = 1;
    while (BytesLeft(bytes) > 0) {
        unsigned length = MakeLine(random, list, keyPrefix, number++, line);
        uint32_t left = BytesLeft(bytes);
        // A line of 60 bytes with 25 left keeps its first 23 and gets a new CR LF in the last two.
        // The pair needs two bytes, which is why a single byte left skips this step.
        if (length > left && left >= 2) {
            // Cut the last line to what fits and still close it.
            line[left - 2] = '\r';
            line[left - 1] = '\n';
            length = left;
        }
        PutBlock(bytes, line, length);
    }
}
