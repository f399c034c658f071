<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<!-- A catalogue that lacks most keys, among them every PIN state but "ready". -->
<context>
    <name>DiagnosisPlugin</name>
    <message>
        <source>IDS_TAB_SIM</source>
        <translation>SIM/USIM</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_PIN_STATUS</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_UNKNOWN</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>IDS_LANG_READY</source>
        <translation>ready</translation>
    </message>
</context>
</TS>
