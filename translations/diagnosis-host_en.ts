<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>HostWindow</name>
    <message>
        <source>Connection Manager</source>
        <translation>Connection Manager</translation>
    </message>
    <message>
        <source>&amp;Diagnostics...</source>
        <translation>&amp;Diagnostics...</translation>
    </message>
    <message>
        <source>Show what the modem reports</source>
        <translation>Show what the modem reports</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>Modem: %1</source>
        <translation>Modem: %1</translation>
    </message>
    <message>
        <source>Simulated modem: %1</source>
        <translation>Simulated modem: %1</translation>
    </message>
    <message>
        <source>Diagnostics...</source>
        <translation>Diagnostics...</translation>
    </message>
    <message>
        <source>No modem</source>
        <translation>No modem</translation>
    </message>
    <message>
        <source>No service</source>
        <translation>No service</translation>
    </message>
</context>
</TS>
