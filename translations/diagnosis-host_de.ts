<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>HostWindow</name>
    <message>
        <source>Connection Manager</source>
        <translation>Verbindungsmanager</translation>
    </message>
    <message>
        <source>&amp;Diagnostics...</source>
        <translation>&amp;Diagnose...</translation>
    </message>
    <message>
        <source>Show what the modem reports</source>
        <translation>Zeigt, was das Modem meldet</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Hauptleiste</translation>
    </message>
    <message>
        <source>Modem: %1</source>
        <translation>Modem: %1</translation>
    </message>
    <message>
        <source>Simulated modem: %1</source>
        <translation>Simuliertes Modem: %1</translation>
    </message>
    <message>
        <source>Diagnostics...</source>
        <translation>Diagnose...</translation>
    </message>
    <message>
        <source>No service</source>
        <translation>Kein Netz</translation>
    </message>
    <message>
        <source>Read at %1</source>
        <translation>Gelesen um %1</translation>
    </message>
    <message>
        <source>The diagnostics window read the modem at %1</source>
        <translation>Das Diagnosefenster hat das Modem um %1 gelesen</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
</context>
<context>
    <name>ModemStatus</name>
    <message>
        <source>No modem</source>
        <translation>Kein Modem</translation>
    </message>
    <message>
        <source>No modem at %1</source>
        <translation>Kein Modem an %1</translation>
    </message>
    <message>
        <source>Cannot open %1: permission denied — add yourself to the dialout group</source>
        <translation>%1 lässt sich nicht öffnen: keine Berechtigung — treten Sie der Gruppe dialout bei</translation>
    </message>
    <message>
        <source>%1 is in use by another program (ModemManager?)</source>
        <translation>%1 wird von einem anderen Programm benutzt (ModemManager?)</translation>
    </message>
    <message>
        <source>%1 is not a serial port</source>
        <translation>%1 ist keine serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Modem not answering</source>
        <translation>Modem antwortet nicht</translation>
    </message>
    <message>
        <source>Modem %1 is disabled — enable it with mmcli -m %1 --enable</source>
        <translation>Modem %1 ist ausgeschaltet — schalten Sie es mit mmcli -m %1 --enable ein</translation>
    </message>
    <message>
        <source>ModemManager is not running</source>
        <translation>ModemManager läuft nicht</translation>
    </message>
    <message>
        <source>ModemManager refuses this program access</source>
        <translation>ModemManager verweigert diesem Programm den Zugriff</translation>
    </message>
    <message>
        <source>ModemManager has no modem %1</source>
        <translation>ModemManager kennt kein Modem %1</translation>
    </message>
    <message>
        <source>The modem cannot be read</source>
        <translation>Das Modem lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>Reading the modem…</source>
        <translation>Modem wird gelesen…</translation>
    </message>
    <message>
        <source>Plug the modem in: its diagnostics open here once it is read.</source>
        <translation>Stecken Sie das Modem ein: seine Diagnose öffnet sich hier, sobald es gelesen ist.</translation>
    </message>
    <message>
        <source>Unplug the modem and plug it in again, or choose its other port.</source>
        <translation>Ziehen Sie das Modem ab und stecken Sie es wieder ein, oder wählen Sie seine andere Schnittstelle.</translation>
    </message>
    <message>
        <source>Close the program that holds the port, or read the modem with --modem modemmanager.</source>
        <translation>Schließen Sie das Programm, das die Schnittstelle belegt, oder lesen Sie das Modem mit --modem modemmanager.</translation>
    </message>
    <message>
        <source>Name the modem's AT port, such as --modem at:/dev/ttyUSB2.</source>
        <translation>Geben Sie die AT-Schnittstelle des Modems an, etwa --modem at:/dev/ttyUSB2.</translation>
    </message>
    <message>
        <source>Start it with: systemctl start ModemManager</source>
        <translation>Starten Sie ihn mit: systemctl start ModemManager</translation>
    </message>
    <message>
        <source>Ask your administrator to allow this user access to ModemManager.</source>
        <translation>Bitten Sie Ihre Administration, diesem Benutzer den Zugriff auf ModemManager zu erlauben.</translation>
    </message>
    <message>
        <source>List the modems with mmcli -L and choose one with --modem modemmanager:N.</source>
        <translation>Listen Sie die Modems mit mmcli -L auf und wählen Sie eines mit --modem modemmanager:N.</translation>
    </message>
