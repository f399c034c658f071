// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef ZEMO_SDK_H
#define ZEMO_SDK_H

/* The modem's device service library: synchronous queries and a device-event callback.
 * Every function returns 0 on success and any other value on failure. Outputs go to
 * caller-owned objects of the sizes declared here; the library never writes more. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZEMO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define ZEMO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#include <stdbool.h>
#endif

#if defined(ZEMO_SDK_LIBRARY)
#define ZEMO_API __attribute__((visibility("default")))
#else
#define ZEMO_API
#endif

typedef long ZEMO_RESULT;
/* The carrier count is 32 bits wide on every platform. */
typedef uint32_t ZEMO_ULONG;
typedef bool (*ZEMO_EVENT_CALLBACK)(int event, void *data);

/* Device events. */
enum {
    ZEMO_EVENT_DEV_ARRIVAL = 6000,
    ZEMO_EVENT_DEV_READY = 6011,
    ZEMO_EVENT_DEV_DEVICE_INIT_FINISH = 6014,
    ZEMO_EVENT_DEV_REMOVED = 6601,
    ZEMO_EVENT_DEV_LOST = 6603
};
/* ZEMO_DevSrv_GetDevStatus: the device is initialised and usable. */
enum { ZEMO_DEV_STATUS_READY = 3 };

/* Sizes of the plain text buffers, terminating NUL included. */
enum {
    ZEMO_SHORT_TEXT_SIZE = 24, /* device name, IMEI, serial number, IMSI */
    ZEMO_PRL_TEXT_SIZE = 64,   /* PRL version */
    ZEMO_CUSTOMIZE_NAME_SIZE = 128,
    ZEMO_EF_FILE_SIZE = 256, /* ICCID */
    ZEMO_ADDRESS_BUFFER_SIZE = 255,
    ZEMO_SMSC_CAPACITY = 50 /* UTF-16 code units */
};

/* Port selectors of ZEMO_DevSrv_GetPortInfo. */
enum { ZEMO_PORT_APPLICATION = 2 };
/* File selectors of ZEMO_NetSrv_GetEFFile. */
enum { ZEMO_EF_ICCID = 1 };
/* Storages of the phone book and message services. */
enum { ZEMO_STORAGE_SIM = 1, ZEMO_STORAGE_DEVICE = 2 };
/* Registration report mode in which location area code and cell ID are filled. */
enum { ZEMO_REG_REPORT_LOCATION = 2 };

typedef struct ZEMO_FIRMWARE_INFO
{
    char szFirmwareVersion[40];
    char szHardwareVersion[40];
} ZEMO_FIRMWARE_INFO;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_FIRMWARE_INFO) == 80, "firmware record is 80 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_FIRMWARE_INFO, szHardwareVersion) == 40, "hardware at 40");

typedef struct ZEMO_ESN_INFO
{
    char szEsn[32];
    char szMeid[32];
} ZEMO_ESN_INFO;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_ESN_INFO) == 64, "ESN record is 64 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_ESN_INFO, szMeid) == 32, "MEID at 32");

typedef struct ZEMO_PORT_INFO
{
    char szPort[260];
    int32_t iPortNumber;
} ZEMO_PORT_INFO;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_PORT_INFO) == 264, "port record is 264 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_PORT_INFO, iPortNumber) == 260, "port number at 260");

typedef struct ZEMO_RSSI_INFO
{
    int16_t sRssi;
    int16_t sBer;
} ZEMO_RSSI_INFO;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_RSSI_INFO) == 4, "RSSI record is 4 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_RSSI_INFO, sBer) == 2, "BER at 2");

typedef struct ZEMO_SIGNAL_QUALITY
{
    int16_t sRscp;
    int16_t sEcio;
} ZEMO_SIGNAL_QUALITY;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_SIGNAL_QUALITY) == 4, "signal-quality record is 4 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_SIGNAL_QUALITY, sEcio) == 2, "Ec/Io at 2");

typedef struct ZEMO_LTE_SIGNAL_QUALITY
{
    int16_t sRsrp;
    int16_t sRsrq;
} ZEMO_LTE_SIGNAL_QUALITY;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_LTE_SIGNAL_QUALITY) == 4, "LTE signal-quality record is 4 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_LTE_SIGNAL_QUALITY, sRsrq) == 2, "RSRQ at 2");

typedef struct ZEMO_LTE_SC_INFO
{
    int32_t iPci;
    char reserved[12];
} ZEMO_LTE_SC_INFO;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_LTE_SC_INFO) == 16, "LTE cell record is 16 bytes");

