#pragma once
// What the server core needs of the server object that owns it. The server
// object implements it; the core's tests implement it with a recorder.

#include <cstdint>

struct YQ_SYSTEM_PARAMS;
class CyqHeartbeat;

class IyqSvrOwner {
public:
    // The copied parameter block.
    virtual const YQ_SYSTEM_PARAMS& GetParams() const = 0;
    // The last-command text (512 bytes), which the controller also keeps.
    virtual char* GetLastCommandText() = 0;
    // A finished check-point line; the owner keeps the last one.
    virtual void SetCheckPoint(const char* pszText) = 0;
    // Once per pass of the frame loop (read by the alive check).
    virtual void IncrementLoopCounter() = 0;
    // The server's log: a printf format with the level taken from its
    // leading "*"s.
    virtual void Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3))) = 0;
    // The process's current directory when the server was made.
    virtual const char* GetStartDirectory() const = 0;
    // The heartbeat record, or null.
    virtual CyqHeartbeat* GetHeartbeat() = 0;

protected:
    ~IyqSvrOwner() = default;
};
