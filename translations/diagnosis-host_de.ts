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
        <source>No modem</source>
        <translation>Kein Modem</translation>
    </message>
    <message>
        <source>No service</source>
        <translation>Kein Netz</translation>
    </message>
</context>
</TS>
