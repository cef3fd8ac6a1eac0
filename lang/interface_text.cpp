// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/interface_text.h"

#include "velunio_version.h"

#include <QtGlobal>

#include <algorithm>

namespace velunio {
namespace {

// The About page shows "about text" directly followed by "disclaimer": the two
// line feeds that close the one and the two that open the other leave three
// empty lines between the acknowledgements and the disclaimer heading.

constexpr std::string_view kAboutFre = //
    "\n\n"
    "© 2024–2026 les auteurs de Velunio\n\n"
    "Version " VELUNIO_VERSION "\n\n"
    "Tous droits réservés.\n\n"
    "Remerciements\n\n"
    "Icônes tirées d'Oxygen, jeu d'icônes libre de KDE (licence LGPL-3.0-or-later).\n"
    "Icônes tirées de Breeze, jeu d'icônes libre de KDE (licence LGPL-3.0-or-later).\n\n";

// Adjacent literals join into one text at compile time, so VELUNIO_VERSION has to be a macro that
// expands to a string literal; a number or a variable would not compile here. The view takes its
// length by scanning to the first NUL, so a NUL inside the version would cut off the rest of the
// page. Each double line feed leaves one empty line between blocks, while the single one after the
// first icon line keeps the two credits together. The text fills column 1 of the "about text" row,
// which is index 1, CIS, of lsInterfaceLanguage.
constexpr std::string_view kAboutCis = //
    "\n\n"
    "© 2024–2026 l'autori di Velunio\n\n"
    "Versione " VELUNIO_VERSION "\n\n"
    "Tutti i diritti riservati.\n\n"
    "Ringraziamenti\n\n"
    "Icone pigliate da Oxygen, un inseme d'icone liberu di KDE (licenza LGPL-3.0-or-later).\n"
    "Icone pigliate da Breeze, un inseme d'icone liberu di KDE (licenza LGPL-3.0-or-later).\n\n";

// Sartinesu and Taravesu share this one.
constexpr std::string_view kAboutSouthern = //
    "\n\n"
    "© 2024–2026 l'autori di Velunio\n\n"
    "Virsioni " VELUNIO_VERSION "\n\n"
    "Tutti i diritti risarvati.\n\n"
    "Ringraziamenti\n\n"
    "Iconi pigliati da Oxygen, un insemi d'iconi liberu di KDE (licenza LGPL-3.0-or-later).\n"
    "Iconi pigliati da Breeze, un insemi d'iconi liberu di KDE (licenza LGPL-3.0-or-later).\n\n";

constexpr std::string_view kAboutIta = //
    "\n\n"
    "© 2024–2026 gli autori di Velunio\n\n"
    "Versione " VELUNIO_VERSION "\n\n"
    "Tutti i diritti riservati.\n\n"
    "Ringraziamenti\n\n"
    "Icone tratte da Oxygen, set di icone open source di KDE (licenza LGPL-3.0-or-later).\n"
    "Icone tratte da Breeze, set di icone open source di KDE (licenza LGPL-3.0-or-later).\n\n";

// Fills column 5 of the "about text" row. It has no heading over the credits: they follow "All
// rights reserved." after one empty line, where the four other about texts put a heading in
// between. Code that looks for the credits by counting blocks would therefore find them fourth
// here and fifth elsewhere. The years, the icon set names and the licence name are written out in
// each of the five about texts, so a change to one of them has to be repeated in all five; only
// the version comes from a shared macro.
constexpr std::string_view kAboutEng = //
    "\n\n"
    "Copyright © 2024–2026 the Velunio authors\n\n"
    "Version " VELUNIO_VERSION "\n\n"
    "All rights reserved.\n\n"
    "Icons from Oxygen, an open-source icon set by KDE, licensed under LGPL-3.0-or-later.\n"
    "Icons from Breeze, an open-source icon set by KDE, licensed under LGPL-3.0-or-later.\n\n";

// The space that ends a piece belongs to the text, because joined literals get nothing between
// them: without the one after "Aucune" the page would read "Aucunegarantie". A single line feed
// after the heading keeps it directly above its paragraph. The paragraph holds no line feed before
// its end, so the breaks between the literals here do not show, and wrapping is left to whatever
// displays the text. It fills column 0 of the "disclaimer" row.
constexpr std::string_view kDisclaimerFre = //
    "\n\n"
    "Clause de non-responsabilité:\n"
    "Les traductions produites par l'application Velunio sont fournies telles quelles. Aucune "
    "garantie d'aucune sorte, expresse ou implicite, n'est donnée quant à la fiabilité ou à "
    "l'exactitude de toute traduction de la langue source vers la langue cible. L'auteur ne "
    "saurait être tenu pour responsable envers l'utilisateur final de toute réclamation, perte, "
    "dommage, coût ou dépense, y compris les frais de justice, découlant de l'utilisation du "
    "traducteur.\n\n";

// The same text stands in all three Corsican columns.
constexpr std::string_view kDisclaimerCorsican = //
    "\n\n"
    "Clausa di nonrispunsabilità:\n"
    "E traduzzioni fatte da l'applicazione Velunio sò furnite cusì cum'elle sò. Ùn hè data "
    "nisuna garanzia di nisuna sorte, espressa o implicita, in quant'à l'affidabilità o "
    "l'esattezza di ogni traduzzione da a lingua di fonte à a lingua di destinazione. L'autore ùn "
    "pò esse tenutu rispunsevule versu l'utilizatore finale di nisuna rivendicazione, perdita, "
    "dannu, costu o spesa, spese di ghjustizia cumprese, per via di l'usu di u traduttore.\n\n";

// Unlike the others, the Italian disclaimer closes the About page without a
// line feed.
constexpr std::string_view kDisclaimerIta = //
    "\n\n"
    "Esclusione di responsabilità:\n"
    "Le traduzioni prodotte dall'applicazione Velunio sono fornite così come sono. Non viene data "
    "alcuna garanzia di alcun tipo, espressa o implicita, in merito all'affidabilità o "
    "all'esattezza di qualsiasi traduzione dalla lingua sorgente alla lingua di destinazione. "
    "L'autore non potrà essere ritenuto responsabile nei confronti dell'utente finale per alcun "
    "reclamo, perdita, danno, costo o spesa, comprese le spese legali, derivanti dall'uso del "
    "traduttore.";

// Fills column 5 of the "disclaimer" row. It closes with two line feeds where the Italian text in
// the column before it has none, so code that appends to a disclaimer, or compares the ends of
// two, meets both forms. The French, Corsican and Italian texts make the same statement: provided
// as is, no warranty of reliability or accuracy, no liability for claims, losses, damage, costs or
// legal costs. A change to what is excluded here has to be carried into those three as well, or
// the terms differ with the interface language.
constexpr std::string_view kDisclaimerEng = //
    "\n\n"
    "Disclaimer:\n"
    "Translations produced by the Velunio application are provided as is. No warranty of any "
    "kind, express or implied, is given as to the reliability or accuracy of any translation "
    "from the source language into the target language. The author shall not be liable to the "
    "end user for any claim, loss, damage, cost or expense, including legal costs, arising from "
    "the use of the translator.\n\n";

// Each help entry is headed by the control's name as the window shows it; a
// colon inside that name becomes a comma, so that the heading's colon is the
// only one. French puts a no-break space before the colon.

constexpr std::string_view kHelpFre = //
    "\n"
    "Initialiser\u00a0: Recharge les préférences enregistrées (langue cible, mode d'écriture, "
    "langue de l'interface et clé d'API) et les applique à la fenêtre. Vide aussi le texte source "
    "et la traduction.\n\n"
    "Copier vers source\u00a0: Remplace le texte source par le texte contenu dans le "
    "presse-papiers.\n\n"
    "Effacer source\u00a0: Vide la zone du texte source.\n\n"
    "Traduire\u00a0: Envoie le texte source au service de traduction Velunio, qui le traduit "
    "dans la variété corse choisie, et affiche le résultat dans la zone de traduction. La requête "
    "passe par la place de marché RapidAPI et utilise votre clé d'API enregistrée. En cas de "
    "refus du service, une ligne d'erreur indiquant le code d'état s'affiche à la place.\n\n"
    "Copier traduction\u00a0: Copie la traduction dans le presse-papiers.\n\n"
    "Effacer traduction\u00a0: Vide la zone de traduction.\n\n"
    "Agrandir police caractères\u00a0: Augmente d'un point la taille des caractères dans les "
    "deux zones de texte.\n\n"
    "Réduire police caractères\u00a0: Diminue d'un point la taille des caractères dans les deux "
    "zones de texte.\n\n"
    "Langage-source\u00a0: Le français est la seule langue source.\n\n"
    "Langage-destination\u00a0: Permet de choisir la variété corse de la traduction parmi le "
    "cismuntincu, le sartinesu et le taravesu.\n\n"
    "Mode d'écriture\u00a0: Permet de choisir comment s'écrivent un verbe et le pronom qui lui "
    "est attaché. L'écriture séparée donne manghjà lu, manghjà la, manghjà li, manghjà li, "
    "manghjà ni, manghjendu ni, manghjatu lu. L'écriture liée donne manghjallu, manghjalla, "
    "manghjalli, manghjalli, manghjanni, manghjenduni, manghjatulu.\n\n"
    "Langue de l'interface\u00a0: Permet de choisir la langue des textes de la fenêtre parmi le "
    "français, le cismuntincu, le sartinesu, le taravesu, l'italien et l'anglais. Le changement "
    "est immédiat. Pour le conserver au prochain démarrage, cliquez sur Sauvegarder "
    "préférences.\n\n"
    "Sauvegarder préférences\u00a0: Enregistre la langue cible, le mode d'écriture et la langue "
    "de l'interface choisis, ainsi que la clé d'API, pour les retrouver au prochain "
    "démarrage.\n\n"
    "Quitter\u00a0: Ferme Velunio sans rien enregistrer.";

// The headings repeat by hand the labels in column 1 of kRows, and nothing checks that they agree:
// a new label in the "paste to source" row needs the same change to "Cupià in fonte" here.
// "Tipugrafia: più maiore" in the table is "Tipugrafia, più maiore" as a heading. Sentences depend
// on labels too: the interface language entry quotes "Arrigistrà e preferenze", and the writing
// mode entry uses "staccata" and "ligata", the words of the "separate" and "linked" rows. One line
// feed opens the text, two part the entries, and the last entry ends without any.
constexpr std::string_view kHelpCis = //
    "\n"
    "Inizializà: Rimette in a finestra e preferenze arrigistrate (lingua di destinazione, modu "
    "di scrittura, lingua di l'interfaccia è chjave API). Caccia dinù u testu di fonte è a "
    "traduzzione.\n\n"
    "Cupià in fonte: Mette in fonte l'ultimu testu cupiatu, à u postu di quellu chì ci era.\n\n"
    "Cancellà a fonte: Caccia tuttu u testu di fonte.\n\n"
    "Traduce: Manda u testu di fonte à u serviziu di traduzzione Velunio, chì u traduce in a "
    "varietà corsa indicata, è mostra u risultatu in a zona di traduzzione. A dumanda passa per "
    "RapidAPI cù a vostra chjave API arrigistrata. S'è u serviziu ricusa a dumanda, si vede "
    "tandu una riga d'errore cù u codice di statu.\n\n"
    "Cupià a traduzzione: Copia a traduzzione, chì si pò tandu incullà in un altru "
    "prugramma.\n\n"
    "Cancellà a traduzzione: Caccia tuttu u testu di a traduzzione.\n\n"
    "Tipugrafia, più maiore: Aumenta d'un puntu a taglia di i caratteri di u testu di fonte è di "
    "a traduzzione.\n\n"
    "Tipugrafia, più minore: Cala d'un puntu a taglia di i caratteri di u testu di fonte è di a "
    "traduzzione.\n\n"
    "Lingua di fonte: L'unica lingua di fonte hè u francese.\n\n"
    "Lingua di destinazione: Dà a scelta di a varietà corsa di a traduzzione trà u cismuntincu, "
    "u sartinesu è u taravesu.\n\n"
    "Modu di scrittura: Dà a scelta di a scrittura di un verbu cù u so prunome attaccatu. A "
    "scrittura staccata dà manghjà lu, manghjà la, manghjà li, manghjà li, manghjà ni, manghjendu "
    "ni, manghjatu lu. A scrittura ligata dà manghjallu, manghjalla, manghjalli, manghjalli, "
    "manghjanni, manghjenduni, manghjatulu.\n\n"
    "Lingua di l'interfaccia: Dà a scelta di a lingua di i testi di a finestra trà u francese, u "
    "cismuntincu, u sartinesu, u taravesu, u talianu è l'inglese. U cambiamentu si vede subitu. "
    "U buttone Arrigistrà e preferenze u tene in memoria.\n\n"
    "Arrigistrà e preferenze: Arrigistra a lingua di destinazione, u modu di scrittura è a "
    "lingua di l'interfaccia di avà, inseme cù a chjave API, pè a prossima apertura.\n\n"
    "Esce: Ferma Velunio senza arrigistrà nunda.";

// Sartinesu and Taravesu speakers word a few things differently: "dinò" and
// "tandu" here, "ancu" and "allora" in Taravesu.
constexpr std::string_view kHelpSar = //
    "\n"
    "Inizializà: Rimetti in a finestra i prifarenzi arrighjistrati (lingua di distinazioni, modu "
    "di scrittura, lingua di l'intarfaccia è chjavi API). Caccia dinò u testu di fonti è a "
    "traduzzioni.\n\n"
    "Cupià in fonti: Metti in fonti l'ultimu testu cupiatu, à u postu di quiddu chì ci era.\n\n"
    "Canciddà a fonti: Caccia tuttu u testu di fonti.\n\n"
    "Traducia: Manda u testu di fonti à u sarviziu di traduzzioni Velunio, chì u traduci in a "
    "varietà corsa indicata, è mostra u risultatu in a zona di traduzzioni. A dumanda passa per "
    "RapidAPI cù a vostra chjavi API arrighjistrata. S'è u sarviziu ricusa a dumanda, si vedi "
    "tandu una riga d'errori cù u codici di statu.\n\n"
    "Cupià a traduzzioni: Copia a traduzzioni, chì si pò tandu incullà in un altru "
    "prugramma.\n\n"
    "Canciddà a traduzzioni: Caccia tuttu u testu di a traduzzioni.\n\n"
    "Tipugrafia, più maiori: Aumenta d'un puntu a taglia di i caratteri di u testu di fonti è di "
    "a traduzzioni.\n\n"
    "Tipugrafia, più minori: Cala d'un puntu a taglia di i caratteri di u testu di fonti è di a "
    "traduzzioni.\n\n"
    "Lingua di fonti: L'unica lingua di fonti hè u francesi.\n\n"
    "Lingua di distinazioni: Dà a scelta di a varietà corsa di a traduzzioni trà u cismuntincu, "
    "u sartinesu è u taravesu.\n\n"
    "Modu di scrittura: Dà a scelta di a scrittura di un verbu cù u so prunomi attaccatu. A "
    "scrittura staccata dà manghjà lu, manghjà la, manghjà li, manghjà li, manghjà ni, manghjendu "
    "ni, manghjatu lu. A scrittura liata dà manghjallu, manghjalla, manghjalli, manghjalli, "
    "manghjanni, manghjenduni, manghjatulu.\n\n"
    "Lingua di l'intarfaccia: Dà a scelta di a lingua di i testi di a finestra trà u francesi, u "
    "cismuntincu, u sartinesu, u taravesu, u talianu è l'inglesi. U cambiamentu si vedi subitu. "
    "U buttoni Arrighjistrà i prifarenzi u teni in memoria.\n\n"
    "Arrighjistrà i prifarenzi: Arrighjistra a lingua di distinazioni, u modu di scrittura è a "
    "lingua di l'intarfaccia di avà, insemi cù a chjavi API, pè a prossima apertura.\n\n"
    "Escia: Ferma Velunio senza arrighjistrà nunda.";

// Differs from kHelpSar in three places: the first entry, where the source text and translation
// are emptied, the error line under "Traducia", and the pasting of a copied translation. Any other
// edit belongs in both texts. "help text" is the only row of kRows whose Sartinesu and Taravesu
// columns differ; the labels are the same in both, so the headings here are those of kHelpSar, and
// a changed label in columns 2 and 3 has to be followed in both help texts.
constexpr std::string_view kHelpTar = //
    "\n"
    "Inizializà: Rimetti in a finestra i prifarenzi arrighjistrati (lingua di distinazioni, modu "
    "di scrittura, lingua di l'intarfaccia è chjavi API). Caccia ancu u testu di fonti è a "
    "traduzzioni.\n\n"
    "Cupià in fonti: Metti in fonti l'ultimu testu cupiatu, à u postu di quiddu chì ci era.\n\n"
    "Canciddà a fonti: Caccia tuttu u testu di fonti.\n\n"
    "Traducia: Manda u testu di fonti à u sarviziu di traduzzioni Velunio, chì u traduci in a "
    "varietà corsa indicata, è mostra u risultatu in a zona di traduzzioni. A dumanda passa per "
    "RapidAPI cù a vostra chjavi API arrighjistrata. S'è u sarviziu ricusa a dumanda, si vedi "
    "allora una riga d'errori cù u codici di statu.\n\n"
    "Cupià a traduzzioni: Copia a traduzzioni, chì si pò allora incullà in un altru "
    "prugramma.\n\n"
    "Canciddà a traduzzioni: Caccia tuttu u testu di a traduzzioni.\n\n"
    "Tipugrafia, più maiori: Aumenta d'un puntu a taglia di i caratteri di u testu di fonti è di "
    "a traduzzioni.\n\n"
    "Tipugrafia, più minori: Cala d'un puntu a taglia di i caratteri di u testu di fonti è di a "
    "traduzzioni.\n\n"
    "Lingua di fonti: L'unica lingua di fonti hè u francesi.\n\n"
    "Lingua di distinazioni: Dà a scelta di a varietà corsa di a traduzzioni trà u cismuntincu, "
    "u sartinesu è u taravesu.\n\n"
    "Modu di scrittura: Dà a scelta di a scrittura di un verbu cù u so prunomi attaccatu. A "
    "scrittura staccata dà manghjà lu, manghjà la, manghjà li, manghjà li, manghjà ni, manghjendu "
    "ni, manghjatu lu. A scrittura liata dà manghjallu, manghjalla, manghjalli, manghjalli, "
    "manghjanni, manghjenduni, manghjatulu.\n\n"
    "Lingua di l'intarfaccia: Dà a scelta di a lingua di i testi di a finestra trà u francesi, u "
    "cismuntincu, u sartinesu, u taravesu, u talianu è l'inglesi. U cambiamentu si vedi subitu. "
    "U buttoni Arrighjistrà i prifarenzi u teni in memoria.\n\n"
    "Arrighjistrà i prifarenzi: Arrighjistra a lingua di distinazioni, u modu di scrittura è a "
    "lingua di l'intarfaccia di avà, insemi cù a chjavi API, pè a prossima apertura.\n\n"
    "Escia: Ferma Velunio senza arrighjistrà nunda.";

// The Italian writing-mode examples give each list without the repeated word
// that the other languages keep.
constexpr std::string_view kHelpIta = //
    "\n"
    "Inizializzare: Ricarica le preferenze salvate (lingua di destinazione, modalità di "
    "scrittura, lingua dell'interfaccia e chiave API) e le applica alla finestra. Svuota inoltre "
    "il testo della fonte e la traduzione.\n\n"
    "Copia in fonte: Sostituisce il testo della fonte con il testo contenuto negli appunti.\n\n"
    "Annulla fonte: Svuota l'area del testo della fonte.\n\n"
    "Tradurre: Invia il testo della fonte al servizio di traduzione Velunio, che lo traduce nella "
    "varietà corsa scelta, e mostra il risultato nell'area della traduzione. La richiesta passa "
    "per il marketplace RapidAPI e usa la chiave API registrata. Se il servizio rifiuta la "
    "richiesta, al suo posto compare una riga di errore con il codice di stato.\n\n"
    "Copia traduzione: Copia la traduzione negli appunti.\n\n"
    "Annulla traduzione: Svuota l'area della traduzione.\n\n"
    "Aumentare dimensione dei caratteri: Aumenta di un punto la dimensione dei caratteri in "
    "entrambe le aree di testo.\n\n"
    "Ridurre dimensione dei caratteri: Riduce di un punto la dimensione dei caratteri in "
    "entrambe le aree di testo.\n\n"
    "Lingua sorgente: Il francese è l'unica lingua sorgente.\n\n"
    "Lingua di destinazione: Permette di scegliere la varietà corsa della traduzione tra il "
    "cismuntincu, il sartinesu e il taravesu.\n\n"
    "Modalità di scrittura: Permette di scegliere come si scrivono un verbo e il pronome atono "
    "che lo segue. La scrittura separata dà manghjà lu, manghjà la, manghjà li, manghjà ni, "
    "manghjendu ni, manghjatu lu. La scrittura collegata dà manghjallu, manghjalla, manghjalli, "
    "manghjanni, manghjenduni, manghjatulu.\n\n"
    "Lingua dell'interfaccia: Permette di scegliere la lingua dei testi della finestra tra "
    "francese, cismuntincu, sartinesu, taravesu, italiano e inglese. Il cambiamento è immediato. "
    "Per conservarlo al prossimo avvio, premere Salva preferenze.\n\n"
    "Salva preferenze: Salva la lingua di destinazione, la modalità di scrittura e la lingua "
    "dell'interfaccia scelte, insieme alla chiave API, per ritrovarle al prossimo avvio.\n\n"
    "Uscire: Chiude Velunio senza salvare nulla.";

// The headings are the English labels, not the lookup keys, and the two can differ: the key "erase
// source" shows as "Cancel source" and "quit" as "Exit". The six help texts list their entries in
// the same order, so an entry can be matched with its translations by position. The rows "load to
// source" and "save translation" have no entry in any of them. In the interface language entry the
// label "Save preferences" is split over two literals, so a search of the source for the whole
// label finds its heading and its row but misses that sentence.
constexpr std::string_view kHelpEng = //
    "\n"
    "Initialize: Reloads the saved preferences (target language, writing mode, interface "
    "language and API key) and applies them to the window. It also empties the source text and "
    "the translation.\n\n"
    "Paste to source: Replaces the source text with the text held in the clipboard.\n\n"
    "Cancel source: Empties the source text area.\n\n"
    "Translate: Sends the source text to the Velunio translation service, which translates it "
    "into the chosen Corsican variety, and shows the result in the translation area. The request "
    "goes through the RapidAPI marketplace with your registered API key. If the service refuses "
    "the request, an error line with its status code is shown instead.\n\n"
    "Copy translation: Copies the translation to the clipboard.\n\n"
    "Cancel translation: Empties the translation area.\n\n"
    "Increase font size: Makes the text in both text areas one point larger.\n\n"
    "Decrease font size: Makes the text in both text areas one point smaller.\n\n"
    "Source language: French is the only source language.\n\n"
    "Target language: Chooses the Corsican variety of the translation from Cismuntincu, "
    "Sartinesu and Taravesu.\n\n"
    "Writing mode: Chooses how a verb and the pronoun attached to it are written. The separate "
    "mode writes manghjà lu, manghjà la, manghjà li, manghjà li, manghjà ni, manghjendu ni, "
    "manghjatu lu. The linked mode writes manghjallu, manghjalla, manghjalli, manghjalli, "
    "manghjanni, manghjenduni, manghjatulu.\n\n"
    "Interface language: Chooses the language of the window's texts from French, Cismuntincu, "
    "Sartinesu, Taravesu, Italian and English. The change applies at once. Press Save "
    "preferences to keep it for the next start.\n\n"
    "Save preferences: Saves the chosen target language, writing mode and interface language, "
    "together with the API key, so that they are restored at the next start.\n\n"
    "Exit: Closes Velunio without saving anything.";

// Columns: French, Cismuntincu, Sartinesu, Taravesu, Italian, English.
constexpr TextRow kRows[] = {
    {"paste to source",
     {"Copier vers source", "Cupià in fonte", "Cupià in fonti", "Cupià in fonti", "Copia in fonte",
      "Paste to source"}},
    {"about", {"À propos", "À prupositu", "À prupositu", "À prupositu", "A proposito", "About"}},
    {"help", {"Aide", "Aiutu", "Aiutu", "Aiutu", "Aiuto", "Help"}},
    {"load to source",
     {"Charger source", "Carcà in fonte", "Carcà in fonti", "Carcà in fonti",
      "Caricare nella fonte", "Load to source"}},
    {"erase source",
     {"Effacer source", "Cancellà a fonte", "Canciddà a fonti", "Canciddà a fonti", "Annulla fonte",
      "Cancel source"}},
    {"erase translation",
     {"Effacer traduction", "Cancellà a traduzzione", "Canciddà a traduzzioni",
      "Canciddà a traduzzioni", "Annulla traduzione", "Cancel translation"}},
    {"copy translation",
     {"Copier traduction", "Cupià a traduzzione", "Cupià a traduzzioni", "Cupià a traduzzioni",
      "Copia traduzione", "Copy translation"}},
    {"save translation",
     {"Sauvegarder traduction", "Rigistrà a traduzzione", "Righjistrà a traduzzioni",
      "Righjistrà a traduzzioni", "Salvare traduzione", "Save translation"}},
    {"increase font size",
     {"Agrandir police caractères", "Tipugrafia: più maiore", "Tipugrafia: più maiori",
      "Tipugrafia: più maiori", "Aumentare dimensione dei caratteri", "Increase font size"}},
    {"decrease font size",
     {"Réduire police caractères", "Tipugrafia: più minore", "Tipugrafia: più minori",
      "Tipugrafia: più minori", "Ridurre dimensione dei caratteri", "Decrease font size"}},
    {"translate", {"Traduire", "Traduce", "Traducia", "Traducia", "Tradurre", "Translate"}},
    {"source text",
     {"Texte-source", "Testu di fonte", "Testu di fonti", "Testu di fonti", "Testo della fonte",
      "Source text"}},
    {"translation",
     {"Traduction", "Traduzzione", "Traduzzioni", "Traduzzioni", "Traduzione", "Translation"}},
    {"quit", {"Quitter", "Esce", "Escia", "Escia", "Uscire", "Exit"}},
    {"save preferences",
     {"Sauvegarder préférences", "Arrigistrà e preferenze", "Arrighjistrà i prifarenzi",
      "Arrighjistrà i prifarenzi", "Salva preferenze", "Save preferences"}},
    {"register API key",
     {"Enregistrer la clé d'API", "Arrigistrà a chjave API", "Arrighjistrà a chjavi API",
      "Arrighjistrà a chjavi API", "registrare la chiave API", "register API key"}},
    {"interface language",
     {"Langue de l'interface", "Lingua di l'interfaccia", "Lingua di l'intarfaccia",
      "Lingua di l'intarfaccia", "Lingua dell'interfaccia", "Interface language"}},
    {"separate", {"séparée", "staccata", "staccata", "staccata", "separata", "separate"}},
    {"linked", {"liée", "ligata", "liata", "liata", "collegata", "linked"}},
    {"source language",
     {"Langage-source", "Lingua di fonte", "Lingua di fonti", "Lingua di fonti", "Lingua sorgente",
      "Source language"}},
    {"target language",
     {"Langage-destination", "Lingua di destinazione", "Lingua di distinazioni",
      "Lingua di distinazioni", "Lingua di destinazione", "Target language"}},
    {"writing mode",
     {"Mode d'écriture", "Modu di scrittura", "Modu di scrittura", "Modu di scrittura",
      "Modalità di scrittura", "Writing mode"}},
    {"initialize",
     {"Initialiser", "Inizializà", "Inizializà", "Inizializà", "Inizializzare", "Initialize"}},
    {"about text", {kAboutFre, kAboutCis, kAboutSouthern, kAboutSouthern, kAboutIta, kAboutEng}},
    {"disclaimer",
     {kDisclaimerFre, kDisclaimerCorsican, kDisclaimerCorsican, kDisclaimerCorsican, kDisclaimerIta,
      kDisclaimerEng}},
    {"help text", {kHelpFre, kHelpCis, kHelpSar, kHelpTar, kHelpIta, kHelpEng}},
};

} // namespace

// Gives a view of the whole table, not a copy. kRows has static storage, as do the literals its
// views point to, so the span and the texts reached through it stay valid as long as the program
// runs, and the caller frees nothing. The rows come in the order written above and are const. The
// texts are still UTF-8 bytes here: unlike interfaceText, this does no conversion, and it hands
// out the long about, disclaimer and help texts among the short labels.
std::span<const TextRow> interface2() {
    return kRows;
}

// Finds the row by its key, picks the column by the language index and converts that cell to a
// QString. The key must match exactly, letter case and spaces included: "register API key" is
// found, "register api key" is not. The index is a position in lsInterfaceLanguage, so
// interfaceText("quit", 2) takes the Sartinesu column and gives "Escia". An unknown key or index
// is treated as a programming error and goes to qFatal, so a caller gets no empty string to test
// for and must check an index from outside beforehand.
QString interfaceText(std::string_view key, int iLanguage) {
    // The projection makes find compare the key with each row's key member, by content rather than
    // by address, so a key built at run time works as well as a literal. The scan runs from the
    // top and stops at the first match: a second row with the same key would never be reached, and
    // otherwise the order of the rows does not affect the result. With no match, row is the end of
    // the table and must not be dereferenced.
    const auto row = std::ranges::find(kRows, key, &TextRow::key);
    // This check has to come before the cell is read: it keeps the end position from being
    // dereferenced and a bad index from leaving the row. With six languages, 0 to 5 pass, while -1
    // and 6 are refused. Both failures share one message, which prints the key and the number so
    // that the log shows which was wrong. A string_view need not end in a NUL, so "%.*s" is given
    // the length as well, cast to int because printf formats take a precision as an int.
    if (row == std::end(kRows) || iLanguage < 0 || iLanguage >= kInterfaceLanguageCount)
        qFatal("interface text table: no text for key \"%.*s\" in language %d",
               static_cast<int>(key.size()), key.data(), iLanguage);
    // The column order of kRows has to be that of lsInterfaceLanguage, because the language index
    // is used as the column without any mapping: 4 is ITA there and "Tradurre" in the "translate"
    // row here. Adding or moving a language therefore means changing both tables together. The
    // cast follows the range check, since a negative index would turn into a huge unsigned one.
    // Only a pointer and a length are copied at this point, not the characters.
    const std::string_view text = row->texts[static_cast<std::size_t>(iLanguage)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace velunio
