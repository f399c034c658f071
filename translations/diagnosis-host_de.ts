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
</context>
</TS>