typedef struct ZEMO_REG_STATE
{
    int32_t iReportMode;
    int32_t iStatus;
    char szLac[16];
    char szCellId[16];
} ZEMO_REG_STATE;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_REG_STATE) == 40, "registration record is 40 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_REG_STATE, iStatus) == 4, "status at 4");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_REG_STATE, szLac) == 8, "LAC at 8");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_REG_STATE, szCellId) == 24, "cell ID at 24");

#pragma pack(push, 1)
typedef struct ZEMO_PLMN_INFO
{
    int32_t iFormat;
    int32_t iPlmnStatus;
    char szLongName[64];
    char szShortName[64];
    uint8_t ucAct;
} ZEMO_PLMN_INFO;
#pragma pack(pop)
ZEMO_STATIC_ASSERT(sizeof(ZEMO_PLMN_INFO) == 137, "PLMN record is 137 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_PLMN_INFO, szLongName) == 8, "long name at 8");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_PLMN_INFO, szShortName) == 72, "short name at 72");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_PLMN_INFO, ucAct) == 136, "access technology at 136");
/* Access technology of ZEMO_PLMN_INFO::ucAct. */
enum { ZEMO_ACT_UTRAN = 2, ZEMO_ACT_EUTRAN = 7 };

typedef struct ZEMO_USER_NUM_ITEM
{
    char reserved[260];
    char szNumber[128];
} ZEMO_USER_NUM_ITEM;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_USER_NUM_ITEM) == 388, "own-number record is 388 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_USER_NUM_ITEM, szNumber) == 260, "number at 260");

/* Beyond the 40 functions: values of newer networks (LTE SINR, 5G NR). Each record says in
 * uValid which of its values the call wrote; the others are 0. A call whose source knows none
 * of them fails with 1, as any function the source cannot answer.
 * Units: every dB and dBm value of these records is in TENTHS (-185 is -18.5 dB, -1050 is
 * -105.0 dBm), so that 3GPP's half-dB steps arrive as reported. */

/* 5G NR signal of the serving cell (the NR leg of a non-standalone link). */
typedef struct ZEMO_NR_SIGNAL_QUALITY
{
    uint32_t uValid; /* ZEMO_NR_SIGNAL_* bits */
    int16_t sRsrp;   /* SS-RSRP, 0.1 dBm (whole dBm steps) */
    int16_t sRsrq;   /* SS-RSRQ, 0.1 dB (0.5 dB steps) */
    int16_t sSinr;   /* SS-SINR, 0.1 dB (0.5 dB steps) */
    int16_t reserved;
} ZEMO_NR_SIGNAL_QUALITY;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_NR_SIGNAL_QUALITY) == 12, "NR signal record is 12 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_NR_SIGNAL_QUALITY, sRsrp) == 4, "SS-RSRP at 4");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_NR_SIGNAL_QUALITY, sRsrq) == 6, "SS-RSRQ at 6");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_NR_SIGNAL_QUALITY, sSinr) == 8, "SS-SINR at 8");
enum { ZEMO_NR_SIGNAL_RSRP = 1, ZEMO_NR_SIGNAL_RSRQ = 2, ZEMO_NR_SIGNAL_SINR = 4 };

/* 5G registration (+C5GREG) and the NR cell. */
typedef struct ZEMO_NR_REG_STATE
{
    uint32_t uValid; /* ZEMO_NR_REG_* bits */
    int32_t iStatus; /* registration status, numbered as ZEMO_REG_STATE's */
    uint32_t uTac;   /* tracking area code, 24 bits */
    uint32_t reserved;
    uint64_t ullCellId; /* NR cell identity, 36 bits (gNB ID and cell) */
} ZEMO_NR_REG_STATE;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_NR_REG_STATE) == 24, "NR registration record is 24 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_NR_REG_STATE, iStatus) == 4, "status at 4");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_NR_REG_STATE, uTac) == 8, "TAC at 8");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_NR_REG_STATE, ullCellId) == 16, "NR cell identity at 16");
enum { ZEMO_NR_REG_STATUS = 1, ZEMO_NR_REG_TAC = 2, ZEMO_NR_REG_CELL_ID = 4 };

/* Received signal strength of the serving cell in dBm as the source measured it, finer than
 * ZEMO_NetSrv_GetRowRSSI's +CSQ level (2 dB steps from -113 dBm). */
