#pragma once
// The plug-in's log lines: "[INFO]<operation> > <message>" and
// "[ERROR:<unit>:<line>]<operation> > <message>", handed whole to the
// render library's WriteLog. The pointer is read afresh for every line,
// and a line written while it is unbound is dropped, not kept.

namespace OVRINCaptoConnector {

void LogInfo(const char* pszOperation, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void LogError(const char* pszUnit, int nLine, const char* pszOperation, const char* pszFormat, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace OVRINCaptoConnector

// The unit is the reporting source file's own name and the line its own.
#define CONNECTOR_LOG_ERROR(op, ...) \
    ::OVRINCaptoConnector::LogError(CONNECTOR_UNIT, __LINE__, op, __VA_ARGS__)
