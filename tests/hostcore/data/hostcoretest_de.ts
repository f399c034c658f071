<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DiagnosisPlugin</name>
    <message>
        <source>IDS_OK</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>IDS_PLUGIN_NAME</source>
        <translation>Gerätediagnose</translation>
    </message>
</context>
<context>
    <name>OtherContext</name>
    <message>
        <source>IDS_OK</source>
        <translation>Anders</translation>
    </message>
</context>
</TS>
