#pragma once

#include <QtGlobal>

#if defined(DIAGNOSISPLUGIN_LIBRARY)
#define DIAGNOSIS_EXPORT Q_DECL_EXPORT
#else
#define DIAGNOSIS_EXPORT Q_DECL_IMPORT
#endif
