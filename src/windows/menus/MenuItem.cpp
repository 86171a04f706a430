#include "windows/menus/MenuItem.h"

#include <mutex>

#include "base/TextCatalogue.h"

namespace {

constexpr int32_t W = kMenuOpensPage;
constexpr int32_t C = kMenuCommand;
constexpr int32_t T = kMenuOnOff;
constexpr int32_t S = kMenuSubmenu;

constexpr tMenuItemRecord _Item(const tUiText& title, const tUiText& help, int32_t kind) {
    return {title, help, kind, 0};
}
constexpr tMenuItemRecord kEmpty = {NeutralText(nullptr), NeutralText(nullptr), -1, 0};

// clang-format off
// Help texts written out in every language.
constexpr tUiText kHelp2001 = {
    "Turn GPS alarms on or off and change alarm thresholds.",
    "Active ou d\351sactive les alarmes GPS et change leurs seuils.",
    "GPS-Alarme ein- oder ausschalten und Alarmschwellen \344ndern.",
    "Activa o desactiva las alarmas GPS y cambia sus umbrales.",
    "Attiva o disattiva gli allarmi GPS e ne cambia le soglie.",
    "Sl\345 GPS-alarmer til eller fra og skift alarmgr\346nser.",
    "Sl\345 p\345 eller av GPS-larm och \344ndra larmgr\344nser.",
    "|1|\302\352\353\376\367\340\345\362|0| |1|\350|0| |1|\342\373\352\353\376\367\340\345\362|0| |1|\361\350\343\355\340\353\373|0| GPS |1|\350|0| |1|\354\345\355\377\345\362|0| |1|\350\365|0| |1|\357\356\360\356\343\350|0|.",
    "Zapne |2|c|0|i vypne alarmy GPS a zm|2|e|0|n\355 jejich meze.",
    "GPS-alarmen in- of uitschakelen en alarmdrempels wijzigen.",
    "Kytkee GPS-h\344lytykset p\344\344lle tai pois ja muuttaa h\344lytysrajoja.",
};
constexpr tUiText kHelp2003 = {
    "Find destination that was recently searched for",
    "Trouve une destination cherch\351e r\351cemment",
    "K\374rzlich gesuchtes Ziel finden",
    "Busca un destino buscado recientemente",
    "Trova una destinazione cercata di recente",
    "Find et m\345l, der for nylig er s\370gt efter",
    "Hitta ett m\345l som nyligen har s\366kts",
    "|1|\315\340\365\356\344\350\362|0| |1|\355\345\344\340\342\355\356|0| |1|\350\361\352\340\342\370\350\351\361\377|0| |1|\357\363\355\352\362|0| |1|\355\340\347\355\340\367\345\355\350\377|0|",
    "Najde ned\341vno hledan\375 c\355l",
    "Een onlangs gezochte bestemming vinden",
    "Etsii \344skett\344in haetun m\344\344r\344np\344\344n",
};
constexpr tUiText kHelp2007 = {
    "Select the coordinate system to use when displaying and entering position coordinates.",
    "Choisit le syst\350me de coordonn\351es pour afficher et saisir les positions.",
    "Koordinatensystem zum Anzeigen und Eingeben von Positionen w\344hlen.",
    "Elige el sistema de coordenadas para mostrar e introducir posiciones.",
    "Sceglie il sistema di coordinate per mostrare e inserire le posizioni.",
    "V\346lg koordinatsystemet til visning og indtastning af positioner.",
    "V\344lj koordinatsystemet f\366r visning och inmatning av positioner.",
    "|1|\302\373\341\350\360\340\345\362|0| |1|\361\350\361\362\345\354\363|0| |1|\352\356\356\360\344\350\355\340\362|0| |1|\344\353\377|0| |1|\357\356\352\340\347\340|0| |1|\350|0| |1|\342\342\356\344\340|0| |1|\357\356\353\356\346\345\355\350\377|0|.",
    "Zvol\355 sou|2|r|0|adnicov\375 syst\351m pro zobrazen\355 a zad\341v\341n\355 polohy.",
    "Het co\366rdinatensysteem kiezen voor het tonen en invoeren van posities.",
    "Valitsee koordinaattij\344rjestelm\344n sijaintien n\344ytt\366\366n ja sy\366tt\366\366n.",
};
constexpr tUiText kHelp2010 = {
    "Select the datum to use when displaying and entering position coordinates.",
    "Choisit le datum pour afficher et saisir les positions.",
    "Kartendatum zum Anzeigen und Eingeben von Positionen w\344hlen.",
    "Elige el datum para mostrar e introducir posiciones.",
    "Sceglie il datum per mostrare e inserire le posizioni.",
    "V\346lg kortdatum til visning og indtastning af positioner.",
    "V\344lj kartdatum f\366r visning och inmatning av positioner.",
    "|1|\302\373\341\350\360\340\345\362|0| |1|\344\340\362\363\354|0| |1|\344\353\377|0| |1|\357\356\352\340\347\340|0| |1|\350|0| |1|\342\342\356\344\340|0| |1|\357\356\353\356\346\345\355\350\377|0|.",
    "Zvol\355 mapov\351 datum pro zobrazen\355 a zad\341v\341n\355 polohy.",
    "Het kaartdatum kiezen voor het tonen en invoeren van posities.",
    "Valitsee datumin sijaintien n\344ytt\366\366n ja sy\366tt\366\366n.",
};
constexpr tUiText kHelp2011 = {
    "Set the time for your local time zone.",
    "R\350gle l'heure de votre fuseau horaire.",
    "Uhrzeit der eigenen Zeitzone einstellen.",
    "Ajusta la hora de su zona horaria.",
    "Imposta l'ora del proprio fuso orario.",
    "Indstil tiden for din lokale tidszone.",
    "St\344ll in tiden f\366r din lokala tidszon.",
    "|1|\315\340\361\362\360\340\350\342\340\345\362|0| |1|\342\360\345\354\377|0| |1|\342\340\370\345\343\356|0| |1|\367\340\361\356\342\356\343\356|0| |1|\357\356\377\361\340|0|.",
    "Nastav\355 |2|c|0|as va|2|s|0|eho |2|c|0|asov\351ho p\341sma.",
    "De tijd van uw tijdzone instellen.",
    "Asettaa paikallisen aikavy\366hykkeen ajan.",
};
constexpr tUiText kHelp2012 = {
    "Configure a communications port to send or receive data.",
    "Configure un port s\351rie pour envoyer ou recevoir des donn\351es.",
    "Schnittstelle zum Senden oder Empfangen von Daten einrichten.",
    "Configura un puerto serie para enviar o recibir datos.",
    "Configura una porta seriale per inviare o ricevere dati.",
    "Indstil en seriel port til at sende eller modtage data.",
    "St\344ll in en serieport f\366r att skicka eller ta emot data.",
    "|1|\315\340\361\362\360\340\350\342\340\345\362|0| |1|\357\356\360\362|0| |1|\344\353\377|0| |1|\357\345\360\345\344\340\367\350|0| |1|\350\353\350|0| |1|\357\360\350\345\354\340|0| |1|\344\340\355\355\373\365|0|.",
    "Nastav\355 port pro odes\355l\341n\355 |2|c|0|i p|2|r|0|\355jem dat.",
    "Een communicatiepoort instellen om gegevens te zenden of te ontvangen.",
    "M\344\344ritt\344\344 sarjaportin tietojen l\344hett\344miseen tai vastaanottoon.",
};
constexpr tUiText kHelp2013 = {
    "Produce a simulated GPS position.",
    "Produit une position GPS simul\351e.",
    "Eine simulierte GPS-Position erzeugen.",
    "Produce una posici\363n GPS simulada.",
    "Produce una posizione GPS simulata.",
    "Lav en simuleret GPS-position.",
    "Skapa en simulerad GPS-position.",
    "|1|\321\356\347\344\340\345\362|0| |1|\354\356\344\345\353\350\360\363\345\354\356\345|0| |1|\357\356\353\356\346\345\355\350\345|0| GPS.",
    "Vytvo|2|r|0|\355 simulovanou polohu GPS.",
    "Een gesimuleerde GPS-positie maken.",
    "Tuottaa simuloidun GPS-sijainnin.",
};
constexpr tUiText kHelp2015 = {
    "Up timer, down timer, and clock alarm dialogs.",
    "Chronom\350tre, compte \340 rebours et r\351veil.",
    "Stoppuhr, Countdown und Wecker.",
    "Cron\363metro, cuenta atr\341s y despertador.",
    "Cronometro, conto alla rovescia e sveglia.",
    "Stopur, nedt\346lling og v\346kkeur.",
    "Tidtagarur, nedr\344kning och v\344ckarklocka.",
    "|1|\321\345\352\363\355\344\356\354\345\360|0|, |1|\362\340\351\354\345\360|0| |1|\356\341\360\340\362\355\356\343\356|0| |1|\356\362\361\367\345\362\340|0| |1|\350|0| |1|\341\363\344\350\353\374\355\350\352|0|.",
    "Stopky, odpo|2|c|0|et a bud\355k.",
    "Stopwatch, aftelklok en wekker.",
    "Ajanotto, l\344ht\366laskenta ja her\344tyskello.",
};
constexpr tUiText kHelp2018 = {
    "View the differential GPS status information.",
    "Affiche l'\351tat du GPS diff\351rentiel.",
    "Status des differentiellen GPS anzeigen.",
    "Muestra el estado del GPS diferencial.",
    "Mostra lo stato del GPS differenziale.",
    "Vis status for differentiel GPS.",
    "Visa status f\366r differentiell GPS.",
    "|1|\317\356\352\340\347\373\342\340\345\362|0| |1|\361\356\361\362\356\377\355\350\345|0| |1|\344\350\364\364\345\360\345\355\366\350\340\353\374\355\356\343\356|0| GPS.",
    "Zobraz\355 stav diferenci\341ln\355ho GPS.",
    "De status van differenti\353le GPS bekijken.",
    "N\344ytt\344\344 differentiaali-GPS:n tilan.",
};
constexpr tUiText kHelp2023 = {
    "Select the direction the map should face.",
    "Choisit l'orientation de la carte.",
    "Ausrichtung der Karte w\344hlen.",
    "Elige la orientaci\363n del mapa.",
    "Sceglie l'orientamento della mappa.",
    "V\346lg kortets retning.",
    "V\344lj kartans riktning.",
    "|1|\302\373\341\350\360\340\345\362|0| |1|\356\360\350\345\355\362\340\366\350\376|0| |1|\352\340\360\362\373|0|.",
    "Zvol\355 orientaci mapy.",
    "De richting van de kaart kiezen.",
    "Valitsee kartan suunnan.",
};
constexpr tUiText kHelp2034 = {
    "Specify which categories of map data should be drawn.",
    "Indique les cat\351gories de donn\351es \340 dessiner sur la carte.",
    "Festlegen, welche Kategorien der Kartendaten gezeichnet werden.",
    "Indica qu\351 categor\355as de datos del mapa se dibujan.",
    "Indica quali categorie dei dati della mappa disegnare.",
    "Angiv hvilke kategorier af kortdata der skal tegnes.",
    "Ange vilka kategorier av kartdata som ska ritas.",
    "|1|\307\340\344\340\345\362|0|, |1|\352\340\352\350\345|0| |1|\352\340\362\345\343\356\360\350\350|0| |1|\344\340\355\355\373\365|0| |1|\352\340\360\362\373|0| |1|\360\350\361\356\342\340\362\374|0|.",
    "Ur|2|c|0|\355, kter\351 kategorie dat mapy se kresl\355.",
    "Opgeven welke categorie\353n kaartgegevens getekend worden.",
    "M\344\344ritt\344\344, mitk\344 karttatietojen luokat piirret\344\344n.",
};
constexpr tUiText kHelp2035 = {
    "Change the speed or distance units. Change the heading or time format.",
    "Change les unit\351s de vitesse ou de distance, le format du cap ou de l'heure.",
    "Einheiten f\374r Geschwindigkeit oder Entfernung, Kurs- oder Zeitformat \344ndern.",
    "Cambia las unidades de velocidad o distancia y el formato de rumbo u hora.",
    "Cambia le unit\340 di velocit\340 o distanza e il formato di rotta o ora.",
    "Skift enheder for fart eller afstand. Skift kurs- eller tidsformat.",
    "\304ndra enheter f\366r fart eller avst\345nd. \304ndra kurs- eller tidsformat.",
    "|1|\314\345\355\377\345\362|0| |1|\345\344\350\355\350\366\373|0| |1|\361\352\356\360\356\361\362\350|0| |1|\350\353\350|0| |1|\360\340\361\361\362\356\377\355\350\377|0|, |1|\364\356\360\354\340\362|0| |1|\352\363\360\361\340|0| |1|\350\353\350|0| |1|\342\360\345\354\345\355\350|0|.",
    "Zm|2|e|0|n\355 jednotky rychlosti |2|c|0|i vzd\341lenosti a form\341t kurzu |2|c|0|i |2|c|0|asu.",
    "Eenheden voor snelheid of afstand wijzigen. Koers- of tijdnotatie wijzigen.",
    "Muuttaa nopeuden tai matkan yksik\366t sek\344 suunnan tai ajan muodon.",
};
constexpr tUiText kHelp2038 = {
    "Turn the map data, seachart maps, and map boundaries on or off.",
    "Active ou d\351sactive les donn\351es carte, les cartes marines et leurs limites.",
    "Kartendaten, Seekarten und Kartengrenzen ein- oder ausschalten.",
    "Activa o desactiva los datos del mapa, las cartas n\341uticas y sus l\355mites.",
    "Attiva o disattiva i dati mappa, le carte nautiche e i loro limiti.",
    "Sl\345 kortdata, s\370kort og kortgr\346nser til eller fra.",
    "Sl\345 p\345 eller av kartdata, sj\366kort och kartgr\344nser.",
    "|1|\302\352\353\376\367\340\345\362|0| |1|\350|0| |1|\342\373\352\353\376\367\340\345\362|0| |1|\344\340\355\355\373\345|0| |1|\352\340\360\362|0|, |1|\354\356\360\361\352\350\345|0| |1|\352\340\360\362\373|0| |1|\350|0| |1|\350\365|0| |1|\343\360\340\355\350\366\373|0|.",
    "Zapne |2|c|0|i vypne data mapy, n\341mo|2|r|0|n\355 mapy a hranice map.",
    "Kaartgegevens, zeekaarten en kaartgrenzen in- of uitschakelen.",
    "Kytkee karttatiedot, merikartat ja karttarajat p\344\344lle tai pois.",
};
constexpr tUiText kHelp2040 = {
    "Load from or save to an MMC card waypoints, routes, trails, and icons.",
    "Charge depuis une carte MMC ou y enregistre waypoints, routes, trac\351s et ic\364nes.",
    "Wegpunkte, Routen, Strecken und Symbole von MMC-Karte laden oder darauf speichern.",
    "Carga de una tarjeta MMC o guarda en ella waypoints, rutas, caminos e iconos.",
    "Carica da una scheda MMC o vi salva waypoint, rotte, tracce e icone.",
    "Hent fra eller gem p\345 et MMC-kort waypoints, ruter, spor og ikoner.",
    "L\344s in fr\345n eller spara p\345 ett MMC-kort waypoints, rutter, sp\345r och ikoner.",
    "|1|\307\340\343\360\363\346\340\345\362|0| |1|\361|0| |1|\352\340\360\362\373|0| MMC |1|\350\353\350|0| |1|\361\356\365\360\340\355\377\345\362|0| |1|\355\340|0| |1|\355\345\345|0| |1|\362\356\367\352\350|0|, |1|\354\340\360\370\360\363\362\373|0|, |1|\361\353\345\344\373|0| |1|\350|0| |1|\347\355\340\367\352\350|0|.",
    "Na|2|c|0|te z karty MMC nebo na ni ulo|2|z|0|\355 body, trasy, stezky a ikony.",
    "Waypoints, routes, sporen en pictogrammen van een MMC-kaart laden of erop opslaan.",
    "Lataa MMC-kortilta tai tallentaa sille pisteet, reitit, j\344ljet ja kuvakkeet.",
};
constexpr tUiText kHelp2042 = {
    "Find information about waypoints stored by the user.",
    "Trouve des informations sur les waypoints enregistr\351s.",
    "Informationen zu gespeicherten Wegpunkten finden.",
    "Busca informaci\363n sobre los waypoints guardados.",
    "Trova informazioni sui waypoint salvati.",
    "Find oplysninger om gemte waypoints.",
    "Hitta information om sparade waypoints.",
    "|1|\315\340\365\356\344\350\362|0| |1|\361\342\345\344\345\355\350\377|0| |1|\356|0| |1|\361\356\365\360\340\355\345\355\355\373\365|0| |1|\362\356\367\352\340\365|0|.",
    "Najde \372daje o ulo|2|z|0|en\375ch bodech.",
    "Informatie over opgeslagen waypoints vinden.",
    "Etsii tietoja tallennetuista pisteist\344.",
};
constexpr tUiText kHelp2043 = {
    "Find information about places shown on the map.",
    "Trouve des informations sur les lieux de la carte.",
    "Informationen zu Orten auf der Karte finden.",
    "Busca informaci\363n sobre los lugares del mapa.",
    "Trova informazioni sui luoghi della mappa.",
    "Find oplysninger om steder p\345 kortet.",
    "Hitta information om platser p\345 kartan.",
    "|1|\315\340\365\356\344\350\362|0| |1|\361\342\345\344\345\355\350\377|0| |1|\356|0| |1|\354\345\361\362\340\365|0| |1|\355\340|0| |1|\352\340\360\362\345|0|.",
    "Najde \372daje o m\355stech na map|2|e|0|.",
    "Informatie over plaatsen op de kaart vinden.",
    "Etsii tietoja kartan paikoista.",
};
constexpr tUiText kHelp2044 = {
    "Find information about highway exits.",
    "Trouve des informations sur les sorties d'autoroute.",
    "Informationen zu Autobahnausfahrten finden.",
    "Busca informaci\363n sobre las salidas de autopista.",
    "Trova informazioni sulle uscite autostradali.",
    "Find oplysninger om motorvejsafk\370rsler.",
    "Hitta information om motorv\344gsavfarter.",
    "|1|\315\340\365\356\344\350\362|0| |1|\361\342\345\344\345\355\350\377|0| |1|\356|0| |1|\361\372\345\347\344\340\365|0| |1|\361|0| |1|\370\356\361\361\345|0|.",
    "Najde \372daje o v\375jezdech z d\341lnic.",
    "Informatie over afritten van snelwegen vinden.",
    "Etsii tietoja moottoritien liittymist\344.",
};
constexpr tUiText kHelp2058 = {
    "Select the alternate coordinate system to use when displaying position coordinates.",
    "Choisit le second syst\350me de coordonn\351es pour afficher les positions.",
    "Zweites Koordinatensystem zum Anzeigen von Positionen w\344hlen.",
    "Elige el segundo sistema de coordenadas para mostrar posiciones.",
    "Sceglie il secondo sistema di coordinate per mostrare le posizioni.",
    "V\346lg det andet koordinatsystem til visning af positioner.",
    "V\344lj det andra koordinatsystemet f\366r visning av positioner.",
    "|1|\302\373\341\350\360\340\345\362|0| |1|\342\362\356\360\363\376|0| |1|\361\350\361\362\345\354\363|0| |1|\352\356\356\360\344\350\355\340\362|0| |1|\344\353\377|0| |1|\357\356\352\340\347\340|0| |1|\357\356\353\356\346\345\355\350\377|0|.",
    "Zvol\355 druh\375 sou|2|r|0|adnicov\375 syst\351m pro zobrazen\355 polohy.",
    "Het tweede co\366rdinatensysteem kiezen voor het tonen van posities.",
    "Valitsee toisen koordinaattij\344rjestelm\344n sijaintien n\344ytt\366\366n.",
};
constexpr tUiText kHelp2065 = {
    "To calibrate the compass.",
    "Pour \351talonner le compas.",
    "Zum Kalibrieren des Kompasses.",
    "Para calibrar la br\372jula.",
    "Per calibrare la bussola.",
    "Til kalibrering af kompasset.",
    "F\366r kalibrering av kompassen.",
    "|1|\304\353\377|0| |1|\352\340\353\350\341\360\356\342\352\350|0| |1|\352\356\354\357\340\361\340|0|.",
    "Ke kalibraci kompasu.",
    "Om het kompas te kalibreren.",
    "Kompassin kalibrointiin.",
};
constexpr tUiText kHelp2071 = {
    "To calibrate the altimeter.",
    "Pour \351talonner l'altim\350tre.",
    "Zum Kalibrieren des H\366henmessers.",
    "Para calibrar el alt\355metro.",
    "Per calibrare l'altimetro.",
    "Til kalibrering af h\370jdem\345leren.",
    "F\366r kalibrering av h\366jdm\344taren.",
    "|1|\304\353\377|0| |1|\352\340\353\350\341\360\356\342\352\350|0| |1|\342\373\361\356\362\356\354\345\360\340|0|.",
    "Ke kalibraci v\375|2|s|0|kom|2|e|0|ru.",
    "Om de hoogtemeter te kalibreren.",
    "Korkeusmittarin kalibrointiin.",
};

constexpr tMenuItemRecord kFirstTable[kFirstMenuItems] = {
    /* 0 */ _Item(TranslatedText("Help"),
                  TranslatedText("Shows help for the current page."), W),
    /* 1 */ _Item(TranslatedText("Software Info"),
                  TranslatedText("Show the product name and software version."), W),
    /* 2 */ _Item(TranslatedText("Screen"),
                  TranslatedText("Sets the contrast, backlight and colours of the screen."), W),
    /* 3 */ _Item(TranslatedText("Sounds"),
                  TranslatedText("Sets the key, message and alarm sounds."), W),
    /* 4 */ _Item(TranslatedText("Reset Options"),
                  TranslatedText("Resets all options to factory default settings."), C),
    /* 5 */ _Item(TranslatedText("System Setup"),
                  TranslatedText("Shows the system setup options."), S),
    /* 6 */ _Item(TranslatedText("Popup Help"),
                  TranslatedText("Turns the help boxes of menus and pages on or off."), T),
    /* 7 */ _Item(TranslatedText("Customize"),
                  TranslatedText("Changes the windows of this page."), W),
    /* 8 */ _Item(TranslatedText("Set Language"),
                  TranslatedText("Chooses the language of the unit."), W),
    /* 9 */ _Item(TranslatedText("Browse MMC Files"),
                  TranslatedText("Shows the files on the memory card."), W),
    /* 10 */ _Item(TranslatedText("Check Free Storage"),
                   TranslatedText("Shows how much storage space is in use."), W),
    /* 11 */ _Item(TranslatedText("Overlay Data"),
                   TranslatedText("Chooses the data shown over the map."), W),
    /* 12 */ _Item(TranslatedText("Resize Window"),
                   TranslatedText("Changes the size of the active window."), W),
    /* 13 */ kEmpty,
    /* 14 */ kEmpty,
    /* 15 */ kEmpty,
    /* 16 */ kEmpty,
    /* 17 */ _Item(TranslatedText("Customize"),
                   TranslatedText("Changes the windows of this page."), W),
    /* 18 */ kEmpty,
    /* 19 */ kEmpty,
    /* 20 */ _Item(TranslatedText("Enable Sleep Mode"),
                   TranslatedText("Lets the unit sleep until a key is pressed."), C),
};

constexpr tMenuItemRecord kSecondTable[kSecondMenuItems] = {
    /* 2000 */ _Item(TranslatedText("Alarms"),
                     TranslatedText("Shows the alarm options."), S),
    /* 2001 */ _Item(TranslatedText("Alarms"),
                     kHelp2001, W),
    /* 2002 */ _Item(TranslatedText("Route Planning"),
                     TranslatedText("Creates and edits routes."), W),
    /* 2003 */ _Item(TranslatedText("Recent Finds"),
                     kHelp2003, W),
    /* 2004 */ _Item(TranslatedText("GPS Setup"),
                     TranslatedText("Shows the GPS setup options."), S),
    /* 2005 */ _Item(TranslatedText("Sun/Moon Calc"),
                     TranslatedText("Shows sun and moon times for a date and place."), W),
    /* 2006 */ _Item(TranslatedText("Initialize GPS"),
                     TranslatedText("Tells the GPS the approximate position."), C),
    /* 2007 */ _Item(TranslatedText("Coordinate System"),
                     kHelp2007, W),
    /* 2008 */ _Item(TranslatedText("GPS Auto Search"),
                     TranslatedText("Makes the GPS search the whole sky for satellites."), C),
    /* 2009 */ _Item(TranslatedText("Position Pinning"),
                     TranslatedText("Holds the position still while not moving."), T),
    /* 2010 */ _Item(TranslatedText("Datum Selection"),
                     kHelp2010, W),
    /* 2011 */ _Item(TranslatedText("Set Local Time"),
                     kHelp2011, W),
    /* 2012 */ _Item(TranslatedText("Com Port"),
                     kHelp2012, W),
    /* 2013 */ _Item(TranslatedText("GPS Simulator"),
                     kHelp2013, W),
    /* 2014 */ _Item(TranslatedText("Trip Calculator"),
                     TranslatedText("Shows trip status and statistics."), W),
    /* 2015 */ _Item(TranslatedText("Timers"),
                     kHelp2015, S),
    /* 2016 */ _Item(TranslatedText("Up Timer"),
                     TranslatedText("Setup the up timer and view its status."), W),
    /* 2017 */ _Item(TranslatedText("Down Timer"),
                     TranslatedText("Setup the down timer and view its status."), W),
    /* 2018 */ _Item(TranslatedText("DGPS Status"),
                     kHelp2018, W),
    /* 2019 */ _Item(TranslatedText("Alarm Clock"),
                     TranslatedText("Setup the alarm clock."), W),
    /* 2020 */ _Item(TranslatedText("Cancel Navigation"),
                     TranslatedText("Stops navigating to the destination."), C),
    /* 2021 */ _Item(TranslatedText("Go To Cursor"),
                     TranslatedText("Navigates to the cursor position."), C),
    /* 2022 */ _Item(TranslatedText("Change Both Maps"),
                     TranslatedText("Makes zoom and cursor act on both maps."), T),
    /* 2023 */ _Item(TranslatedText("Map Orientation"),
                     kHelp2023, W),
    /* 2024 */ _Item(TranslatedText("Delete My Icons"),
                     TranslatedText("Deletes icons placed on the map."), W),
    /* 2025 */ _Item(TranslatedText("My Trails"),
                     TranslatedText("Shows and edits the recorded trails."), W),
    /* 2026 */ _Item(TranslatedText("Auto Zoom"),
                     TranslatedText("Zooms the map to show the destination."), T),
    /* 2027 */ _Item(TranslatedText("View Destination"),
                     TranslatedText("Shows the destination on the map."), T),
    /* 2028 */ _Item(TranslatedText("Range Rings"),
                     TranslatedText("Shows distance rings around the position."), T),
    /* 2029 */ _Item(TranslatedText("Lat/Lon Grid Lines"),
                     TranslatedText("Shows latitude and longitude lines on the map."), T),
    /* 2030 */ _Item(TranslatedText("Find Distance"),
                     TranslatedText("Measures the distance between two points."), C),
    /* 2031 */ _Item(TranslatedText("Hide GPS Features"),
                     TranslatedText("Hides the GPS pages and options."), C),
    /* 2032 */ _Item(TranslatedText("Show GPS Features"),
                     TranslatedText("Shows the GPS pages and options."), C),
    /* 2033 */ _Item(TranslatedText("Require DGPS"),
                     TranslatedText("Uses only differentially corrected positions."), T),
    /* 2034 */ _Item(TranslatedText("Map Categories"),
                     kHelp2034, W),
    /* 2035 */ _Item(TranslatedText("Units of Measure"),
                     kHelp2035, W),
    /* 2036 */ _Item(TranslatedText("Delete All Waypts"),
                     TranslatedText("Deletes every waypoint."), C),
    /* 2037 */ _Item(TranslatedText("Find Streets"),
                     TranslatedText("Find streets and intersections on the map."), W),
    /* 2038 */ _Item(TranslatedText("Map Data"),
                     kHelp2038, W),
    /* 2039 */ _Item(TranslatedText("Popup Map Information"),
                     TranslatedText("Shows map information under the cursor."), T),
    /* 2040 */ _Item(TranslatedText("Transfer My Data"),
                     kHelp2040, W),
    /* 2041 */ _Item(TranslatedText("Find Address"),
                     TranslatedText("Enter an address to find it on the map."), W),
    /* 2042 */ _Item(TranslatedText("My Waypoints"),
                     kHelp2042, W),
    /* 2043 */ _Item(TranslatedText("Map Places"),
                     kHelp2043, W),
    /* 2044 */ _Item(TranslatedText("Highway Exits"),
                     kHelp2044, W),
    /* 2045 */ _Item(TranslatedText("Easy Mode"),
                     TranslatedText("Shows the short menus and pages."), C),
    /* 2046 */ _Item(TranslatedText("Advanced Mode"),
                     TranslatedText("Shows every menu and page."), C),
    /* 2047 */ _Item(TranslatedText("Go Home"),
                     TranslatedText("Navigates to the Home waypoint."), C),
    /* 2048 */ _Item(TranslatedText("Track Smoothing"),
                     TranslatedText("Smooths the course over ground."), T),
    /* 2049 */ _Item(TranslatedText("Selected Item"),
                     TranslatedText("Shows the item at the cursor."), C),
    /* 2050 */ _Item(TranslatedText("Power Saving"),
                     TranslatedText("Sets how the unit saves power."), W),
    /* 2051 */ _Item(TranslatedText("Use Indoors"),
                     TranslatedText("Runs without the GPS while indoors."), W),
    /* 2052 */ _Item(TranslatedText("Clear Trail"),
                     TranslatedText("Clears the active trail."), C),
    /* 2053 */ _Item(TranslatedText("Utilities"),
                     TranslatedText("Shows the utilities."), S),
    /* 2054 */ _Item(TranslatedText("Navigate Trail"),
                     TranslatedText("Sets up navigation back to the start of the current trail."), C),
    /* 2055 */ _Item(TranslatedText("Tides Information"),
                     TranslatedText("Shows tide predictions."), W),
    /* 2056 */ _Item(TranslatedText("Currents Information"),
                     TranslatedText("Shows tidal current predictions."), W),
    /* 2057 */ _Item(TranslatedText("Show WAAS Alarm"),
                     TranslatedText("Warns when WAAS corrections are lost."), T),
    /* 2058 */ _Item(TranslatedText("Coordinate System 2"),
                     kHelp2058, W),
    /* 2059 */ _Item(TranslatedText("Toggle Active Map"),
                     TranslatedText("Switches which map the cursor and zoom keys act upon."), C),
    /* 2060 */ _Item(TranslatedText("Enable Skyvane"),
                     TranslatedText("Turns the satellite correction service on."), C),
    /* 2061 */ _Item(TranslatedText("Disable Skyvane"),
                     TranslatedText("Turns the satellite correction service off."), C),
    /* 2062 */ _Item(TranslatedText("Ext Passive Ant"),
                     TranslatedText("Uses an external passive antenna."), T),
    /* 2063 */ _Item(TranslatedText("Destination"),
                     TranslatedText("Shows the current destination."), C),
    /* 2064 */ _Item(TranslatedText("Compass Orientation"),
                     TranslatedText("Chooses which way the compass is turned."), W),
    /* 2065 */ _Item(TranslatedText("Calibrate Compass"),
                     kHelp2065, W),
    /* 2066 */ _Item(TranslatedText("Satellites"),
                     TranslatedText("Shows the satellites in view."), W),
    /* 2067 */ _Item(TranslatedText("Show Compass"),
                     TranslatedText("Shows the compass page."), W),
    /* 2068 */ _Item(TranslatedText("Show Nav Steer"),
                     TranslatedText("Shows the navigation page."), W),
    /* 2069 */ _Item(TranslatedText("Show Map"),
                     TranslatedText("Shows the map page."), W),
    /* 2070 */ _Item(TranslatedText("Show Digital Data"),
                     TranslatedText("Shows the data fields page."), W),
    /* 2071 */ _Item(TranslatedText("Calibrate Altitude"),
                     kHelp2071, W),
    /* 2072 */ _Item(TranslatedText("Current Route"),
                     TranslatedText("Shows the route being followed."), C),
    /* 2073 */ kEmpty,
    /* 2074 */ kEmpty,
};
// clang-format on

std::mutex gActionsMutex;
tMenuItemActions gFirstActions[kFirstMenuItems];
tMenuItemActions gSecondActions[kSecondMenuItems];

// The table index of an id with a record: 0..20 in the first table, 21.. in the second.
int32_t _Index(int32_t id) {
    const tMenuItemRecord* record = nullptr;
    int32_t index = -1;
    if (id >= 0 && id < kFirstMenuItems) {
        record = &kFirstTable[id];
        index = id;
    } else if (id >= kSecondMenuItemBase && id < kSecondMenuItemBase + kSecondMenuItems) {
        record = &kSecondTable[id - kSecondMenuItemBase];
        index = kFirstMenuItems + id - kSecondMenuItemBase;
    }
    if (!record || record->title[0] == nullptr) return -1;
    return index;
}

tMenuItemActions& _Actions(int32_t index) {
    return index < kFirstMenuItems ? gFirstActions[index] : gSecondActions[index - kFirstMenuItems];
}

}  // namespace

const tMenuItemRecord* FindMenuItemRecord(int32_t id) {
    const int32_t index = _Index(id);
    if (index < 0) return nullptr;
    return index < kFirstMenuItems ? &kFirstTable[index] : &kSecondTable[index - kFirstMenuItems];
}

tMenuItemActions MenuItemActions(int32_t id) {
    const int32_t index = _Index(id);
    if (index < 0) return tMenuItemActions();
    std::lock_guard<std::mutex> lock(gActionsMutex);
    return _Actions(index);
}

bool SetMenuItemActions(int32_t id, const tMenuItemActions& actions) {
    const int32_t index = _Index(id);
    if (index < 0) return false;
    std::lock_guard<std::mutex> lock(gActionsMutex);
    _Actions(index) = actions;
    return true;
}

void ClearMenuItemActions() {
    std::lock_guard<std::mutex> lock(gActionsMutex);
    for (tMenuItemActions& a : gFirstActions) a = tMenuItemActions();
    for (tMenuItemActions& a : gSecondActions) a = tMenuItemActions();
}
