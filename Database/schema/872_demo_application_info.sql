-- Help texts of the main demo tables (objects, places, events, persons) for the standard
-- application on the client's platform (1); the other tables have none. The object text
-- carries the registration's code lists, taken from the reference tables as the demo has
-- them, which makes it the long text of the demo (over 32 KB). Every example search is marked
-- <code data-felt="FIELD">value</code>, with the field it is typed into, and finds rows in the
-- demo data of either size.
SET search_path = nax_metadata;

CREATE FUNCTION nax_demo.html(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT replace(replace(replace(coalesce(t, ''), '&', '&amp;'), '<', '&lt;'), '>', '&gt;')
$$;

-- One table of a code list: a caption, the column headings and the rows' cells.
CREATE FUNCTION nax_demo.html_kodetabell(tittel text, kolonner text[], rader text[][]) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT format(E'<h3>%s</h3>\n<table border="1" cellpadding="3" cellspacing="0">\n<tr>%s</tr>\n%s</table>\n',
                nax_demo.html(tittel),
                (SELECT string_agg('<th>' || nax_demo.html(k) || '</th>', '' ORDER BY n)
                   FROM unnest(kolonner) WITH ORDINALITY x (k, n)),
                (SELECT string_agg(E'<tr>' || (SELECT string_agg('<td>' || nax_demo.html(rader[r][c]) || '</td>', '' ORDER BY c)
                                                  FROM generate_subscripts(rader, 2) c) || E'</tr>\n', '' ORDER BY r)
                   FROM generate_subscripts(rader, 1) r))
$$;

INSERT INTO skjema__tabell_info (tabell_id, applikasjon_id, plattform_id, tekst)
SELECT 1, -1, 1, $html$<html><head><title>Gjenstand</title></head><body>
<h1>Gjenstand</h1>
<p>Her søker du i og registrerer gjenstandene i den etnografiske samlingen. Hver gjenstand har ett
museumsnummer, eventuelt med et undernummer når gjenstanden består av flere deler som er katalogisert
hver for seg (for eksempel en kurv med lokk: <tt>1007/1</tt> og <tt>1007/2</tt>).</p>

<h2>Slik søker du</h2>
<ol>
<li>Fyll ut ett eller flere felt i søkeinspektøren til venstre. Tomme felt tas ikke med i søket.</li>
<li>Trykk <b>Utfør søk</b> (F5 eller Enter). Treffene vises i resultatlisten, og den gjenstanden du står på vises
i gjenstandsviseren.</li>
<li>Vil du snevre inn søket, fyller du ut flere felt. Alle utfylte felt må stemme for at en gjenstand
skal komme med.</li>
</ol>
<p>I tekstfelt kan du bruke <tt>%</tt> for en vilkårlig tekst. Store og små bokstaver regnes som
like. Eksempler:</p>
<table border="0" cellpadding="2" cellspacing="0">
<tr><td>Museumsnr.</td><td><code data-felt="MUSEUMSNR">100%</code></td><td>begynner med 100</td></tr>
<tr><td>Undernr.</td><td><code data-felt="UNR">1</code></td><td>første del</td></tr>
</table>
<p>Beskrivelsen søkes som fritekst: et ord finner ordene som begynner med det, uansett store og små
bokstaver, og <tt>%</tt> står for en vilkårlig tekst inne i et ord, <tt>_</tt> for ett tegn. Ord som
står etter hverandre, søkes som en frase. Kombiner med <tt>&amp;</tt> (og), <tt>|</tt> (eller) og
<tt>~</tt> (men ikke), og bruk parenteser for å gruppere. Eksempler:</p>
<table border="0" cellpadding="2" cellspacing="0">
<tr><td>Beskrivelse</td><td><code data-felt="GJENSTANDSBESKRIVELSE">perle</code></td><td>perle, perler, perlebroderi ...</td></tr>
<tr><td>Beskrivelse</td><td><code data-felt="GJENSTANDSBESKRIVELSE">%perle%</code></td><td>også glassperler</td></tr>
<tr><td>Beskrivelse</td><td><code data-felt="GJENSTANDSBESKRIVELSE">påsydde perler</code></td><td>ordene etter hverandre</td></tr>
<tr><td>Beskrivelse</td><td><code data-felt="GJENSTANDSBESKRIVELSE">perler | geometriske</code></td><td>det ene eller det andre</td></tr>
<tr><td>Beskrivelse</td><td><code data-felt="GJENSTANDSBESKRIVELSE">dekor ~ geometriske</code></td><td>dekor, men ikke geometriske mønstre</td></tr>
</table>
<p>I tallfelt og datofelt kan du skrive et intervall med to punktum mellom grensene (se tabellen
Hendelse for et eksempel med datoer). Skriv <code data-felt="EMISK">#NULL</code> for å finne gjenstander
der feltet er tomt (her: uten emisk navn).</p>

<h2>Museumsnummer</h2>
<p>Museumsnummeret tildeles når gjenstanden aksesjoneres. Numrene er løpende tall, for eksempel
<code data-felt="MUSEUMSNR">1007</code>; deler av samme gjenstand har samme nummer og hvert sitt
undernummer. Et nummer som må endres, endrer samlingsforvalteren, som tar vare på det gamle nummeret
som en hendelse i gjenstandens historikk. Skriv aldri et nytt nummer rett i feltet: da mister du
sporet av hvor nummeret kom fra, og etiketter og strekkoder som allerede er skrevet ut, peker ikke
lenger på gjenstanden.</p>

<h2>Tilstand</h2>
<p>Tilstandskoden gir en samlet vurdering av gjenstandens tilstand. Bruk tilstandsbeskrivelsene
(se kodelisten under) for å si hva som er galt, og skriv en kommentar når beskrivelsene ikke strekker
til. Ved kode 2 og 3 skal konservator varsles før gjenstanden flyttes eller lånes ut.</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Kode</th><th>Betydning</th><th>Håndtering</th></tr>
<tr><td>0</td><td>God</td><td>Kan håndteres og stilles ut uten særlige tiltak</td></tr>
<tr><td>1</td><td>Tilfredsstillende</td><td>Mindre skader; vanlig forsiktighet</td></tr>
<tr><td>2</td><td>Dårlig</td><td>Skal vurderes av konservator før flytting og utlån</td></tr>
<tr><td>3</td><td>Kritisk</td><td>Skal ikke håndteres uten konservator til stede</td></tr>
</table>

<h2>Plassering og flytting</h2>
<p>Feltet <b>Nåværende plassering</b> viser hvor gjenstanden står etter den siste flyttehendelsen.
En flytting registreres som en hendelse med dato og utførende, også når den skjer ved at
strekkoder skannes under en magasinrevisjon, og plasseringen oppdateres av seg selv. Legg aldri inn en plassering for hånd.</p>
<p>Under en magasinrevisjon skanner du først hylle- eller kassestrekkoden og deretter gjenstandenes
strekkoder. Gjenstander som ikke ble funnet der de skulle stå, får rollen «feil sted» og kommer opp
på revisjonsrapporten.</p>

<h2>Klassifikasjon</h2>
<p>En gjenstand klassifiseres med gjenstandsterm, gjenstandstype, OCM-kode og materialer. Termen sier
hva gjenstanden er (for eksempel «skål»), typen hvilken hovedgruppe den hører til (for eksempel
«beholder»), og OCM-koden hvilken del av kulturen den hører hjemme i (for eksempel 252 «matlaging»).
Bruk bare de verdiene som står i kodelistene under; mangler det en verdi, ta kontakt med
samlingsforvalteren, som vedlikeholder referansetabellene. Verdier merket som skjult er utgått og
skal ikke brukes på nye registreringer, men de står fortsatt på eldre gjenstander.</p>
<p>Klassifikasjonen er en hendelse: når du endrer den, blir den gamle klassifikasjonen stående i
historikken med dato og hvem som klassifiserte. Slik kan du se hvordan synet på en gjenstand har
endret seg over tid.</p>

<h2>Innkomst, deponering og lån</h2>
<p>Hvordan gjenstanden kom til museet, står i innkomsthendelsen: mottak (gave eller kjøp),
deponering eller innlån. Giver, selger eller deponent er knyttet til hendelsen med sin rolle.
Deponerte og innlånte gjenstander eies ikke av museet; de skal ikke kasseres, fotograferes for
salg eller lånes videre uten skriftlig samtykke fra eieren.</p>

<h2>Utlån og utstilling</h2>
<p>En gjenstand som er lånt ut eller står i en utstilling, har en åpen utlåns- eller
utstillingshendelse. Den lukkes når gjenstanden er tilbake og plasseringen er registrert. Se
hendelsene under fanen Hendelser; søk i tabellen Utlån for å finne alt som er ute av huset.</p>

<h2>Totalvurdering</h2>
<p>Totalvurderingen brukes ved gjennomgang av eldre samlinger. Verdiene er <i>tilvekst</i> (gjenstanden
tas inn i samlingen), <i>rekvisitt</i> (brukes i undervisning og formidling), <i>retur</i> (leveres
tilbake til giver eller opphavssamfunn), <i>kassasjon</i> (vedtatt avhendet) og <i>annet</i>.
Kassasjon krever vedtak; registrer vedtaket som en rapport knyttet til gjenstanden.</p>

<h2>Kommentarmerker</h2>
<p>I kommentarfeltene kan du merke deler av teksten som trenger oppfølging, med merkene i kodelisten
under (for eksempel «sjekk» når noe må kontrolleres mot den trykte katalogen). Merkene kan søkes
fram, slik at den som har ansvaret, finner dem igjen.</p>

<h2>Registrering av en ny gjenstand, steg for steg</h2>
<ol>
<li><b>Innkomst først.</b> Finn eller opprett innkomsthendelsen (mottak, deponering eller lån) med
saksnummer, dato og giver. Alle gjenstandene i samme sending knyttes til den samme innkomsten.</li>
<li><b>Museumsnummer.</b> Gi gjenstanden neste ledige nummer. Gjenstander som hører sammen, får samme
nummer med undernummer.</li>
<li><b>Beskrivelse.</b> Skriv en kort, saklig beskrivelse: hva gjenstanden er, hva den er laget av, og
hvordan den ser ut. Unngå vurderende ord («vakker», «primitiv»), og skriv opprinnelige navn slik
giveren eller kilden oppgir dem, i anførselstegn.</li>
<li><b>Klassifikasjon.</b> Velg gjenstandsterm, type, OCM-kode og materialer fra kodelistene. Er du
usikker, velg den mest generelle verdien og sett kommentarmerket «sjekk».</li>
<li><b>Mål.</b> Mål største lengde, bredde og høyde i centimeter med én desimal, og vekt i gram for
gjenstander under ett kilo. Mål gjenstanden slik den står i magasinet, med eventuelle løse deler.</li>
<li><b>Tilstand.</b> Sett tilstandskode og tilstandsbeskrivelser. Ved kode 2 eller 3 sendes en melding
til konservator med museumsnummeret.</li>
<li><b>Plassering.</b> Registrer hvor i magasinet gjenstanden står, og skriv ut og fest
etiketten.</li>
<li><b>Fotografering.</b> Bestill fotografering, eller registrer opptakene selv dersom du har tatt dem
etter museets retningslinjer.</li>
<li><b>Lagre.</b> Lagre underveis. Det du ikke har lagret, forsvinner hvis du lukker vinduet og svarer
nei på spørsmålet om å lagre.</li>
</ol>

<h2>Sjekkliste før utlån</h2>
<ul>
<li>Låneavtalen er underskrevet, og forsikringsverdien er registrert på utlånshendelsen.</li>
<li>Tilstanden er vurdert av konservator de siste tre månedene, og tilstandsrapporten er knyttet til
utlånet som en rapport.</li>
<li>Gjenstanden er fotografert fra alle sider før pakking.</li>
<li>Deponerte og innlånte gjenstander lånes ikke ut uten eierens skriftlige samtykke.</li>
<li>Plasseringen settes til transportkassen når gjenstanden pakkes, og til låntakerens adresse når
den er levert.</li>
<li>Ved retur kontrolleres tilstanden på nytt, og utlånshendelsen avsluttes først når gjenstanden
står på sin faste plass igjen.</li>
</ul>

<h2>Fotografier</h2>
<p>Fotografier av gjenstanden vises i gjenstandsviseren og i resultatlisten når kolonnen
<i>Bilde</i> er med i resultatoppsettet. Nye fotografier registreres gjennom fotoregistreringen, som
laster opp filen til museets bildelager og knytter opptaket til gjenstanden med en
fotograferingshendelse. Legg aldri bildefiler direkte i bildelageret: de blir ikke funnet igjen,
og de blir ikke sikkerhetskopiert sammen med registreringene.</p>
<p>Ved fotografering skal museumsnummeret være synlig på minst ett av opptakene, enten på etiketten
eller på en nummerlapp ved siden av gjenstanden. Fotografen registreres som aktør med rollen
«fotograf», og bruksrettighetene settes på opptaket, ikke på gjenstanden.</p>

<h2>Etiketter og strekkoder</h2>
<p>Hver gjenstand kan få en strekkode. Etiketten skrives ut fra gjenstandsviseren på
etikettskriveren i magasinet. Den bærer
museumsnummeret i klartekst og strekkoden under. Fest etiketten på emballasjen eller på en
hengelapp, aldri direkte på gjenstanden. En skadet etikett erstattes ved å skrive ut en ny; strekkoden
er den samme, så den gamle kan kastes.</p>

<h2>Resultatoppsett og søkeoppsett</h2>
<p>Hvilke kolonner resultatlisten viser, bestemmes av resultatoppsettet. Du kan lagre egne oppsett
under fanen <i>Resultatoppsett</i> og velge et av dem som standard for tabellen. Søkeinspektørens
felt og grupper bestemmes av søkeoppsettet under fanen <i>Søkeoppsett</i>. Oppsettene du lagrer, kan
alle brukere se og bruke; gi dem navn som sier hva de er til (for eksempel «Utlån – kontroll før
pakking»), og slett oppsett ingen bruker lenger.</p>

<h2>Lister</h2>
<p>Treff du vil ta vare på, kan du legge i en liste: merk radene og dra dem til en liste i
utforskeren. En liste er et utvalg av gjenstander, ikke en kopi: endrer noen
gjenstanden, ser du endringen når du åpner listen. Lister brukes ofte til utstillingsplanlegging,
utlånssøknader og fotobestillinger.</p>

<h2>Vanlige spørsmål</h2>
<dl>
<dt><b>Jeg finner ikke en gjenstand jeg vet finnes.</b></dt>
<dd>Sjekk at du ikke har fylt ut felt fra et tidligere søk; tøm søkeinspektøren og prøv igjen med
bare museumsnummeret. Husk at undernummer står i eget felt: <tt>1007/2</tt> søkes med
museumsnummer <code data-felt="MUSEUMSNR">1007</code> og undernummer <code data-felt="UNR">2</code>.</dd>
<dt><b>Jeg får ikke lagret.</b></dt>
<dd>Noen andre kan ha gjenstanden åpen for endring. Programmet sier fra hvem det er; vent til
vedkommende har lagret, eller ta kontakt. Har du ikke skriverettigheter til samlingen, kan du søke og
se, men ikke endre.</dd>
<dt><b>Feltet jeg trenger, finnes ikke i søkeinspektøren.</b></dt>
<dd>Velg et annet søkeoppsett, eller lag ditt eget under fanen <i>Søkeoppsett</i>. Alle felt i
tabellen og i tabellene den viser til, kan tas med.</dd>
<dt><b>En gjenstand står to ganger i resultatlisten.</b></dt>
<dd>Søker du på felt i tabeller som gjenstanden har flere rader i (for eksempel materialer), kommer
gjenstanden med én gang for hver rad som stemmer. Ta bort feltet fra resultatoppsettet, eller søk
på gjenstandsfeltene alene.</dd>
<dt><b>Jeg har registrert noe feil og allerede lagret.</b></dt>
<dd>Rett feilen og lagre på nytt. Gjelder det en hendelse som er avsluttet, lag en ny hendelse som
retter den. Har du flyttet gjenstander feil under en revisjon, ta kontakt med magasinforvalteren før
revisjonen avsluttes.</dd>
</dl>

<h2>Ordliste</h2>
<dl>
<dt><b>Aksesjon</b></dt><dd>Det formelle opptaket av en gjenstand i samlingen, med museumsnummer.</dd>
<dt><b>Deponering</b></dt><dd>En gjenstand som en annen eier har overlatt museet til oppbevaring;
eiendomsretten blir hos deponenten.</dd>
<dt><b>Emisk betegnelse</b></dt><dd>Gjenstandens navn på opphavsfolkets eget språk, slik kilden
oppgir det.</dd>
<dt><b>Hendelse</b></dt><dd>Noe som har skjedd med gjenstanden, med dato, deltakere og roller; se
tabellen Hendelse.</dd>
<dt><b>Innkomst</b></dt><dd>Hendelsen da gjenstanden kom til museet: mottak, deponering eller lån.</dd>
<dt><b>Kassasjon</b></dt><dd>Vedtatt avhending av en gjenstand fra samlingen.</dd>
<dt><b>Magasinrevisjon</b></dt><dd>Kontroll av at gjenstandene står der registreringen sier, hylle
for hylle.</dd>
<dt><b>OCM</b></dt><dd>Et internasjonalt klassifikasjonssystem for kulturområder, brukt for å si hva
en gjenstand ble brukt til.</dd>
<dt><b>Opphavssamfunn</b></dt><dd>Samfunnet gjenstanden kommer fra, som museet konsulterer om
forvaltning, formidling og eventuell tilbakeføring.</dd>
<dt><b>Undernummer</b></dt><dd>Nummeret etter skråstreken i museumsnummeret, for deler av en
sammensatt gjenstand.</dd>
</dl>

<h2>Feltene i tabellen</h2>
<p>Feltene under er de som søkeinspektøren og resultatoppsettene kan bruke. Obligatoriske felt må ha
en verdi før gjenstanden kan lagres.</p>
$html$
       || nax_demo.html_kodetabell('Felt', ARRAY['Navn i programmet', 'Databasenavn', 'Type', 'Lengde', 'Obligatorisk'],
            (SELECT array_agg(ARRAY[coalesce(display_navn, navn), navn, data_type, coalesce(data_lengde::text, ''),
                                    CASE WHEN er_obligatorisk = '1' THEN 'ja' ELSE 'nei' END] ORDER BY sorteringsnr, navn)
               FROM skjema__felt WHERE tabell_id = 1 AND coalesce(ignorer, '0') <> '1'))
       || $html$
<h2>Kodelister</h2>
<p>Listene under viser verdiene i referansetabellene slik de var da denne teksten ble lagt inn.
Referansetabellene selv finner du under <i>Termer og koder</i> i menyen; der er de alltid oppdatert.</p>
$html$
       || nax_demo.html_kodetabell('Gjenstandstyper', ARRAY['Nr.', 'Type', 'Engelsk', 'Status'],
            (SELECT array_agg(ARRAY[gjtypeid::text, gjtype, engelsk_type,
                                    CASE WHEN skjule = 1 THEN 'skjult' ELSE 'i bruk' END] ORDER BY gjtypeid)
               FROM nax_etno_gjenstand_o.gjenstandstyper))
       || nax_demo.html_kodetabell('Gjenstandstermer', ARRAY['Nr.', 'Term', 'Engelsk', 'Status'],
            (SELECT array_agg(ARRAY[gjenstandstermid::text, gjenstandsterm, engelsk_term,
                                    CASE WHEN skjule = 1 THEN 'skjult' ELSE 'i bruk' END] ORDER BY gjenstandstermid)
               FROM nax_etno_gjenstand_o.gjenstandstermer))
       || nax_demo.html_kodetabell('OCM-koder', ARRAY['Kode', 'Kulturområde', 'Status'],
            (SELECT array_agg(ARRAY[ocmkode, ocmtekst, CASE WHEN skjule = 1 THEN 'skjult' ELSE 'i bruk' END]
                              ORDER BY ocmkode)
               FROM nax_etno_gjenstand_o.ocm))
       || nax_demo.html_kodetabell('Materialer', ARRAY['Nr.', 'Materiale', 'Materialtype', 'Materialelement',
                                                       'Engelsk', 'Status'],
            (SELECT array_agg(ARRAY[matrid::text, materiale, materialtype, materialelement,
                                    concat_ws(' / ', engelsk_materiale, engelsk_materialtype, engelsk_materialelement),
                                    CASE WHEN skjule = 1 THEN 'skjult' ELSE 'i bruk' END] ORDER BY matrid)
               FROM nax_etno_gjenstand_o.materialer))
       || nax_demo.html_kodetabell('Tilstandsbeskrivelser', ARRAY['Nr.', 'Beskrivelse', 'Status'],
            (SELECT array_agg(ARRAY[tilstandsbeskrid::text, tilstandsbeskrivelse,
                                    CASE WHEN skjule = 1 THEN 'skjult' ELSE 'i bruk' END] ORDER BY tilstandsbeskrid)
               FROM nax_etno_gjenstand_o.tilstandsbeskrivelser))
       || nax_demo.html_kodetabell('Konserveringsbehandlinger', ARRAY['Nr.', 'Behandling'],
            (SELECT array_agg(ARRAY[behandlingid::text, behandling] ORDER BY behandlingid)
               FROM nax_etno_gjenstand_o.behandlinger))
       || nax_demo.html_kodetabell('Varianter', ARRAY['Nr.', 'Variant', 'Engelsk'],
            (SELECT array_agg(ARRAY[variantid::text, variant, engelsk_variant] ORDER BY variantid)
               FROM nax_etno_gjenstand_o.varianter))
       || nax_demo.html_kodetabell('Hendelsestyper', ARRAY['Nr.', 'Hendelsestype', 'Roller i hendelsen'],
            (SELECT array_agg(ARRAY[h.hendelsestypeid::text, h.hendelsestype,
                                    coalesce((SELECT string_agg(r.rolle, ', ' ORDER BY r.rolle)
                                                FROM nax_etno_gjenstand_o.rolle_for_hendelsestype rh
                                                JOIN nax_etno_gjenstand_o.rolle r ON r.rolleid = rh.rolleid
                                               WHERE rh.hendelsestypeid = h.hendelsestypeid), '')]
                              ORDER BY h.hendelsestypeid)
               FROM nax_etno_gjenstand_o.hendelsestyper h))
       || nax_demo.html_kodetabell('Roller', ARRAY['Nr.', 'Rolle'],
            (SELECT array_agg(ARRAY[rolleid::text, rolle] ORDER BY rolleid) FROM nax_etno_gjenstand_o.rolle))
       || nax_demo.html_kodetabell('Kommentarmerker', ARRAY['Merke', 'Betydning'],
            (SELECT array_agg(ARRAY[navn, beskrivelse] ORDER BY sorteringsnr) FROM nax_etno_gjenstand_o.kommentar_tag))
       || $html$
<h2>Hjelp</h2>
<p>Spørsmål om registreringspraksis går til samlingsforvalteren
(<a href="mailto:samlingsforvalter@museum.example.no">samlingsforvalter@museum.example.no</a>).
Feil i programmet meldes som en systemsak. Katalogiseringsveiledningen finnes på
<a href="https://intranett.museum.example.no/samling/katalogisering">intranettet</a>.</p>
</body></html>
$html$;

INSERT INTO skjema__tabell_info (tabell_id, applikasjon_id, plattform_id, tekst) VALUES
(4, -1, 1, $html$<html><head><title>Sted</title></head><body>
<h1>Sted</h1>
<p>Stedsregisteret har to slags steder: <b>geografiske steder</b>, der gjenstander ble laget, brukt
eller samlet inn, og <b>magasinsteder</b> (bygning, rom, reol, hylle og kasse), der gjenstandene står
i dag. Stedene danner et tre: hvert sted er del av et større sted, og toppnodene er verdensdelene og
magasinbygningen.</p>
<h2>Søk</h2>
<p>Søk på stedstekst med <tt>%</tt> som jokertegn (<code data-felt="STEDTEKST">Kau%</code> finner
Kautokeino), eller på nasjon, region og lokalitet hver for seg.
Bruk det engelske navnet når kilden er engelskspråklig. Opprinnelig stedsnavn (slik giveren skrev det)
står i eget felt og søkes ikke når du søker på stedstekst.</p>
<h2>Nye steder</h2>
<ul>
<li>Sjekk alltid om stedet finnes fra før, også med annen skrivemåte.</li>
<li>Legg stedet under riktig overordnet sted; et sted uten overordnet sted blir ikke funnet når
noen søker på landet eller regionen.</li>
<li>Magasinsteder får strekkode når de opprettes. Skriv ut hylle- og kasseetiketten med en gang og
fest den før det plasseres gjenstander der.</li>
</ul>
<h2>Språk og folkegruppe</h2>
<p>Feltene for språk og kode følger den internasjonale kodelisten for språk. Sett bare kode når
du er sikker; et tomt felt er bedre enn en feil kode.</p>
<p>Spørsmål om stedsregisteret:
<a href="mailto:magasin@museum.example.no">magasin@museum.example.no</a>.</p>
</body></html>
$html$),
(5, -1, 1, $html$<html><head><title>Hendelse</title></head><body>
<h1>Hendelse</h1>
<p>Alt som skjer med en gjenstand, registreres som hendelser: innkomst, klassifikasjon, måling,
konservering, flytting, utlån, utstilling, fotografering og revisjon. En hendelse har type, dato,
saksnummer og de aktørene, stedene og gjenstandene som var med, hver i sin rolle.</p>
<h2>Søk</h2>
<p>Søk på saksnummer, dato eller type. En dato skrives som dag, måned og år
(<code data-felt="START_DATO">15.03.2019</code>), og kan også skrives som intervall
(<code data-felt="START_DATO">01.01.2020..31.12.2020</code>).
Vil du se alle hendelser for én gjenstand, er det enklere å åpne gjenstanden og se fanen Hendelser.</p>
<h2>Åpne og avsluttede hendelser</h2>
<p>En hendelse er åpen til den avsluttes. Utlån og utstillinger står åpne så lenge gjenstandene er
ute; en magasinrevisjon står åpen til den er gjennomgått og avsluttet. En avsluttet hendelse kan ikke endres; oppdager du en feil, lag en ny
hendelse som retter den, så historikken blir stående.</p>
<h2>Delhendelser</h2>
<p>Store hendelser kan deles opp: en utstilling kan ha en delhendelse for hver turné-stasjon, og en
innkomst en delhendelse for hver forsendelse. Delhendelsene viser til hendelsen de er del av.</p>
<p>Rutiner for utlån står på
<a href="https://intranett.museum.example.no/samling/utlaan">intranettet</a>.</p>
</body></html>
$html$),
(30, -1, 1, $html$<html><head><title>Person</title></head><body>
<h1>Person</h1>
<p>Personregisteret er felles for hele museet. Her står givere, selgere, innsamlere, kunstnere og
håndverkere, fotografer, låntakere og museets egne ansatte. En person registreres én gang og knyttes
til hendelser og gjenstander gjennom roller.</p>
<h2>Før du registrerer en ny person</h2>
<ul>
<li>Søk på etternavn med <tt>%</tt> foran og bak (<code data-felt="NAVN">%sen%</code>), og på adresse; navn er ofte skrevet på flere måter
i eldre protokoller.</li>
<li>Finner du samme person to ganger, meld det til samlingsforvalteren, som kan slå sammen
registreringene; slett aldri den ene selv.</li>
</ul>
<h2>Personvern</h2>
<p>Adresse og telefonnummer er personopplysninger. Registrer bare det museet trenger for å følge
opp gaver, deponeringer og lån, og ikke noe om levende personer utover det. Opplysningene skal ikke
brukes til annet enn museets saksbehandling.</p>
<p>Spørsmål om personregisteret:
<a href="mailto:samlingsforvalter@museum.example.no">samlingsforvalter@museum.example.no</a>.</p>
</body></html>
$html$);

RESET search_path;
