<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>DiagnosisPlugin</name>
    <message>
        <source>IDS_PLUGIN_NAME</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>IDS_TAB_DEVICE</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>IDS_TAB_NETWORK_SETTINGS</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>IDS_TAB_SIM</source>
        <translation>SIM/USIM</translation>
    </message>
    <message>
        <source>IDS_TAB_NETWORK_STATUS</source>
        <translation>Network status</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SAVE_PROMPT</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_REFRESH_PROMPT</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_CANCEL_PROMPT</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>IDS_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>IDS_PROMPT_CAPTION</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>IDS_ERROR_CAPTION</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>IDS_EXPORTSUCCESS_PROMPT</source>
        <translation>The diagnostics information has been saved.</translation>
    </message>
    <message>
        <source>IDS_EXPORTFAILURE_PROMPT</source>
        <translation>The diagnostics information could not be saved.</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_UNKNOWN</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_DEVICE_NAME</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_APPLICATION_PORT</source>
        <translation>Application port</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SERIAL_NUMBER</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_HARDWARE_VERSION</source>
        <translation>Hardware version</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_FIRMWARE_VERSION</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SOFTWARE_VERSION</source>
        <translation>Software version</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NETWORK_SELECTION_MODE</source>
        <translation>Network selection mode</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_IMSI</source>
        <translation>IMSI number</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_OWN_NUMBER</source>
        <translation>Own number (MSISDN)</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SIM_MESSAGE_CONTENT_PROMPT</source>
        <translation>Messages in SIM/USIM</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SIM_CONTACT_CONTENT</source>
        <translation>Contacts in SIM/USIM</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SMSC</source>
        <translation>Message centre number (SMSC)</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_PIN_STATUS</source>
        <translation>PIN code status</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_ICCID</source>
        <translation>ICCID</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NETWORK_NAME</source>
        <translation>Network name</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NETWORK_TYPE</source>
        <translation>Network type</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_SIGNAL_STRENGTH</source>
        <translation>Signal strength</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_RSQUAL</source>
        <translation>RSQUAL (BER)</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_RSCP</source>
        <translation>RSCP</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_ECIO</source>
        <translation>Ec/Io</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_ECNO</source>
        <translation>Ec/No</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_RSRP</source>
        <translation>RSRP</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_RSRQ</source>
        <translation>RSRQ</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_PCI</source>
        <translation>PCI</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_LTE_SINR</source>
        <translation>LTE SINR</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NR_RSRP</source>
        <translation>SS-RSRP</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NR_RSRQ</source>
        <translation>SS-RSRQ</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NR_SINR</source>
        <translation>SS-SINR</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NR_CELL_ID</source>
        <translation>NR cell ID</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NR_TAC</source>
        <translation>NR TAC</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_CELL_ID</source>
        <translation>Cell ID</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_LAC</source>
        <translation>LAC code</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_CS_REGISTRATION</source>
        <translation>CS network registration</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_PS_REGISTRATION</source>
        <translation>PS network registration</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_PS_ATTACHMENT</source>
        <translation>PS network attachment</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_IP_ADDRESS</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_DNS_SERVER</source>
        <translation>DNS server</translation>
    </message>
    <message>
        <source>IDS_LANG_READY</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>IDS_LANG_PIN_NOT_INITIALIZED</source>
        <translation>PIN not initialised</translation>
    </message>
    <message>
        <source>IDS_LANG_PIN_REQUIRED</source>
        <translation>PIN required</translation>
    </message>
    <message>
        <source>IDS_LANG_PUK_REQUIRED</source>
        <translation>PUK required</translation>
    </message>
    <message>
        <source>IDS_LANG_PIN_BLOCKED</source>
        <translation>PIN blocked</translation>
    </message>
    <message>
        <source>IDS_LANG_PIN2_REQUIRED</source>
        <translation>PIN2 required</translation>
    </message>
    <message>
        <source>IDS_LANG_PUK2_REQUIRED</source>
        <translation>PUK2 required</translation>
    </message>
    <message>
        <source>IDS_LANG_NOT_REGISTERED</source>
        <translation>Not registered</translation>
    </message>
    <message>
        <source>IDS_LANG_REGISTERED</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>IDS_LANG_REGISTERING</source>
        <translation>Registering</translation>
    </message>
    <message>
        <source>IDS_LANG_REG_DENIED</source>
        <translation>Registration denied</translation>
    </message>
    <message>
        <source>IDS_LANG_ROAMING</source>
        <translation>Roaming</translation>
    </message>
    <message>
        <source>IDS_LANG_ATTACHED</source>
        <translation>Attached</translation>
    </message>
    <message>
        <source>IDS_LANG_NOT_ATTACHED</source>
        <translation>Not attached</translation>
    </message>
    <message>
        <source>IDS_LANG_AUTOMATIC</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>IDS_LANG_MANUAL</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NV_MESSAGE_CONTENT</source>
        <translation>Messages in device</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_NV_CONTACT_CONTENT</source>
        <translation>Contacts in device</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_VOLTAGE</source>
        <translation>Voltage (mV)</translation>
    </message>
    <message>
        <source>IDS_DIAGNOSE_PRL_VER</source>
        <translation>PRL version</translation>
    </message>
    <message>
        <source>IDS_NUM_CARRIERS_PROMPT</source>
        <translation>Number of carriers</translation>
    </message>
    <message>
        <source>IDS_CARRIERS_NUM_NA</source>
        <translation>Not available</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_ESN</source>
        <translation>ESN</translation>
    </message>
    <message>
        <source>IDS_MAINFRM_PESN</source>
        <translation>Pseudo ESN</translation>
    </message>
    <message>
        <source>IDS_DIAGNOSE_MEID</source>
        <translation>MEID</translation>
    </message>
</context>
</TS>
