<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>DiagnosisPlugin</name>
    <message>
        <source>IDS_OK</source>
        <translation>Bien</translation>
    </message>
    <message>
        <source>IDS_ONLY_FR</source>
        <translation>Seulement</translation>
    </message>
</context>
</TS>
