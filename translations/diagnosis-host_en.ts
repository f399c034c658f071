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
        <source>No service</source>
        <translation>No service</translation>
    </message>
</context>
<context>
    <name>ModemStatus</name>
    <message>
        <source>No modem</source>
        <translation>No modem</translation>
    </message>
    <message>
        <source>No modem at %1</source>
        <translation>No modem at %1</translation>
    </message>
    <message>
        <source>Cannot open %1: permission denied — add yourself to the dialout group</source>
        <translation>Cannot open %1: permission denied — add yourself to the dialout group</translation>
    </message>
    <message>
        <source>%1 is in use by another program (ModemManager?)</source>
        <translation>%1 is in use by another program (ModemManager?)</translation>
    </message>
    <message>
        <source>%1 is not a serial port</source>
        <translation>%1 is not a serial port</translation>
    </message>
    <message>
        <source>Modem not answering</source>
        <translation>Modem not answering</translation>
    </message>
    <message>
        <source>Modem %1 is disabled — enable it with mmcli -m %1 --enable</source>
        <translation>Modem %1 is disabled — enable it with mmcli -m %1 --enable</translation>
    </message>
    <message>
        <source>ModemManager is not running</source>
        <translation>ModemManager is not running</translation>
    </message>
    <message>
        <source>ModemManager refuses this program access</source>
        <translation>ModemManager refuses this program access</translation>
    </message>
    <message>
        <source>ModemManager has no modem %1</source>
        <translation>ModemManager has no modem %1</translation>
    </message>
    <message>
        <source>The modem cannot be read</source>
        <translation>The modem cannot be read</translation>
    </message>
    <message>
        <source>Reading the modem…</source>
        <translation>Reading the modem…</translation>
    </message>
</context>
</TS>
