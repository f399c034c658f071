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
    <message>
        <source>Read at %1</source>
        <translation>Read at %1</translation>
    </message>
    <message>
        <source>The diagnostics window read the modem at %1</source>
        <translation>The diagnostics window read the modem at %1</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>More tools</translation>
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
    <message>
        <source>Plug the modem in: its diagnostics open here once it is read.</source>
        <translation>Plug the modem in: its diagnostics open here once it is read.</translation>
    </message>
    <message>
        <source>Unplug the modem and plug it in again, or choose its other port.</source>
        <translation>Unplug the modem and plug it in again, or choose its other port.</translation>
    </message>
    <message>
        <source>Close the program that holds the port, or read the modem with --modem modemmanager.</source>
        <translation>Close the program that holds the port, or read the modem with --modem modemmanager.</translation>
    </message>
    <message>
        <source>Name the modem's AT port, such as --modem at:/dev/ttyUSB2.</source>
        <translation>Name the modem's AT port, such as --modem at:/dev/ttyUSB2.</translation>
    </message>
    <message>
        <source>Start it with: systemctl start ModemManager</source>
        <translation>Start it with: systemctl start ModemManager</translation>
    </message>
    <message>
        <source>Ask your administrator to allow this user access to ModemManager.</source>
        <translation>Ask your administrator to allow this user access to ModemManager.</translation>
    </message>
    <message>
        <source>List the modems with mmcli -L and choose one with --modem modemmanager:N.</source>
        <translation>List the modems with mmcli -L and choose one with --modem modemmanager:N.</translation>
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
        <translation>&amp;Show:</translation>
    </message>
    <message>
        <source>Last minute</source>
        <translation>Last minute</translation>
    </message>
    <message>
        <source>Last 5 minutes</source>
        <translation>Last 5 minutes</translation>
    </message>
    <message>
        <source>Last 30 minutes</source>
        <translation>Last 30 minutes</translation>
    </message>
    <message>
        <source>Save the samples of the last 30 minutes as a CSV file</source>
        <translation>Save the samples of the last 30 minutes as a CSV file</translation>
    </message>
    <message>
        <source>Save a picture of this window</source>
        <translation>Save a picture of this window</translation>
    </message>
    <message>
        <source>C&amp;hanges of cell, area and technology:</source>
        <translation>C&amp;hanges of cell, area and technology:</translation>
    </message>
    <message>
        <source>no network</source>
        <translation>no network</translation>
    </message>
    <message>
        <source>area %1</source>
        <translation>area %1</translation>
    </message>
    <message>
        <source>cell %1</source>
        <translation>cell %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>excellent</source>
        <translation>excellent</translation>
    </message>
    <message>
        <source>good</source>
        <translation>good</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>fair</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>poor</translation>
    </message>
    <message>
        <source>No network</source>
        <translation>No network</translation>
    </message>
    <message>
        <source>The modem reports no network: there are no values to draw.</source>
        <translation>The modem reports no network: there are no values to draw.</translation>
    </message>
    <message>
        <source>The modem gives none of these values.</source>
        <translation>The modem gives none of these values.</translation>
    </message>
    <message>
        <source>min %1 · avg %2 · max %3</source>
        <translation>min %1 · avg %2 · max %3</translation>
    </message>
    <message>
        <source>Save the signal history</source>
        <translation>Save the signal history</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>Cannot save %1: %2</translation>
    </message>
    <message>
        <source>Save a picture of the signal</source>
        <translation>Save a picture of the signal</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>Save &amp;CSV…</source>
        <translation>Save &amp;CSV…</translation>
    </message>
    <message>
        <source>Save &amp;PNG…</source>
        <translation>Save &amp;PNG…</translation>
    </message>
    <message>
        <source>%1 (eNB %2 / 0x%3, sector %4 / 0x%5)</source>
        <translation>%1 (eNB %2 / 0x%3, sector %4 / 0x%5)</translation>
    </message>
    <message>
        <source>No SINR over AT: the standard AT commands (3GPP TS 27.007) do not report LTE SINR.</source>
        <translation>No SINR over AT: the standard AT commands (3GPP TS 27.007) do not report LTE SINR.</translation>
    </message>
    <message>
        <source>The modem reports no %1.</source>
        <translation>The modem reports no %1.</translation>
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
        <translation>Watch the signal while you place the modem</translation>
    </message>
</context>
</TS>