</context>
<context>
    <name>SignalView</name>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>&amp;Show:</source>
        <translation>&amp;Zeigen:</translation>
    </message>
    <message>
        <source>Last minute</source>
        <translation>Letzte Minute</translation>
    </message>
    <message>
        <source>Last 5 minutes</source>
        <translation>Letzte 5 Minuten</translation>
    </message>
    <message>
        <source>Last 30 minutes</source>
        <translation>Letzte 30 Minuten</translation>
    </message>
    <message>
        <source>Save the samples of the last 30 minutes as a CSV file</source>
        <translation>Speichert die Messwerte der letzten 30 Minuten als CSV-Datei</translation>
    </message>
    <message>
        <source>Save a picture of this window</source>
        <translation>Speichert ein Bild dieses Fensters</translation>
    </message>
    <message>
        <source>C&amp;hanges of cell, area and technology:</source>
        <translation>&amp;Wechsel von Zelle, Gebiet und Technik:</translation>
    </message>
    <message>
        <source>no network</source>
        <translation>kein Netz</translation>
    </message>
    <message>
        <source>area %1</source>
        <translation>Gebiet %1</translation>
    </message>
    <message>
        <source>cell %1</source>
        <translation>Zelle %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>excellent</source>
        <translation>ausgezeichnet</translation>
    </message>
    <message>
        <source>good</source>
        <translation>gut</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>mäßig</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>schlecht</translation>
    </message>
    <message>
        <source>No network</source>
        <translation>Kein Netz</translation>
    </message>
    <message>
        <source>The modem reports no network: there are no values to draw.</source>
        <translation>Das Modem meldet kein Netz: Es gibt keine Werte zu zeichnen.</translation>
    </message>
    <message>
        <source>The modem gives none of these values.</source>
        <translation>Das Modem liefert keinen dieser Werte.</translation>
    </message>
    <message>
        <source>min %1 · avg %2 · max %3</source>
        <translation>Min. %1 · Mittel %2 · Max. %3</translation>
    </message>
    <message>
        <source>Save the signal history</source>
        <translation>Signalverlauf speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>%1 lässt sich nicht speichern: %2</translation>
    </message>
    <message>
        <source>Save a picture of the signal</source>
        <translation>Bild des Signals speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>Save &amp;CSV…</source>
        <translation>&amp;CSV speichern…</translation>
    </message>
    <message>
        <source>Save &amp;PNG…</source>
        <translation>&amp;PNG speichern…</translation>
    </message>
    <message>
        <source>%1 (eNB %2 / 0x%3, sector %4 / 0x%5)</source>
        <translation>%1 (eNB %2 / 0x%3, Sektor %4 / 0x%5)</translation>
    </message>
    <message>
        <source>No SINR over AT: the standard AT commands (3GPP TS 27.007) do not report LTE SINR.</source>
        <translation>Kein SINR über AT: Die Standard-AT-Befehle (3GPP TS 27.007) melden kein LTE-SINR.</translation>
    </message>
    <message>
        <source>The modem reports no %1.</source>
        <translation>Das Modem meldet kein %1.</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 %2, %3</source>
        <translation>%1 %2, %3</translation>
    </message>
</context>
<context>
    <name>HostWindow</name>
    <message>
        <source>&amp;Signal...</source>
        <translation>&amp;Signal...</translation>
    </message>
    <message>
        <source>Watch the signal while you place the modem</source>
        <translation>Zeigt das Signal, während Sie das Modem ausrichten</translation>
    </message>
</context>
</TS>
