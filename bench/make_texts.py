#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the benchmark texts into DIR, each exactly SIZE bytes of UTF-8 in
lines of a few sentences, the same every run:
  french.txt    French with its accents, apostrophes, guillemets and the
                no-break spaces before ; : ! ?
  corsican.txt  a translation's worth of Corsican
  small.txt     one short Corsican reply
"""
import random
import sys

FRENCH = [
    "Le village s’étend au pied de la montagne, entre les châtaigniers et la mer.",
    "À l’aube, les bergers descendent avec leurs troupeaux vers la plaine.",
    "« Où allez-vous si tôt ? » demanda la vieille femme depuis sa fenêtre.",
    "Il faut reconnaître que l’été fut long et que la sécheresse a tout brûlé.",
    "Les enfants jouaient près de la fontaine pendant que leurs mères parlaient.",
    "Nous étions déjà loin quand l’orage éclata au-dessus du col.",
    "Ce n’est pas la première fois qu’on voit un hiver aussi doux ; espérons le meilleur.",
    "La route côtière, étroite et sinueuse, mène jusqu’au phare abandonné.",
    "Voilà trois générations que cette famille cultive la vigne sur ces coteaux.",
    "Quelle joie de retrouver la maison après tant d’années passées à l’étranger !",
    "Le maire a décidé : la fête aura lieu sur la place, comme chaque année.",
    "Les pêcheurs reviennent au port, les filets chargés de rougets et de daurades.",
    "Au-delà des crêtes, on aperçoit parfois l’île d’Elbe par temps clair.",
    "Il déçut tout le monde en refusant de chanter la paghjella traditionnelle.",
    "Son cœur battait fort lorsqu’elle ouvrit la lettre venue de Marseille.",
    "Les élèves répètent leurs leçons à voix haute dans la cour de l’école.",
    "Où que tu ailles, n’oublie jamais la langue de ta grand-mère.",
    "Le boulanger prépare des canistrelli et des fiadone pour la fête du saint patron.",
    "On raconte qu’un trésor fut caché dans la tour génoise, au-dessus de la baie.",
    "Ça fait plaisir de voir la forêt reverdir après l’incendie de l’an dernier.",
]

CORSICAN = [
    "U paese si stende à u pede di a muntagna, trà i castagni è u mare.",
    "À l’alba, i pastori falanu cù e so rumate versu a piaghja.",
    "« Induve andate cusì prestu ? » dumandò a vechja da a so finestra.",
    "Ci vole à ricunnosce chì l’estate fù longa è chì a seccia hà brusgiatu tuttu.",
    "I zitelli ghjucavanu vicinu à a funtana mentre chì e so mamme parlavanu.",
    "Eramu dighjà luntanu quandu a timpesta scuppiò sopra à a bocca.",
    "Ùn hè micca a prima volta ch’omu vede un invernu cusì dolce ; speremu u megliu.",
    "A strada custiera, stretta è torta, porta sin’à u faru abbandunatu.",
    "Sò trè generazioni chì sta famiglia cultiveghja a vigna nant’à ste cullette.",
    "Chì gioia di ritruvà a casa dopu à tanti anni passati à l’esteru !",
    "U merre hà decisu : a festa si farà nant’à a piazza, cum’è ogni annu.",
    "I piscadori tornanu in portu, e reti carche di trigliole è d’orate.",
    "Al di là di e creste, si vede calchì volta l’isula d’Elba cù u tempu chjaru.",
    "Ellu dilusò à tutti ricusendu di cantà a paghjella tradiziunale.",
]

NO_BREAK_BEFORE = ";:!?"


def with_no_break_spaces(sentence):
    # French sets ; : ! ? off with a no-break space.
    for mark in NO_BREAK_BEFORE:
        sentence = sentence.replace(" " + mark, "\u00a0" + mark)
    return sentence.replace("« ", "«\u00a0").replace(" »", "\u00a0»")


def text_of(sentences, size, seed):
    rng = random.Random(seed)
    lines, total = [], 0
    while total < size:
        line = " ".join(rng.choice(sentences) for _ in range(rng.randint(2, 8))) + "\n"
        lines.append(line)
        total += len(line.encode("utf-8"))
    data = "".join(lines).encode("utf-8")[:size]
    # Cut back to a whole character and end the text with a line end, then
    # pad with spaces to the exact size.
    data = data[: size - 1].decode("utf-8", errors="ignore").encode("utf-8")
    data = data.rstrip(b"\n") + b"\n"
    return data[:-1] + b" " * (size - len(data)) + b"\n"


def main():
    folder, size = sys.argv[1], int(sys.argv[2])
    french = [with_no_break_spaces(s) for s in FRENCH]
    with open(folder + "/french.txt", "wb") as file:
        file.write(text_of(french, size, 1))
    with open(folder + "/corsican.txt", "wb") as file:
        file.write(text_of(CORSICAN, size, 2))
    with open(folder + "/small.txt", "wb") as file:
        file.write("U paese si stende à u pede di a muntagna.".encode("utf-8"))


if __name__ == "__main__":
    main()