typedef struct ZEMO_RSSI_DBM_INFO
{
    uint32_t uValid; /* ZEMO_RSSI_DBM_* bits */
    int16_t sRssi;   /* RSSI, 0.1 dBm (whole dBm steps) */
    int16_t reserved;
} ZEMO_RSSI_DBM_INFO;
ZEMO_STATIC_ASSERT(sizeof(ZEMO_RSSI_DBM_INFO) == 8, "RSSI dBm record is 8 bytes");
ZEMO_STATIC_ASSERT(offsetof(ZEMO_RSSI_DBM_INFO, sRssi) == 4, "RSSI at 4");
enum { ZEMO_RSSI_DBM_RSSI = 1 };

/* Access technologies of ZEMO_PLMN_INFO::ucAct on 5G (3GPP TS 27.007 <AcT>). */
enum { ZEMO_ACT_EUTRAN_5GCN = 10, ZEMO_ACT_NR_5GCN = 11, ZEMO_ACT_NGRAN = 12, ZEMO_ACT_EUTRAN_NR = 13 };

/* Device service */
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetDevStatus(int *status);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetProductType(int *type);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetCustomizeName(char *name);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetFirmwareVersion(ZEMO_FIRMWARE_INFO *info);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetImeiInfo(char *imei);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetSN(char *sn);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetDeviceName(char *name);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetESN(ZEMO_ESN_INFO *info);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetPortInfo(int selector, ZEMO_PORT_INFO *info);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetVoltage(unsigned int *voltage);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetNumberOfCarrier(ZEMO_ULONG *carriers);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetPinStatus(int reserved, int *state, char *out1, char *out2, char *out3);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetSimStatus(int *state);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetImsiInfo(char *imsi);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_GetUserNumMemAbility(int *v1, int *v2, int *v3, int *v4, int *v5);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_ReadUserNumItem(int index, ZEMO_USER_NUM_ITEM *item);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_RegisterDevMgrCallback(ZEMO_EVENT_CALLBACK callback);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_RegisterDevInitEventCallback(ZEMO_EVENT_CALLBACK callback);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_UnRegisterDevMgrCallback(ZEMO_EVENT_CALLBACK callback);
ZEMO_API ZEMO_RESULT ZEMO_DevSrv_UnRegisterDevInitEventCallback(ZEMO_EVENT_CALLBACK callback);

/* Network service */
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetPrlVer(char *prl);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetRowRSSI(ZEMO_RSSI_INFO *info);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetSignalQuality(ZEMO_SIGNAL_QUALITY *info);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetLteSignalQuality(ZEMO_LTE_SIGNAL_QUALITY *info);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetLteScInfo(ZEMO_LTE_SC_INFO *info);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetCSRegState(ZEMO_REG_STATE *state);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetPSRegState(ZEMO_REG_STATE *state);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_SetCSRegReport(int mode);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_SetPSRegReport(int mode);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetCurPlmn(int *mode, ZEMO_PLMN_INFO *info);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetPSState(int *state);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetIPAddress(const char *deviceName, const char *profileName, char *buffer, int size);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetDNS(const char *deviceName, const char *profileName, char *buffer, int size);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetEFFile(int selector, char *buffer);

/* Network service beyond the 40: LTE SINR (0.1 dB, 0.5 dB steps) and the 5G NR records. */
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetLteSinr(int16_t *sinr);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetNrSignalQuality(ZEMO_NR_SIGNAL_QUALITY *info);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetNrRegState(ZEMO_NR_REG_STATE *state);
ZEMO_API ZEMO_RESULT ZEMO_NetSrv_GetRssiDbm(ZEMO_RSSI_DBM_INFO *info);

/* Phone book service */
ZEMO_API ZEMO_RESULT ZEMO_PBSrv_PBGetMemAbility(int *used, int *total);
ZEMO_API ZEMO_RESULT ZEMO_PBSrv_GetSize(int storage, int *size);
ZEMO_API ZEMO_RESULT ZEMO_PBSrv_GetCapacity(int storage, int *capacity);

/* Message service */
ZEMO_API ZEMO_RESULT ZEMO_SMSSrv_SMSRecordSetGetRecordCount(int *count, int storage);
ZEMO_API ZEMO_RESULT ZEMO_SMSSrv_GetRecordInfo(int *info1, int *info2, int storage);
ZEMO_API ZEMO_RESULT ZEMO_SMSSrv_GetSMSCentreNumber(int *length, unsigned short *number, int capacity);

#ifdef __cplusplus
}
#endif

#endif /* ZEMO_SDK_H */
