<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-2.0-or-later -->
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CellMenu</name>
    <message>
        <location filename="../../launcher/contents/cellmenu.cpp" line="+32"/>
        <source>Menu of %1</source>
        <translation>Menü von %1</translation>
    </message>
    <message>
        <source>Favorites are locked and cannot be changed</source>
        <translation>Die Favoriten sind gesperrt und können nicht geändert werden</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Always on Favorites: the layout puts it there</source>
        <translation>Immer in den Favoriten: vom Layout dort platziert</translation>
    </message>
    <message>
        <source>Move Left</source>
        <translation>Nach links verschieben</translation>
    </message>
    <message>
        <source>Move Right</source>
        <translation>Nach rechts verschieben</translation>
    </message>
    <message>
        <source>Edit favourites...</source>
        <translation>Favoriten bearbeiten …</translation>
    </message>
</context>
<context>
    <name>ContentsView</name>
    <message>
        <location filename="../../launcher/contents/pagecomposer.cpp" line="+207"/>
        <source>Back to %1 tab</source>
        <translation>Zurück zu %1</translation>
    </message>
    <message>
        <location filename="../../launcher/contents/contentsview.cpp" line="+1"/>
        <source>None of the programs of this layout is installed on this computer.</source>
        <translation>Keines der Programme dieses Layouts ist auf diesem Computer installiert.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>An administrator makes a layout of the programs that are installed with the command &quot;velk-layout generate --out %1/simpleui.rc&quot;.</source>
        <translation>Ein Administrator erstellt mit dem Befehl „velk-layout generate --out %1/simpleui.rc“ ein Layout der installierten Programme.</translation>
    </message>
    <message>
        <source>There are no programs in this folder.</source>
        <translation>In diesem Ordner sind keine Programme.</translation>
    </message>
    <message>
        <source>There are no programs on this tab.</source>
        <translation>Auf dieser Registerkarte sind keine Programme.</translation>
    </message>
</context>
<context>
    <name>HelpLauncher</name>
    <message>
        <location filename="../../launcher/tabbar/helplauncher.cpp" line="+21"/>
        <location line="+24"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="-23"/>
        <source>On-line help</source>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>The help cannot be shown: no web browser is installed.</source>
        <translation>Die Hilfe kann nicht angezeigt werden: Es ist kein Webbrowser installiert.</translation>
    </message>
</context>
<context>
    <name>MainTabBar</name>
    <message>
        <location filename="../../launcher/tabbar/maintabbar.cpp" line="+320"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+134"/>
        <source>Access on-line help</source>
        <translation>Online-Hilfe öffnen</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <location filename="../../launcher/shell/loginpage.cpp" line="+80"/>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>WELCOME</source>
        <translation>WILLKOMMEN</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Login failed.</source>
        <translation>Anmeldung fehlgeschlagen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Warning: Caps Lock on.</source>
        <translation>Achtung: Die Feststelltaste ist aktiviert.</translation>
    </message>
    <message>
        <source>%1 has stopped too often and is not started again. Please ask the administrator of this computer for help.</source>
        <translation>%1 wurde zu oft beendet und wird nicht mehr gestartet. Bitte wenden Sie sich an die Verwaltung dieses Computers.</translation>
    </message>
</context>
<context>
    <name>SearchLine</name>
    <message>
        <source>Type the name of a program</source>
        <translation>Namen eines Programms eingeben</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>No results</source>
        <translation>Keine Ergebnisse</translation>
    </message>
    <message>
        <source>1 result</source>
        <translation>1 Ergebnis</translation>
    </message>
    <message>
        <source>%1 results</source>
        <translation>%1 Ergebnisse</translation>
    </message>
</context>
<context>
    <name>ViewItem</name>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
</context>
<context>
    <name>VelkCustomizerWidget</name>
    <message>
        <location filename="../../customizer/velkcustomizerwidget.cpp" line="+218"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Failed to save favorites.</source>
        <translation>Die Favoriten konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>The favorites on this computer are chosen by its administrator and cannot be changed.</source>
        <translation>Die Favoriten auf diesem Computer legt sein Administrator fest; sie können nicht geändert werden.</translation>
    </message>
</context>
<context>
    <name>VelkCustomizerWidgetBase</name>
    <message>
        <location filename="../../customizer/velkcustomizerwidgetbase.cpp" line="+124"/>
        <source>Customize</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use the Add button to add items from Available Favorites into your Current Favorites list.
Use the up and down arrows to specify the order of your Favorites on the tab.</source>
        <translation>Mit „Hinzufügen“ übernehmen Sie Einträge aus „Verfügbare Favoriten“ in Ihre Liste „Aktuelle Favoriten“.
Mit „Nach oben“ und „Nach unten“ legen Sie die Reihenfolge Ihrer Favoriten auf der Registerkarte fest.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A&amp;vailable Favorites:</source>
        <translation>&amp;Verfügbare Favoriten:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current &amp;Favorites:</source>
        <translation>Aktuelle &amp;Favoriten:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Up</source>
        <translation>&amp;Nach oben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Available Favorites</source>
        <translation>Verfügbare Favoriten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current Favorites</source>
        <translation>Aktuelle Favoriten</translation>
    </message>
</context>
<context>
    <name>SessionConfirmDialog</name>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Shut down</source>
        <translation>Herunterfahren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Lock the screen? Your password unlocks it.</source>
        <translation>Den Bildschirm sperren? Ihr Passwort entsperrt ihn.</translation>
    </message>
    <message>
        <source>Log out now? Programs that are still open are closed.</source>
        <translation>Jetzt abmelden? Noch geöffnete Programme werden beendet.</translation>
    </message>
    <message>
        <source>Restart the computer now? Programs that are still open are closed.</source>
        <translation>Den Computer jetzt neu starten? Noch geöffnete Programme werden beendet.</translation>
    </message>
    <message>
        <source>Shut down the computer now? Programs that are still open are closed.</source>
        <translation>Den Computer jetzt herunterfahren? Noch geöffnete Programme werden beendet.</translation>
    </message>
</context>
<context>
    <name>SessionControl</name>
    <message>
        <source>Session</source>
        <translation>Sitzung</translation>
    </message>
    <message>
        <source>Lock, log out, restart or shut down</source>
        <translation>Sperren, abmelden, neu starten oder herunterfahren</translation>
    </message>
    <message>
        <source>The computer was not restarted.</source>
        <translation>Der Computer wurde nicht neu gestartet.</translation>
    </message>
    <message>
        <source>The computer was not shut down.</source>
        <translation>Der Computer wurde nicht heruntergefahren.</translation>
    </message>
</context>
</TS>
